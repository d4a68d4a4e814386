// The network pumps the windows' loop and shows nothing.
#include "platform/display/Display.h"
#include "platform/win/Window.h"
