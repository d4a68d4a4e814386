#pragma once
// Frame controls drawn the classic way (no visual styles): the check box of
// a button.

#include "platform/gdi/Gdi.h"

namespace plat {

constexpr unsigned DFC_BUTTON = 4;
constexpr unsigned DFCS_BUTTONCHECK = 0x0000;
constexpr unsigned DFCS_CHECKED = 0x0400;
constexpr unsigned DFCS_FLAT = 0x4000;

// DFC_BUTTON with DFCS_BUTTONCHECK: a check box filling the rectangle, its
// mark centred (DFCS_CHECKED); sunken 3D edges, or a one-pixel shadow frame
// with DFCS_FLAT. False for any other kind or a bad device context.
bool DrawFrameControl(HDC dc, RECT* rect, unsigned type, unsigned state);

} // namespace plat
