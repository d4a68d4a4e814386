#pragma once
// Where top-level windows appear.

namespace plat {

enum class DisplayKind {
    Headless, // in memory, a fixed virtual screen: the default for tests
    Qt,       // real windows on the screen
};

// From the option VIDLARK_DISPLAY ("qt" or "headless"); without it, Qt when
// a display is present (DISPLAY or WAYLAND_DISPLAY set), else headless.
DisplayKind currentDisplayKind();

} // namespace plat
