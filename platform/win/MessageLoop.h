#pragma once
// The message loop of the one user-interface thread: the thread queue,
// posting (from any thread), retrieval and dispatch, DoEvents and modal loops.
//
// What a pass of the loop delivers, in order: display events (input becomes
// posted messages), posted messages in the order they were posted, timers
// that fell due, then WM_PAINT for windows with an update region.

#include <cstdint>
#include <functional>

#include "platform/win/Types.h"

namespace plat {

// Processes every message, timer and display event that is pending, lets
// the waiting works whose wait is over go on (WorkStack.h), then returns.
// Nestable: a handler may call it again. Messages posted while it runs wait
// for the next call, so a handler that keeps posting to itself cannot keep
// DoEvents from returning. On a work's stack it hands the pass to the loop
// below instead and returns after it.
void DoEvents();

// Blocks until a message is posted (from any thread), a timer falls due or
// `milliseconds` pass, whichever comes first, without processing anything.
// Returns at once when something is pending already. Code that waits for
// work done elsewhere loops on `DoEvents(); WaitMessageTimeout(n);` so the
// wait neither spins a core nor freezes the windows. On a work's stack the
// loop below runs meanwhile.
void WaitMessageTimeout(int milliseconds);

// Wakes a thread blocked in WaitMessageTimeout. Safe from any thread.
void WakeMessageLoop();

// Queues a message for the window (0: a thread message) and wakes the loop.
// Safe from any thread. False for a stale window handle.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a thread message (hwnd 0) for the user-interface thread.
bool PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);
// Queues WM_QUIT with the exit code: GetMessage returns false when it comes.
void PostQuitMessage(int exitCode);
// Queues a function to run on the user-interface thread, in order with the
// posted messages. Safe from any thread: workers hand results back this way.
void PostTask(std::function<void()> task);

// Retrieves the next message for `hwnd` (0: any, including thread messages)
// whose number lies in [first, last] (both 0: any), generating WM_TIMER and
// WM_PAINT when nothing is posted. PM_REMOVE takes it off the queue.
bool PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT removeFlag);
// Like PeekMessage with PM_REMOVE but waits; false when WM_QUIT comes.
bool GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
// Hands a retrieved message to its window procedure (WM_TIMER with a timer
// procedure: to that procedure). Thread messages go nowhere; returns 0.
LRESULT DispatchMessage(const MSG* msg);

struct ModalLoopOptions {
    HWND window = 0;                   // ends when this window is destroyed or hidden (0: not watched)
    std::function<bool()> done;        // ends when this returns true (checked after every pass)
    int pollMilliseconds = 50;         // longest sleep between passes
    // The program's own loop, which serves the session's close: it runs on
    // when the session ends.
    bool throughSessionEnd = false;
};
// Runs the loop until the options say it is done, or the session ends
// (EndSignals.h), or WM_QUIT is posted (it is left on the queue for the
// outer loop). Every wait for the user stands on it: a dialog, box, menu or
// wait cannot outlast a logout. Nestable. Returns false when it ended
// because of WM_QUIT.
bool RunModalLoop(const ModalLoopOptions& options);

// Nesting depth of DoEvents / RunModalLoop / GetMessage currently running.
int MessageLoopDepth();

// Times a loop began to run (DoEvents, RunModalLoop, GetMessage), on any
// stack: read before a call and after it, it tells whether handlers may
// have run in between.
std::uint64_t MessageLoopRuns();

} // namespace plat
