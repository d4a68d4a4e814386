// The GDI+ stand-in stands on plain GDI alone.
#include "platform/gdi/Gdi.h"
#include "platform/win/Window.h"
