// The forms lie below the disc engine.
#include "platform/disc/Disc.h"
#include "platform/net/Net.h"
#include "platform/shell/Shell.h"
