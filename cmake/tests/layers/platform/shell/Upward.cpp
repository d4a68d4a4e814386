// The shell and the network stand beside each other.
#include "platform/display/Display.h"
#include "platform/net/Net.h"
