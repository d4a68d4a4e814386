// The databases stand on the runtime alone.
#include "platform/runtime/Runtime.h"
#include "platform/win/Window.h"
