// Its tests show their windows on the headless display.
#include "platform/display/Display.h"
