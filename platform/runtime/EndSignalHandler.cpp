#include "platform/runtime/EndSignalHandler.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <unistd.h>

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

void closeEndSignalsThrough(int pipeWrite) noexcept
{
    g_pipeWrite.store(pipeWrite);
    installEndHandler(EndMode::Close);
}

bool endSignalsClose() noexcept
{
    return g_pipeWrite.load() >= 0;
}

void stopClosingOnEndSignals() noexcept
{
    g_pipeWrite.store(-1);
}

[[noreturn]] void endAsSignalWould(int signal) noexcept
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

} // namespace plat
