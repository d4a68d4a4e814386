#pragma once
// The system colours the standard controls paint with, as colour values
// (0x80000000 + the system colour index): they follow the desktop's theme.

#include "platform/forms/PropertyBag.h"

namespace plat::forms::syscolor {

inline constexpr OleColor WindowBack = 0x80000005u;
inline constexpr OleColor WindowFrame = 0x80000006u;
inline constexpr OleColor WindowText = 0x80000008u;
inline constexpr OleColor Highlight = 0x8000000Du;
inline constexpr OleColor HighlightText = 0x8000000Eu;
inline constexpr OleColor ButtonFace = 0x8000000Fu;
inline constexpr OleColor ButtonShadow = 0x80000010u;
inline constexpr OleColor GrayText = 0x80000011u;
inline constexpr OleColor ButtonText = 0x80000012u;
inline constexpr OleColor ButtonHighlight = 0x80000014u;
inline constexpr OleColor DarkShadow = 0x80000015u;

} // namespace plat::forms::syscolor
