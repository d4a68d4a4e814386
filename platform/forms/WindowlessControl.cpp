#include "platform/forms/WindowlessControl.h"

#include "platform/forms/Units.h"
#include "platform/win/Messages.h"

namespace plat::forms {

void WindowlessControl::mouseEvent(unsigned message, int16_t button, int16_t shift, int x, int y)
{
    const paint::Box b = pixelBox();
    const float tx = static_cast<float>(pixelsToTwips(x - b.left));
    const float ty = static_cast<float>(pixelsToTwips(y - b.top));
    switch (message) {
    case WM_MOUSEMOVE:
        MouseMove.raise(button, shift, tx, ty);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        m_pressed = button;
        MouseDown.raise(button, shift, tx, ty);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        const bool click = m_pressed == button && button == vbLeftButton;
        m_pressed = 0;
        MouseUp.raise(button, shift, tx, ty);
        if (click)
            Click.raise();
        break;
    }
    case WM_LBUTTONDBLCLK:
        DblClick.raise();
        break;
    default:
        break;
    }
}

} // namespace plat::forms
