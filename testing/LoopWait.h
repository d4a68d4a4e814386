#pragma once
// Waiting on the window layer's loop for work done elsewhere (a player's
// threads, a child process, a server), bounded by a clock (header only;
// the limits: Waits.h).

#include <utility>

#include <QDeadlineTimer>

#include "platform/win/MessageLoop.h"
#include "testing/Waits.h"

namespace testing_support {

// Runs the loop until `done` holds or the deadline passed (the test's own
// unless given); the last answer.
// Between passes it sleeps until something is posted, a timer falls due or
// a few milliseconds pass.
template <typename F>
bool runLoopUntil(F&& done, QDeadlineTimer deadline = testDeadline())
{
    while (!done() && !deadline.hasExpired()) {
        plat::DoEvents();
        plat::WaitMessageTimeout(2);
    }
    return done();
}

// The same for `milliseconds`: only where a test shows that something does
// not happen, with its reason why that time is enough.
template <typename F>
bool runLoopUntil(F&& done, int milliseconds)
{
    return runLoopUntil(std::forward<F>(done), QDeadlineTimer(milliseconds));
}

} // namespace testing_support
