#pragma once
// Base of the windowless standard controls (label, image): the mouse events
// they raise from their container's window, with Click after a press and
// release on the control. Coordinates are twips from the control's corner.
// MousePointer (99: MouseIcon) shows while the pointer moves over it.

#include "platform/forms/Control.h"
#include "platform/forms/MousePointer.h"

namespace plat::forms {

class WindowlessControl : public Control {
public:
    Event<> Click;
    Event<> DblClick;
    Event<int16_t, int16_t, float, float> MouseDown; // Button, Shift, X, Y
    Event<int16_t, int16_t, float, float> MouseUp;
    Event<int16_t, int16_t, float, float> MouseMove;

    int16_t MousePointer() const { return m_pointer.pointer(); }
    void setMousePointer(int16_t pointer) { m_pointer.setPointer(pointer); }
    const PictureRef& MouseIcon() const { return m_pointer.icon(); }
    void setMouseIcon(const PictureRef& icon) { m_pointer.setIcon(icon); }

    void mouseEvent(unsigned message, int16_t button, int16_t shift, int x, int y) override;

protected:
    WindowlessControl() = default;
    // The pointer settings in a property bag (so array elements copy them).
    void readPointer(const PropertyBag& bag);
    void writePointer(PropertyBag& bag) const;

private:
    MousePointerSetting m_pointer;
    int16_t m_pressed = 0;
};

} // namespace plat::forms
