/*
 * Keeps the layer's timers in one list, measures them against a replaceable clock and turns a due
 * one into a WM_TIMER message. SetTimer adds or replaces an entry, takeDueTimer picks the one
 * longest overdue and builds its message, and dispatchTimer runs the procedure if the entry still
 * matches. The message carries the entry's key in lParam, so a message taken before its callback
 * timer was killed or replaced can be told apart.
 */
#include "platform/win/Timers.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

#include "platform/runtime/FailureHook.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowTable.h"

namespace plat {

namespace {

class SteadyClock : public Clock {
public:
    std::int64_t milliseconds() const override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

struct Timer {
    HWND hwnd = 0;
    UINT_PTR id = 0;
    std::int64_t interval = 0;
    std::int64_t due = 0;
    TIMERPROC procedure;
    std::int64_t key = 0;   // lParam of its WM_TIMER when it has a procedure
};

std::mutex g_clockMutex;
std::shared_ptr<Clock> g_clock;
std::vector<Timer> g_timers;   // user-interface thread only
// Not set back by resetTimersForTesting, so a callback timer's message from before a reset cannot
// match a callback timer set later.
std::int64_t g_nextKey = 1;
UINT_PTR g_nextThreadTimerId = 1;

// The pointer is good only until g_timers next grows or shrinks.
Timer* findTimer(HWND hwnd, UINT_PTR id)
{
    for (Timer& t : g_timers)
        if (t.hwnd == hwnd && t.id == id)
            return &t;
    return nullptr;
}

} // namespace

void SetClock(std::shared_ptr<Clock> clock)
{
    std::lock_guard lock(g_clockMutex);
    g_clock = std::move(clock);
}

std::int64_t ClockMilliseconds()
{
    static SteadyClock steady;
    std::lock_guard lock(g_clockMutex);
    // The clock is read while the lock is held, so its milliseconds() must not call SetClock or
    // ClockMilliseconds.
    return g_clock ? g_clock->milliseconds() : steady.milliseconds();
}

DWORD GetTickCount() { return static_cast<DWORD>(static_cast<std::uint64_t>(ClockMilliseconds()) & 0xFFFFFFFFu); }

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT milliseconds, TIMERPROC procedure)
{
    if (!detail::isOnUiThread())
        return 0;
    if (hwnd && !IsWindow(hwnd))
        return 0;
    const std::int64_t interval = std::max<std::int64_t>(10, milliseconds);
    Timer* existing = findTimer(hwnd, id);
    if (!hwnd && (id == 0 || !existing)) {
        // A fresh id that no window-less timer uses.
        do
            id = g_nextThreadTimerId++;
        while (id == 0 || findTimer(0, id));
        existing = nullptr;
    }
    Timer timer;
    timer.hwnd = hwnd;
    timer.id = id;
    timer.interval = interval;
    timer.due = ClockMilliseconds() + interval;
    timer.procedure = std::move(procedure);
    // A callback timer gets a new key whenever it is set. A plain timer has key 0, so its message
    // still matches after the timer is set again.
    timer.key = timer.procedure ? g_nextKey++ : 0;
    if (existing)
        *existing = std::move(timer);
    else
        g_timers.push_back(std::move(timer));
    return id;
}

bool KillTimer(HWND hwnd, UINT_PTR id)
{
    if (!detail::isOnUiThread())
        return false;
    const auto it = std::find_if(g_timers.begin(), g_timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == g_timers.end())
        return false;
    g_timers.erase(it);
    return true;
}

std::int64_t MillisecondsToNextTimer()
{
    if (!detail::isOnUiThread() || g_timers.empty())
        return -1;
    const std::int64_t now = ClockMilliseconds();
    std::int64_t best = -1;
    for (const Timer& t : g_timers) {
        const std::int64_t left = std::max<std::int64_t>(0, t.due - now);
        if (best < 0 || left < best)
            best = left;
    }
    return best;
}

namespace detail {

void killTimersOf(HWND hwnd)
{
    g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
                   g_timers.end());
}

bool takeDueTimer(MSG* msg, HWND filter, bool remove)
{
    const std::int64_t now = ClockMilliseconds();
    Timer* best = nullptr;
    for (Timer& t : g_timers) {
        if (t.due > now || (filter && t.hwnd != filter))
            continue;
        // With equal due times the entry earlier in the list wins.
        if (!best || t.due < best->due)
            best = &t;
    }
    if (!best)
        return false;
    msg->hwnd = best->hwnd;
    msg->message = WM_TIMER;
    msg->wParam = best->id;
    msg->lParam = best->key;
    msg->time = GetTickCount();
    msg->pt = {};
    // Counting from now drops the missed periods: interval 100, due at 1000 and taken at 1350
    // gives one message and the next at 1450. Without `remove` the timer stays due and is found
    // again.
    if (remove)
        best->due = now + best->interval;
    return true;
}

bool timerStillSet(const MSG& msg)
{
    const Timer* t = findTimer(msg.hwnd, msg.wParam);
    return t && t->key == msg.lParam;
}

void dispatchTimer(const MSG& msg)
{
    Timer* t = findTimer(msg.hwnd, msg.wParam);
    if (!t || t->key != msg.lParam || !t->procedure)
        return;
    // A copy: the procedure may kill or replace its own timer.
    const TIMERPROC procedure = t->procedure;
    try {
        procedure(msg.hwnd, WM_TIMER, msg.wParam, GetTickCount());
    } catch (...) {
        // A timer procedure's failure stays inside it; the program may hear of it.
        reportUncaughtFailure(std::current_exception());
    }
}

void resetTimersForTesting()
{
    g_timers.clear();
    g_nextThreadTimerId = 1;
}

} // namespace detail

} // namespace plat
