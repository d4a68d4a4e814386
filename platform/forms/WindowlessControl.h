#pragma once
// Base of the windowless standard controls (label, image): the mouse events
// they raise from their container's window, with Click after a press and
// release on the control. Coordinates are twips from the control's corner.

#include "platform/forms/Control.h"

namespace plat::forms {

class WindowlessControl : public Control {
public:
    Event<> Click;
    Event<> DblClick;
    Event<int16_t, int16_t, float, float> MouseDown; // Button, Shift, X, Y
    Event<int16_t, int16_t, float, float> MouseUp;
    Event<int16_t, int16_t, float, float> MouseMove;

    void mouseEvent(unsigned message, int16_t button, int16_t shift, int x, int y) override;

protected:
    WindowlessControl() = default;

private:
    int16_t m_pressed = 0;
};

} // namespace plat::forms
