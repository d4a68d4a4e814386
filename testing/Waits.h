#pragma once
// How long the tests wait, in one place (header only). A wait for
// something that must happen ends as soon as it happens, and gives up only
// when the test's own time is nearly spent: any shorter limit of its own
// would leave the verdict to the machine's load. The test's time is the
// limit ctest gives it, which the build hands it in VIDLARK_TEST_TIMEOUT
// (seconds; a script that starts servers first hands on what is left),
// counted from the program's start, less a margin to report what was
// waited for and to tear down. A shorter wait belongs only where a test
// shows that something does NOT happen, and says there why its time is
// enough.
//
// The waits themselves: pollUntil here (nothing runs meanwhile: a child
// process, a server, the disk), runLoopUntil (LoopWait.h: the window
// layer's loop) and settleQt (QtScreen.h: Qt's events and the loop). A
// library's own wait (a child's waitForFinished, a time limit of a child
// or a service) is given patientMs().

#include <algorithm>
#include <climits>
#include <utility>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QtGlobal>

namespace testing_support {

namespace waits_detail {

// Started with the program, before main().
inline const QElapsedTimer programClock = [] {
    QElapsedTimer clock;
    clock.start();
    return clock;
}();

// The test's limit in milliseconds; half an hour for a program run by hand.
inline qint64 testLimitMs()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("VIDLARK_TEST_TIMEOUT", &ok);
    return ok && seconds > 0 ? qint64(seconds) * 1000 : qint64(30) * 60 * 1000;
}

// The part of a limit the waits may take: all but a tenth of it (15 s at
// least, half of it at most), kept to report and tear down.
inline qint64 waitingMs(qint64 limitMs) { return limitMs - std::min(std::max(limitMs / 10, qint64(15'000)), limitMs / 2); }

} // namespace waits_detail

// When every wait of this program gives up: its start plus what the
// test's limit leaves for waiting.
inline QDeadlineTimer testDeadline()
{
    static const QDeadlineTimer deadline(waits_detail::waitingMs(waits_detail::testLimitMs()) - waits_detail::programClock.elapsed());
    return deadline;
}

// The milliseconds left until testDeadline(), for a wait or a time limit
// that takes a number: 1 at least (0 means no limit to some).
inline int patientMs() { return int(std::clamp<qint64>(testDeadline().remainingTime(), 1, INT_MAX)); }
// The same in whole seconds: 1 at least, `most` at most (for a field that
// holds no more).
inline int patientSeconds(int most = INT_MAX)
{
    return int(std::clamp<qint64>((qint64(patientMs()) + 999) / 1000, 1, std::max(most, 1)));
}

// Asks `done` every `pollMs` until it holds (true) or the deadline passed
// (false). An answer is never asked again: what held may be over by the
// next question (a window's state on the X server moves on), and the wait
// saw it happen.
template <typename F>
bool pollUntil(F&& done, QDeadlineTimer deadline = testDeadline(), int pollMs = 50)
{
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(static_cast<unsigned long>(pollMs));
    }
    return true;
}

// The same for `milliseconds`: only where a test shows that something does
// not happen, with its reason why that time is enough.
template <typename F>
bool pollUntil(F&& done, int milliseconds, int pollMs = 50)
{
    return pollUntil(std::forward<F>(done), QDeadlineTimer(milliseconds), pollMs);
}

} // namespace testing_support
