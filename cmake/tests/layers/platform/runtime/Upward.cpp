// The lowest layer includes nothing else of the platform.
#include "platform/gdi/Gdi.h"
