// The control library: the platform below the disc engine, nothing of the
// programs that use it.
#include "platform/disc/Disc.h"
#include "platform/forms/Form.h"
#include "vidlark/core/Core.h"
