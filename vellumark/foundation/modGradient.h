#pragma once
// The two-colour gradient fill of the calendar, group box, menu and status bar.

#include <cstdint>

#include "platform/gdi/Gdi.h"

namespace vellumark::modGradient {

// Fills (X, Y, Width x Height) of hDC from Color1 to Color2 (COLORREF; a
// system colour is used by its low 24 bits). Direction 0 left to right,
// 1 top to bottom, 2 top-left to bottom-right, 3 bottom-left to top-right;
// any other direction paints the rectangle black.
void PaintGradient(plat::HDC hDC, int32_t X, int32_t Y, int32_t Width, int32_t Height, int32_t Color1, int32_t Color2, int32_t Direction);

} // namespace vellumark::modGradient
