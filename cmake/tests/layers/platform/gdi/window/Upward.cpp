// Window device contexts: drawing over windows, below the display.
#include "platform/display/Display.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Window.h"
