/*
 * Connects a windowed control to a drawing surface that holds its picture, font, colours and
 * scale. Window messages become events: mouse positions are converted to the user's scale first,
 * and sizes reach the surface before Resize is raised. Painting puts down the surface's
 * background, then the border, then lets the Paint event draw on top. A new picture, set directly
 * or read from a property bag, goes through fit, which may resize the control.
 */
#include "platform/forms/PictureBox.h"

#include "platform/forms/Form.h"
#include "platform/forms/MouseEvents.h"
#include "platform/forms/Units.h"
#include "platform/win/Messages.h"

namespace plat::forms {

PictureBox::PictureBox()
{
    // The same colour ReadProperties falls back to, so a box that reads no properties starts out
    // alike.
    m_surface.setBackColor(0x8000000Fu);
}

void PictureBox::attach()
{
    // The base class goes first, so that hWnd() is asked for only after its attach has run.
    WindowedControl::attach();
    m_surface.setWindow(hWnd());
}

void PictureBox::setPicture(const PictureRef& picture)
{
    m_surface.setPicture(picture);
    fit();
    invalidate();
}

void PictureBox::setBorderStyle(int16_t style)
{
    m_borderStyle = style;
    invalidate();
}

void PictureBox::fit()
{
    const PictureRef& picture = m_surface.Picture();
    // The border adds one pixel on each side: a picture 100 by 50 gives a control of 102 by 52
    // pixels, or 100 by 50 without a border. With no picture the size stays as it is.
    if (m_autoSize && picture && picture->Type() != PictureType::None)
        Move(Left(), Top(), pixelsToTwips(picture->widthPixels() + (m_borderStyle ? 2 : 0)),
             pixelsToTwips(picture->heightPixels() + (m_borderStyle ? 2 : 0)));
}

int64_t PictureBox::handleMessage(uint32_t message, uint64_t wParam, int64_t lParam)
{
    // 1 tells Windows the cursor is set. When the pointer setting has no cursor to show, the base
    // class handles the message.
    if (message == WM_SETCURSOR && m_pointer.applyCursor())
        return 1;
    return WindowedControl::handleMessage(message, wParam, lParam);
}

void PictureBox::paintContents(paint::Dc dc)
{
    m_surface.paintBackground(dc);
    if (m_borderStyle == 1)
        paint::frameRect(dc, {0, 0, m_surface.widthPixels(), m_surface.heightPixels()}, 0x80000010u);
    // With AutoRedraw on, no Paint event is raised.
    if (!m_surface.AutoRedraw())
        Paint.raise();
}

void PictureBox::onResized(int width, int height)
{
    // The surface learns its size first, so that a Resize handler already works with the new one.
    m_surface.resized(width, height);
    Resize.raise();
}

void PictureBox::onMouse(uint32_t message, int16_t button, int16_t shift, int x, int y)
{
    const float fx = m_surface.ScaleX(static_cast<float>(x), ScaleMode::Pixels, ScaleMode::User);
    const float fy = m_surface.ScaleY(static_cast<float>(y), ScaleMode::Pixels, ScaleMode::User);
    raiseMouseEvents(*this, m_pressed, message, button, shift, fx, fy);
}

void PictureBox::onKey(uint32_t message, int virtualKey, int16_t shift, QChar character)
{
    int16_t code = static_cast<int16_t>(virtualKey);
    if (message == WM_KEYDOWN)
        KeyDown.raise(code, shift);
    else if (message == WM_KEYUP)
        KeyUp.raise(code, shift);
    else if (message == WM_CHAR) {
        int16_t ascii = static_cast<int16_t>(character.unicode());
        KeyPress.raise(ascii);
    }
}

void PictureBox::ReadProperties(const PropertyBag& bag)
{
    FontRef font;
    bag.ReadProperty(QStringLiteral("Font"), font, ambientFont());
    m_surface.setFont(font);
    m_surface.setForeColor(bag.readColor(QStringLiteral("ForeColor"), 0x80000012u));
    m_surface.setScaleMode(static_cast<ScaleMode>(bag.readInteger(QStringLiteral("ScaleMode"), 1)));
    m_surface.setAutoRedraw(bag.readBoolean(QStringLiteral("AutoRedraw"), false));
    m_surface.setBackColor(bag.readColor(QStringLiteral("BackColor"), 0x8000000Fu));
    bag.ReadProperty(QStringLiteral("BorderStyle"), m_borderStyle, int16_t(1));
    bag.ReadProperty(QStringLiteral("AutoSize"), m_autoSize, false);
    m_pointer.setPointer(bag.readInteger(QStringLiteral("MousePointer"), 0));
    PictureRef icon;
    bag.ReadProperty(QStringLiteral("MouseIcon"), icon, PictureRef());
    m_pointer.setIcon(icon);
    PictureRef picture;
    bag.ReadProperty(QStringLiteral("Picture"), picture, PictureRef());
    // Goes straight to the surface, so fit runs only once, below. It has to come after
    // BorderStyle, AutoSize and Picture are read, as it uses all three.
    m_surface.setPicture(picture);
    fit();
    invalidate();
}

// Names and defaults here match those in ReadProperties; change them in both places, or a saved
// control may load with other values.
void PictureBox::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("Font"), m_surface.Font(), ambientFont());
    bag.WriteProperty(QStringLiteral("ForeColor"), m_surface.ForeColor(), OleColor(0x80000012u));
    bag.WriteProperty(QStringLiteral("ScaleMode"), static_cast<int16_t>(m_surface.scaleMode()), int16_t(1));
    bag.WriteProperty(QStringLiteral("AutoRedraw"), m_surface.AutoRedraw(), false);
    bag.WriteProperty(QStringLiteral("BackColor"), m_surface.BackColor(), OleColor(0x8000000Fu));
    bag.WriteProperty(QStringLiteral("BorderStyle"), m_borderStyle, int16_t(1));
    bag.WriteProperty(QStringLiteral("AutoSize"), m_autoSize, false);
    bag.WriteProperty(QStringLiteral("MousePointer"), m_pointer.pointer(), int16_t(0));
    bag.WriteProperty(QStringLiteral("MouseIcon"), m_pointer.icon(), PictureRef());
    bag.WriteProperty(QStringLiteral("Picture"), m_surface.Picture(), PictureRef());
}

} // namespace plat::forms
