#pragma once
// How long the tests wait, in one place (header only). A wait for
// something to happen ends as soon as it happens: its limit only keeps a
// hang from lasting forever, so it lies far past what the step takes at a
// tenth of a processor on a busy shared machine. A shorter wait belongs
// only where a test shows that something does NOT happen, and says there
// why its time is enough.
//
// The waits themselves: pollUntil here (nothing runs meanwhile: a child
// process, a server, the disk), runLoopUntil (LoopWait.h: the window
// layer's loop) and settleQt (QtScreen.h: Qt's events and the loop).

#include <QDeadlineTimer>
#include <QThread>

namespace testing_support {

// The limit of every wait for something to happen: a minute.
constexpr int kPatientWaitMs = 60'000;
// For what takes long on a quiet machine already (a long save, a burn, a
// child's whole run): two minutes.
constexpr int kLongWaitMs = 2 * kPatientWaitMs;

// Asks `done` every `pollMs` until it holds, `milliseconds` at most; its
// last answer.
template <typename F>
bool pollUntil(F&& done, int milliseconds = kPatientWaitMs, int pollMs = 50)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QThread::msleep(static_cast<unsigned long>(pollMs));
    return done();
}

} // namespace testing_support
