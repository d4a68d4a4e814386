#include "platform/win/EndSignals.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "platform/win/MessageLoop.h"

namespace plat {

namespace {

std::atomic<bool> g_sessionEnding{false};

void watchClosePipe(int readEnd, const std::function<void(int)>& close, int graceMilliseconds)
{
    unsigned char byte = 0;
    for (;;) {
        const ssize_t n = ::read(readEnd, &byte, 1);
        if (n == 1)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        return;
    }
    const int signal = byte;
    // The session ends on the user-interface thread as the close begins:
    // nothing that stops at its end (a page fetch, a dialog) ends before
    // the close has stopped the work in flight, which it does as a cancel.
    if (endSignalsClose())
        PostTask([close, signal] {
            endSession();
            close(signal);
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(graceMilliseconds));
    endAsSignalWould(signal);
}

} // namespace

bool closeOnEndSignals(std::function<void(int signal)> close, int graceMilliseconds)
{
    if (!close || endSignalsClose())
        return false;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    // The handler never waits on the pipe.
    ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    try {
        std::thread(watchClosePipe, ends[0], std::move(close), graceMilliseconds > 0 ? graceMilliseconds : 0).detach();
    } catch (...) {
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    closeEndSignalsThrough(ends[1]);
    // Once the process ends in order the loop may be gone: a signal then
    // ends it at once. The loop's queue is made first, so that it goes
    // only after this.
    WakeMessageLoop();
    std::atexit([] { stopClosingOnEndSignals(); });
    return true;
}

void endSession() noexcept
{
    if (g_sessionEnding.exchange(true))
        return;
    // The loops that wait look again at once.
    try {
        WakeMessageLoop();
    } catch (...) {
    }
}

bool sessionEnding() noexcept
{
    return g_sessionEnding.load();
}

namespace detail {

void resetSessionEndForTesting() noexcept
{
    g_sessionEnding.store(false);
}

} // namespace detail

} // namespace plat
