#include "MessageLoop.h"

namespace plat {

void DoEvents()
{
    // Nothing is queued yet: the window layer fills this in.
}

} // namespace plat
