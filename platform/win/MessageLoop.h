#pragma once
// The message loop of the one user-interface thread.

namespace plat {

// Processes every message, timer and display event that is pending, then
// returns. Nestable: a handler may call it again.
void DoEvents();

// Blocks until a message is posted (from any thread), a timer falls due or
// `milliseconds` pass, whichever comes first, without processing anything.
// Code that waits for work done elsewhere loops on
// `DoEvents(); WaitMessageTimeout(n);` so the wait neither spins a core nor
// freezes the windows.
void WaitMessageTimeout(int milliseconds);

// Wakes a thread blocked in WaitMessageTimeout. Safe from any thread.
void WakeMessageLoop();

} // namespace plat
