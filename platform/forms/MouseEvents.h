#pragma once
// The runtime's events for one mouse message, shared by the controls that
// raise them: MouseMove; MouseDown; MouseUp, then Click when the left button
// went down and up on the same control; DblClick.

#include <cstdint>

#include "platform/forms/Control.h"
#include "platform/win/Messages.h"

namespace plat::forms {

// A second press of the right or middle button soon after the first comes
// as a double click, which only the left button gives a meaning: to the
// controls and forms it is a press like the first (a quick second right
// click on a list opens its menu again).
inline unsigned pressOfDoubleClick(unsigned message)
{
    return message == WM_RBUTTONDBLCLK ? WM_RBUTTONDOWN : message == WM_MBUTTONDBLCLK ? WM_MBUTTONDOWN : message;
}

// `pressed` is the control's memory of the button that went down on it.
template <typename C>
void raiseMouseEvents(C& control, int16_t& pressed, unsigned message, int16_t button, int16_t shift, float x, float y)
{
    switch (message) {
    case WM_MOUSEMOVE:
        control.MouseMove.raise(button, shift, x, y);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        pressed = button;
        control.MouseDown.raise(button, shift, x, y);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        const bool click = pressed == button && button == vbLeftButton;
        pressed = 0;
        control.MouseUp.raise(button, shift, x, y);
        if (click)
            control.Click.raise();
        break;
    }
    case WM_LBUTTONDBLCLK:
        control.DblClick.raise();
        break;
    default:
        break;
    }
}

} // namespace plat::forms
