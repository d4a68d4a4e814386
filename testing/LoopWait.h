#pragma once
// Waiting on the window layer's loop for work done elsewhere (a player's
// threads, a child process, a server), bounded by a clock (header only;
// the limits: Waits.h).

#include <QDeadlineTimer>

#include "platform/win/MessageLoop.h"
#include "testing/Waits.h"

namespace testing_support {

// Runs the loop until `done` holds, a minute (or `milliseconds`) at most;
// the last answer.
// Between passes it sleeps until something is posted, a timer falls due or
// a few milliseconds pass.
template <typename F>
bool runLoopUntil(F&& done, int milliseconds = kPatientWaitMs)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired()) {
        plat::DoEvents();
        plat::WaitMessageTimeout(2);
    }
    return done();
}

} // namespace testing_support
