#pragma once
// The fixed fonts of the layer's system: the non-client fonts (caption, small
// caption, menu, status bar, message box) and the stock GUI font, from one
// table, so whoever asks (SystemParametersInfo, GetStockObject) sees the
// same faces and sizes. Heights are character heights at 96 DPI; the faces
// draw through the face table of Font.h.

#include "platform/gdi/Font.h"

namespace plat {

enum class SystemFont {
    Caption,
    SmallCaption,
    Menu,
    Status,
    Message,
    Icon,
    DefaultGui, // DEFAULT_GUI_FONT and ANSI_VAR_FONT
};

LOGFONT systemFont(SystemFont which);

} // namespace plat
