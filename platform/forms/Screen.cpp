/*
 * Holds one application-wide object that puts a pointer shape over all windows and reports the
 * screen size and the active form. Both setters store their value and then go through apply, which
 * takes the icon's cursor for pointer 99 and otherwise a system cursor from cursorForPointer. The
 * active form and control are looked up afresh at each call.
 */
#include "platform/forms/Screen.h"

#include "platform/forms/Form.h"
#include "platform/forms/Units.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

namespace plat::forms {

ScreenObject& Screen()
{
    static ScreenObject screen;
    return screen;
}

uint64_t cursorForPointer(int16_t pointer)
{
    switch (pointer) {
    case 1:
        return IDC_ARROW;
    case 2:
        return IDC_CROSS;
    case 3:
        return IDC_IBEAM;
    case 5:
    case 15:
        return IDC_SIZEALL;
    case 6:
        return IDC_SIZENESW;
    case 7:
        return IDC_SIZENS;
    case 8:
        return IDC_SIZENWSE;
    case 9:
        return IDC_SIZEWE;
    case 10:
        return IDC_UPARROW;
    case 11:
        return IDC_WAIT;
    case 12:
        return IDC_NO;
    case 13:
        return IDC_APPSTARTING;
    case 14:
        return IDC_HELP;
    // 0 and 4 end here along with the unknown numbers; apply handles 99 itself before it asks.
    default:
        return 0;
    }
}

void ScreenObject::setMousePointer(int16_t pointer)
{
    m_mousePointer = pointer;
    apply();
}

void ScreenObject::setMouseIcon(const PictureRef& icon)
{
    m_mouseIcon = icon;
    if (m_iconCursor)
        DestroyCursor(m_iconCursor);
    m_iconCursor = 0;
    // The hot spot is the middle of the picture, (16, 16) for a 32 by 32 icon. Without a usable
    // picture the cursor stays 0.
    if (icon && icon->Type() != PictureType::None)
        m_iconCursor = CreateCursor(icon->pixels(), icon->widthPixels() / 2, icon->heightPixels() / 2);
    apply();
}

void ScreenObject::apply()
{
    // Above every window's own pointer until set back to 0.
    if (m_mousePointer == 99)
        SetOverrideCursor(m_iconCursor);
    else
        SetOverrideCursor(cursorForPointer(m_mousePointer));
}

int32_t ScreenObject::Width() const
{
    return pixelsToTwips(GetSystemMetrics(SM_CXSCREEN));
}

int32_t ScreenObject::Height() const
{
    return pixelsToTwips(GetSystemMetrics(SM_CYSCREEN));
}

int32_t ScreenObject::TwipsPerPixelX() const
{
    return TwipsPerPixel;
}

int32_t ScreenObject::TwipsPerPixelY() const
{
    return TwipsPerPixel;
}

Form* ScreenObject::ActiveForm() const
{
    const HWND active = GetActiveWindow();
    // The extra test of active keeps a form whose handle is 0 from matching when no window is
    // active.
    for (Form* f : Forms())
        if (f->hWnd() == active && active)
            return f;
    return nullptr;
}

Control* ScreenObject::ActiveControl() const
{
    Form* f = ActiveForm();
    return f ? f->ActiveControl() : nullptr;
}

} // namespace plat::forms
