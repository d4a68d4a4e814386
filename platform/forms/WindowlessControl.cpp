/*
 * Turns mouse input given in container pixels into twips from the control's corner, keeps the
 * pressed-button state that the shared event raiser needs between calls, and carries the pointer
 * settings through a property bag.
 */
#include "platform/forms/WindowlessControl.h"

#include "platform/forms/MouseEvents.h"
#include "platform/forms/Units.h"
#include "platform/win/Messages.h"

namespace plat::forms {

void WindowlessControl::mouseEvent(unsigned message, int16_t button, int16_t shift, int x, int y)
{
    if (message == WM_MOUSEMOVE)
        m_pointer.applyCursor();
    const paint::Box b = pixelBox();
    // The corner comes off while both values are still pixels: x 110 in a box whose left is 100
    // gives 10 pixels to convert.
    const float tx = static_cast<float>(pixelsToTwips(x - b.left));
    const float ty = static_cast<float>(pixelsToTwips(y - b.top));
    raiseMouseEvents(*this, m_pressed, message, button, shift, tx, ty);
}

void WindowlessControl::readPointer(const PropertyBag& bag)
{
    m_pointer.setPointer(bag.readInteger(QStringLiteral("MousePointer"), 0));
    const PictureRef icon = bag.readPicture(QStringLiteral("MouseIcon"));
    if (icon != m_pointer.icon())
        m_pointer.setIcon(icon);
}

void WindowlessControl::writePointer(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("MousePointer"), m_pointer.pointer(), int16_t(0));
    bag.WriteProperty(QStringLiteral("MouseIcon"), m_pointer.icon(), PictureRef());
}

} // namespace plat::forms
