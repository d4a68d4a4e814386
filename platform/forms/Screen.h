#pragma once
// The Screen object: the application-wide mouse pointer, the screen's size
// in twips and the active form and control.

#include <cstdint>

#include "platform/forms/StdPicture.h"

namespace plat::forms {

class Control;
class Form;

class ScreenObject {
public:
    // 0 default, 11 hourglass, 13 arrow and hourglass, 99 MouseIcon; the
    // other pointer numbers of the runtime map to the nearest shape.
    int16_t MousePointer() const { return m_mousePointer; }
    void setMousePointer(int16_t pointer);
    const PictureRef& MouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const PictureRef& icon);

    int32_t Width() const;
    int32_t Height() const;
    int32_t TwipsPerPixelX() const;
    int32_t TwipsPerPixelY() const;

    Form* ActiveForm() const;
    Control* ActiveControl() const;

private:
    void apply();

    int16_t m_mousePointer = 0;
    PictureRef m_mouseIcon;
    uint64_t m_iconCursor = 0;
};

ScreenObject& Screen();

// The system cursor for a runtime pointer number (0 and unknown numbers: none).
uint64_t cursorForPointer(int16_t pointer);

} // namespace plat::forms
