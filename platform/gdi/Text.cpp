// Fonts and text. (Glyph rendering follows.)
#include "platform/gdi/GdiInternal.h"

namespace plat::gdi {

class FontFace {};

std::shared_ptr<Object> makeStockFont(int which)
{
    if (which != OEM_FIXED_FONT && which != ANSI_FIXED_FONT && which != ANSI_VAR_FONT && which != SYSTEM_FONT && which != DEVICE_DEFAULT_FONT &&
        which != SYSTEM_FIXED_FONT && which != DEFAULT_GUI_FONT)
        return nullptr;
    auto f = std::make_shared<FontObject>();
    return f;
}

} // namespace plat::gdi
