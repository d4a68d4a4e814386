#pragma once
// The message loop of the one user-interface thread.

namespace plat {

// Processes every message, timer and display event that is pending, then
// returns. Nestable: a handler may call it again.
void DoEvents();

} // namespace plat
