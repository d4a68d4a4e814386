// Drawing lies below the windows.
#include "platform/runtime/Runtime.h"
#include "platform/win/Window.h"
