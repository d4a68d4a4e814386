// The ribbon's categories: the highlighted frame of the category under the
// pointer and the four looks of the dialog launcher with its CatClick.

#include "vellumark/controls/ribbon/USRibbon.h"

#include <cmath>

#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

using namespace plat::forms;

// Keeps the highlight on one category at a time and walks its dialog launcher through four looks.
// ResetCatHover lights category PieceNumber and takes the frames off the others; a negative number
// clears them all. Doing so shows Cat_Dlg_on, a move over that shows Cat_Dlg_over, and a press
// there shows Cat_Dlg_down and raises CatClick. Each look therefore receives the pointer event
// that leads to the next.
void USRibbon::ResetCatHover(int16_t PieceNumber)
{
    RibbonSprites& P = m_pieces;
    auto takeOff = [&](int i) {
        if (!P.visible(Sprite::Cat_Center_on, i))
            return;
        for (Sprite a : {Sprite::Cat_Center_on, Sprite::Cat_Left_on, Sprite::Cat_Right_on})
            P.hide(a, i);
        if (P.visible(Sprite::Cat_Dlg, i))
            for (Sprite a : {Sprite::Cat_Dlg_on, Sprite::Cat_Dlg_over, Sprite::Cat_Dlg_down})
                P.hide(a, i);
    };
    const int highest = P.highest(Sprite::CatMouse);
    if (PieceNumber < 0) {
        for (int i = 0; i <= highest; ++i)
            takeOff(i);
        return;
    }
    const int k = PieceNumber;
    for (int i = 0; i < k && i <= highest; ++i)
        takeOff(i);
    for (Sprite a : {Sprite::Cat_Center_on, Sprite::Cat_Left_on, Sprite::Cat_Right_on})
        P.show(a, k);
    if (P.visible(Sprite::Cat_Dlg, k)) {
        P.show(Sprite::Cat_Dlg_on, k);
        P.hide(Sprite::Cat_Dlg_over, k);
        P.hide(Sprite::Cat_Dlg_down, k);
    }
    for (int i = k + 1; i <= highest; ++i)
        takeOff(i);
}

void USRibbon::CatMouse_MouseMove(int k) { ResetCatHover(static_cast<int16_t>(k)); }

void USRibbon::Cat_Dlg_MouseMove(int k)
{
    ResetTabHover(-1);
    ResetCatHover(static_cast<int16_t>(k));
    ResetButtonHover(-1);
}

void USRibbon::Cat_Dlg_on_MouseMove(int k)
{
    // This call hides the over look of every category, so the one for k can only be shown after
    // it.
    Cat_Dlg_MouseMove(k);
    m_pieces.show(Sprite::Cat_Dlg_over, k);
}

void USRibbon::Cat_Dlg_over_MouseDown(int k)
{
    RibbonSprites& P = m_pieces;
    // Keeps button moves from lighting anything while the host's handler runs; it is set back only
    // if the ribbon survives the event.
    m_items.MouseInside = false;
    P.show(Sprite::Cat_Dlg_down, k);
    const Control* caption = P.at(Sprite::Cat_Caption, k);
    // The caption's Tag holds the category's Index; without a caption the event carries 0.
    const int16_t index = static_cast<int16_t>(caption ? caption->Tag().toInt() : 0);
    const auto x = static_cast<int32_t>(std::nearbyint(P.left(Sprite::Cat_Dlg_over, k)));
    const auto y = static_cast<int32_t>(std::nearbyint(P.top(Sprite::Cat_Dlg_over, k) + P.height(Sprite::Cat_Dlg_over, k)));
    if (!raiseInTwips([&] { CatClick.raise(index, x, y); }))
        return;
    modMain::TrackMouseLeave(hWnd());
    m_items.MouseInside = true;
}

void USRibbon::Cat_Dlg_over_MouseUp(int k)
{
    m_items.MouseInside = true;
    m_pieces.hide(Sprite::Cat_Dlg_down, k);
}

} // namespace vellumark
