#pragma once
// Waiting on the window layer's loop for work done elsewhere (a player's
// threads, a child process, a server), bounded by a clock (header only;
// the limits: Waits.h).

#include <utility>

#include <QDeadlineTimer>

#include "platform/win/MessageLoop.h"
#include "testing/Waits.h"

namespace testing_support {

// Runs the loop until `done` holds (true) or the deadline passed (false;
// the test's own unless given), asking as pollUntil does.
// Between passes it sleeps until something is posted, a timer falls due or
// a few milliseconds pass.
template <typename F>
bool runLoopUntil(F&& done, QDeadlineTimer deadline = testDeadline())
{
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        plat::DoEvents();
        plat::WaitMessageTimeout(2);
    }
    return true;
}

// The same for `milliseconds`: only where a test shows that something does
// not happen, with its reason why that time is enough.
template <typename F>
bool runLoopUntil(F&& done, int milliseconds)
{
    return runLoopUntil(std::forward<F>(done), QDeadlineTimer(milliseconds));
}

} // namespace testing_support
