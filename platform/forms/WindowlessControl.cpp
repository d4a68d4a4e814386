#include "platform/forms/WindowlessControl.h"

#include "platform/forms/MouseEvents.h"
#include "platform/forms/Units.h"
#include "platform/win/Messages.h"

namespace plat::forms {

void WindowlessControl::mouseEvent(unsigned message, int16_t button, int16_t shift, int x, int y)
{
    const paint::Box b = pixelBox();
    const float tx = static_cast<float>(pixelsToTwips(x - b.left));
    const float ty = static_cast<float>(pixelsToTwips(y - b.top));
    raiseMouseEvents(*this, m_pressed, message, button, shift, tx, ty);
}

} // namespace plat::forms
