#include "platform/win/EndSignals.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "platform/win/MessageLoop.h"

namespace plat {

namespace {

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<EndSignalCleanup>::is_always_lock_free,
              "the signal handler reads these");

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

constexpr int kEndCleanups = 8;
std::atomic<EndSignalCleanup> g_endCleanups[kEndCleanups];

// The write end of the close's pipe (-1: the signals end the process), and
// the first signal taken as a request to close (0: none yet).
std::atomic<int> g_pipeWrite{-1};
std::atomic<int> g_firstSignal{0};
std::atomic<bool> g_sessionEnding{false};

void runEndCleanups() noexcept
{
    for (const auto& cleanup : g_endCleanups)
        if (const EndSignalCleanup f = cleanup.load())
            f();
}

void restoreDefaultAction(int signal) noexcept
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

void onEndSignal(int signal)
{
    const int savedErrno = errno;
    const int writeEnd = g_pipeWrite.load();
    int none = 0;
    if (writeEnd >= 0 && g_firstSignal.compare_exchange_strong(none, signal)) {
        const unsigned char byte = static_cast<unsigned char>(signal);
        if (::write(writeEnd, &byte, 1) == 1) {
            errno = savedErrno;
            return;
        }
    } else if (g_firstSignal.load() != 0) {
        // The close was asked for: the signals that follow (a desktop's
        // logout sends several at once) leave it to end, or to its grace
        // time, as the first one does.
        errno = savedErrno;
        return;
    }
    // The end the signal would have made: it is blocked while its handler
    // runs, so it lands as the handler returns.
    runEndCleanups();
    restoreDefaultAction(signal);
    ::raise(signal);
    errno = savedErrno;
}

// The same end, from the watcher thread once the grace time is over.
[[noreturn]] void endFromThread(int signal) noexcept
{
    runEndCleanups();
    restoreDefaultAction(signal);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    std::_Exit(128 + signal);
}

enum class EndMode { Default, Close };

void installEndHandler(EndMode mode) noexcept
{
    for (const int signal : kEndSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN || current.sa_handler == onEndSignal)
            continue;
        // By default a handler of the program's own stays.
        if (mode == EndMode::Default && current.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = onEndSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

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
    if (g_pipeWrite.load() >= 0)
        PostTask([close, signal] {
            endSession();
            close(signal);
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(graceMilliseconds));
    endFromThread(signal);
}

} // namespace

bool addEndSignalCleanup(EndSignalCleanup cleanup) noexcept
{
    if (!cleanup)
        return false;
    for (auto& slot : g_endCleanups) {
        EndSignalCleanup empty = nullptr;
        if (slot.load() == cleanup || slot.compare_exchange_strong(empty, cleanup))
            return true;
    }
    return false;
}

void hookEndSignals() noexcept
{
    installEndHandler(EndMode::Default);
}

bool closeOnEndSignals(std::function<void(int signal)> close, int graceMilliseconds)
{
    if (!close || g_pipeWrite.load() >= 0)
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
    g_pipeWrite.store(ends[1]);
    installEndHandler(EndMode::Close);
    // Once the process ends in order the loop may be gone: a signal then
    // ends it at once. The loop's queue is made first, so that it goes
    // only after this.
    WakeMessageLoop();
    std::atexit([] { g_pipeWrite.store(-1); });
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
