#include "MessageLoop.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace plat {

namespace {
std::mutex g_wakeMutex;
std::condition_variable g_wake;
bool g_woken = false;
} // namespace

void DoEvents()
{
    // Nothing is queued yet: the window layer fills this in.
}

void WaitMessageTimeout(int milliseconds)
{
    std::unique_lock lock(g_wakeMutex);
    g_wake.wait_for(lock, std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds), [] { return g_woken; });
    g_woken = false;
}

void WakeMessageLoop()
{
    {
        std::lock_guard lock(g_wakeMutex);
        g_woken = true;
    }
    g_wake.notify_all();
}

} // namespace plat
