// Routing of the pointer: each piece's mouse events to the ribbon's handler
// for its array and number. A mouse button pressed on a hit area belongs to
// it until released: a release elsewhere still reaches it (without a click).

#include "vellumark/controls/ribbon/USRibbon.h"

#include "platform/forms/WindowlessControl.h"
#include "platform/forms/WindowlessUserControl.h"

namespace vellumark {

using namespace plat::forms;

void USRibbon::connectPiece(Sprite p, int k, Control* c)
{
    auto* piece = dynamic_cast<WindowlessControl*>(c);
    if (!piece) {
        // The icon pieces: only the tab buttons' base handling reads them, through the hit areas.
        return;
    }
    using Handler = void (USRibbon::*)(int);
    Handler move = nullptr, down = nullptr, up = nullptr, click = nullptr;
    switch (p) {
    case Sprite::ButMouse:
        move = &USRibbon::ButMouse_MouseMove, down = &USRibbon::ButMouse_MouseDown, up = &USRibbon::ButMouse_MouseUp,
        click = &USRibbon::ButMouse_Click;
        break;
    case Sprite::CatMouse:
        move = &USRibbon::CatMouse_MouseMove;
        break;
    case Sprite::Cat_Dlg:
        move = &USRibbon::Cat_Dlg_MouseMove;
        break;
    case Sprite::Cat_Dlg_on:
        move = &USRibbon::Cat_Dlg_on_MouseMove;
        break;
    case Sprite::Cat_Dlg_over:
        down = &USRibbon::Cat_Dlg_over_MouseDown, up = &USRibbon::Cat_Dlg_over_MouseUp;
        break;
    case Sprite::TabMouse:
        move = &USRibbon::TabMouse_MouseMove, click = &USRibbon::TabMouse_Click;
        break;
    case Sprite::TabButon:
        move = &USRibbon::TabButon_MouseMove;
        break;
    case Sprite::ButTabMouse:
        move = &USRibbon::ButTabMouse_MouseMove, down = &USRibbon::ButTabMouse_MouseDown, up = &USRibbon::ButTabMouse_MouseUp,
        click = &USRibbon::ButTabMouse_Click;
        break;
    case Sprite::BarraLeft:
    case Sprite::BarraCenter:
    case Sprite::BarraRight:
        piece->MouseMove.connect([this](int16_t, int16_t, float, float) { Barra_MouseMove(); });
        break;
    default:
        break;
    }
    if (move)
        piece->MouseMove.connect([this, move, k](int16_t, int16_t, float, float) { (this->*move)(k); });
    if (down)
        piece->MouseDown.connect([this, down, p, k](int16_t, int16_t, float, float) {
            m_pressedPiece = p;
            m_pressedIndex = k;
            (this->*down)(k);
        });
    if (click)
        piece->Click.connect([this, click, k] { (this->*click)(k); });
    // Every piece hears releases: one away from the piece pressed goes to that piece.
    piece->MouseUp.connect([this, up, p, k](int16_t, int16_t, float, float) {
        releaseElsewhere(p, k);
        if (up)
            (this->*up)(k);
    });
}

void USRibbon::releaseElsewhere(Sprite p, int k)
{
    const Sprite pressed = m_pressedPiece;
    const int index = m_pressedIndex;
    m_pressedPiece = Sprite::Count;
    m_pressedIndex = -1;
    if (pressed == Sprite::Count || (pressed == p && index == k))
        return;
    switch (pressed) {
    case Sprite::ButMouse:
        ButMouse_MouseUp(index);
        break;
    case Sprite::Cat_Dlg_over:
        Cat_Dlg_over_MouseUp(index);
        break;
    case Sprite::ButTabMouse:
        ButTabMouse_MouseUp(index);
        break;
    default:
        break;
    }
}

} // namespace vellumark
