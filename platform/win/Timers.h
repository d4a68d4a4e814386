#pragma once
// Window timers (WM_TIMER to a window) and callback timers (a procedure, with
// or without a window), all driven by one clock that tests can replace.
//
// A timer falls due once its interval has passed since it was set or last
// fired; it fires at most once per pass of the loop however late it is, and
// its next interval counts from the moment it fired.

#include <atomic>
#include <memory>

#include "platform/win/Types.h"

namespace plat {

// The time source of timers, GetTickCount and the double-click test.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds from any fixed origin; never decreasing.
    virtual std::int64_t milliseconds() const = 0;
};

// A clock that only moves when told to; for tests. Safe to read while
// worker threads post (posting stamps each message with the time).
class ManualClock : public Clock {
public:
    explicit ManualClock(std::int64_t start = 1000) : m_now(start) {}
    std::int64_t milliseconds() const override { return m_now.load(); }
    void advance(std::int64_t ms) { m_now += ms > 0 ? ms : 0; }

private:
    std::atomic<std::int64_t> m_now;
};

// Replaces the clock (null: the system's steady clock again). The layer
// keeps a reference until the next call.
void SetClock(std::shared_ptr<Clock> clock);
std::int64_t ClockMilliseconds();
// Milliseconds of the clock, wrapping at 32 bits as the system's tick count does.
DWORD GetTickCount();

// With a window: (window, id) names the timer; setting it again replaces it,
// returns `id` (0 on failure; a stale window fails). Without a window (hwnd
// 0): a new timer with a fresh non-zero id unless `id` names an existing
// window-less timer, which is replaced; returns its id.
// With no procedure the timer posts WM_TIMER (wParam id) to its window; with
// one, the procedure is called (window, WM_TIMER, id, tick count).
// Intervals below 10 ms count as 10 ms.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT milliseconds, TIMERPROC procedure = {});
bool KillTimer(HWND hwnd, UINT_PTR id);

// Milliseconds until the next timer falls due (0 when one is due, -1 with none).
std::int64_t MillisecondsToNextTimer();

} // namespace plat
