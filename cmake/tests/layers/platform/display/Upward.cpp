// The display lies below the shell.
#include "platform/shell/Shell.h"
#include "platform/win/Window.h"
