#pragma once
// The option button's glyph strip: eight 12 x 12 circles one above the
// other, cell n at y = 13 n with a transparent row between two cells:
// 0 normal, 1 hover, 2 pressed, 3 disabled, and 4-7 the same with the dot
// of a selected button. Premultiplied, anti-aliased through alpha.

#include "platform/gdi/Surface.h"

namespace vellumark {

constexpr int OptionGlyphSize = 12;
constexpr int OptionGlyphPitch = 13;
constexpr int OptionGlyphCells = 8;

plat::Surface OptionGlyphStrip();

} // namespace vellumark
