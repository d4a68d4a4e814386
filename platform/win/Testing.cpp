/*
 * Returns the window layer to its starting state by destroying the windows first and then clearing
 * the state around them.
 */
#include "platform/win/Testing.h"

#include "platform/win/EndSignals.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/SystemMoveSize.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "platform/win/WindowTable.h"

namespace plat::detail {
void resetInputForTesting();
void resetTimersForTesting();
void resetQueueForTesting();
} // namespace plat::detail

namespace plat::testing {

void resetWindowLayer()
{
    // The list is a copy, so destruction can shrink the table's own list meanwhile.
    for (HWND top : TopLevelWindows())
        DestroyWindow(top);
    detail::resetMoveSizeForTesting();
    detail::scrollTrackReset();
    detail::resetTimersForTesting();
    detail::resetQueueForTesting();
    detail::resetInputForTesting();
    detail::resetSessionEndForTesting();
    SetClock(nullptr);
    SetDisplayBackend(nullptr);
}

} // namespace plat::testing
