#pragma once
// The size of the screen that display device contexts describe. The window
// layer points it at its display, so GetDeviceCaps and GetSystemMetrics
// tell one size; without a display it is the default virtual screen.

#include "platform/gdi/GdiTypes.h"

namespace plat {

// The screen of the headless display and of a program without a display.
constexpr int kDefaultScreenWidth = 1366;
constexpr int kDefaultScreenHeight = 768;

using ScreenSizeSource = SIZE (*)();
// Null: the default screen. Safe from any thread.
void SetScreenSizeSource(ScreenSizeSource source);
SIZE ScreenSize();

} // namespace plat
