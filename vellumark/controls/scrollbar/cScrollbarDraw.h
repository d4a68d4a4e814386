#pragma once
// The skin painter of the skinned scroll bar: page areas, the thumb with
// its grip and the two arrow buttons, copied, stretched and overlaid from
// twelve skins (BITMAP/SCR*.png beside the library), horizontal ones for
// orientation 1 and vertical ones for any other value. The skins are loaded
// once, when the painter is made; a missing skin draws nothing. It keeps no
// state between calls. States are the cells of the skins: page 0..1, thumb
// 0..3, buttons 0..4.

#include <array>
#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "vellumark/foundation/pcMemDC.h"

namespace vellumark {

class cScrollbarDraw {
public:
    cScrollbarDraw();

    void DrawBack(plat::HDC hDC, int16_t Orientation, int16_t State, const plat::RECT& Rect);
    void DrawBar(plat::HDC hDC, int16_t Orientation, int16_t State, const plat::RECT& Rect);
    void DrawBottomRightButton(plat::HDC hDC, int16_t Orientation, int16_t State, const plat::RECT& Rect);
    void DrawTopLeftButton(plat::HDC hDC, int16_t Orientation, int16_t State, const plat::RECT& Rect);

    // The skin names, in slot order.
    static const std::array<const char*, 12> SkinNames;

private:
    void drawButton(plat::HDC hDC, int16_t Orientation, int16_t State, const plat::RECT& Rect, int glyphSlot);

    std::array<pcMemDC, 12> m_skins;
};

} // namespace vellumark
