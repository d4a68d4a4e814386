#pragma once
// For tests only: puts the window layer back to its starting state between
// test cases (every window destroyed, timers killed, queue emptied, focus,
// capture, cursors and key state cleared, the system clock and no display).

namespace plat::testing {

void resetWindowLayer();

} // namespace plat::testing
