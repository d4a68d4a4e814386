// The plug-in stands on the network, the windows' loop and the runtime only.
#include "platform/gdi/Gdi.h"
#include "platform/net/Net.h"
#include "platform/runtime/Runtime.h"
#include "platform/win/Window.h"
#include "vidlark/core/Core.h"
