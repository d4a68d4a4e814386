#pragma once
// Device contexts of windows: drawing into a window's visible client area
// on its top-level window's surface (GetDC), and painting the update region
// (BeginPaintDC). The layer draws no frames, so a window DC is its client DC.

#include "platform/gdi/Gdi.h"
#include "platform/win/Painting.h"
#include "platform/win/Types.h"

namespace plat {

// A DC on the window's visible client area, (0, 0) at the client's top-left;
// 0 gives the screen DC. Each call finds the window again, so a DC kept
// across a move, a resize or the window's end draws where the window is now
// (nowhere once it is gone). Null for a stale handle.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
// Hands what was drawn to the display and frees the DC. 1 on success.
int ReleaseDC(HWND hwnd, HDC dc);

// BeginPaint of the window layer with a DC clipped to the update region;
// 0 when BeginPaint fails. EndPaintDC frees the DC and ends the paint.
HDC BeginPaintDC(HWND hwnd, PAINTSTRUCT* paint);
bool EndPaintDC(HWND hwnd, const PAINTSTRUCT* paint, HDC dc);

} // namespace plat
