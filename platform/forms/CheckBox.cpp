/*
 * Paints a check box and turns mouse, Space and access-key input into value changes. These inputs
 * meet in toggle, which calls setValue, so user clicks and assignments from code raise Click at
 * the same place. Loading properties writes the fields directly and raises nothing. Painting reads
 * value, alignment, focus and enabled state afresh, so a change of state only has to invalidate.
 */
#include "platform/forms/CheckBox.h"
#include "platform/forms/SystemColorValues.h"

#include <algorithm>

#include "platform/win/Input.h"
#include "platform/win/Window.h"

namespace plat::forms {

using namespace syscolor;

namespace {

// Side of the box in pixels; the offsets of the tick in paintContents are laid out for this size.
constexpr int BoxSize = 13;

} // namespace

CheckBox::CheckBox() { m_font = StdFont::create(); }

void CheckBox::setCaption(const QString& caption)
{
    m_caption = caption;
    invalidate();
}

bool CheckBox::setValue(int16_t value)
{
    if (value < vbUnchecked || value > vbGrayed)
        return false;
    // Assigning the present value succeeds without a Click. On a change, Click comes last, so its
    // handler already sees the new value.
    if (value == m_value)
        return true;
    m_value = value;
    invalidate();
    Click.raise();
    return true;
}

void CheckBox::setAlignment(int16_t alignment)
{
    m_alignment = alignment == 1 ? 1 : 0;
    invalidate();
}

void CheckBox::setBackColor(OleColor color)
{
    m_backColor = color;
    invalidate();
}

void CheckBox::setForeColor(OleColor color)
{
    m_foreColor = color;
    invalidate();
}

void CheckBox::setFont(const FontRef& font)
{
    // An empty reference is ignored, because painting dereferences m_font without a test.
    if (font)
        m_font = font;
    invalidate();
}

void CheckBox::toggle()
{
    // A grayed box becomes unchecked, like a checked one. Only this path asks whether the control
    // is enabled; setValue works on a disabled box too.
    if (isEffectivelyEnabled())
        setValue(m_value == vbUnchecked ? vbChecked : vbUnchecked);
}

void CheckBox::InitProperties()
{
    m_caption = Name();
    if (const FontRef ambient = ambientFont())
        m_font = ambient;
}

void CheckBox::ReadProperties(const PropertyBag& bag)
{
    bag.ReadProperty(QStringLiteral("Caption"), m_caption, displayName());
    // Read into a local first, so that a stored value out of range, such as 7, becomes unchecked
    // instead of reaching m_value.
    int16_t value = vbUnchecked;
    bag.ReadProperty(QStringLiteral("Value"), value, vbUnchecked);
    m_value = value >= vbUnchecked && value <= vbGrayed ? value : vbUnchecked;
    bag.ReadProperty(QStringLiteral("Alignment"), m_alignment, int16_t(0));
    bag.ReadProperty(QStringLiteral("BackColor"), m_backColor, ButtonFace);
    bag.ReadProperty(QStringLiteral("ForeColor"), m_foreColor, OleColor(0x80000012u));
    // The container's font is only the default here; a stored font takes precedence.
    const FontRef ambient = ambientFont();
    bag.ReadProperty(QStringLiteral("Font"), m_font, ambient ? ambient : m_font);
    if (!m_font)
        m_font = StdFont::create();
    invalidate();
}

void CheckBox::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("Caption"), m_caption, displayName());
    bag.WriteProperty(QStringLiteral("Value"), m_value, vbUnchecked);
    bag.WriteProperty(QStringLiteral("Alignment"), m_alignment, int16_t(0));
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, ButtonFace);
    bag.WriteProperty(QStringLiteral("ForeColor"), m_foreColor, OleColor(0x80000012u));
    bag.WriteProperty(QStringLiteral("Font"), m_font, FontRef());
}

QString CheckBox::accessKeys() const
{
    const QChar key = accessKeyOf(m_caption);
    return key.isNull() ? QString() : QString(key);
}

void CheckBox::accessKeyPressed(QChar)
{
    if (hWnd() && GetFocus() != hWnd())
        plat::SetFocus(hWnd());
    toggle();
}

void CheckBox::onGotFocus()
{
    invalidate();
    GotFocus.raise();
}

void CheckBox::onLostFocus()
{
    // Forgets a half-done press: Space pressed here and released after the focus has gone and
    // returned does not toggle.
    m_spaceDown = false;
    invalidate();
    LostFocus.raise();
}

void CheckBox::enabledChanged()
{
    WindowedControl::enabledChanged();
    invalidate();
}

void CheckBox::onMouse(uint32_t message, int16_t, int16_t, int x, int y)
{
    // The second press of a fast pair arrives as a double-click message; counting it as a press
    // makes two quick clicks toggle twice.
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        m_mouseDown = true;
        if (hWnd() && GetFocus() != hWnd())
            plat::SetFocus(hWnd());
    } else if (message == WM_LBUTTONUP && m_mouseDown) {
        // Cleared before toggle, since a Click handler can run code that brings further mouse
        // messages. A release outside the client area ends the press without toggling.
        m_mouseDown = false;
        RECT client;
        GetClientRect(hWnd(), &client);
        if (client.contains({x, y}))
            toggle();
    }
}

void CheckBox::onKey(uint32_t message, int virtualKey, int16_t, QChar)
{
    if (virtualKey != VK_SPACE)
        return;
    // Holding Space repeats the key-down, so the toggle waits for the release and happens once. A
    // release whose press was not seen here is ignored.
    if (message == WM_KEYDOWN) {
        m_spaceDown = true;
    } else if (message == WM_KEYUP && m_spaceDown) {
        m_spaceDown = false;
        toggle();
    }
}

void CheckBox::paintContents(paint::Dc dc)
{
    RECT client;
    GetClientRect(hWnd(), &client);
    const int w = client.width(), h = client.height();
    const bool enabled = isEffectivelyEnabled();
    paint::fillRect(dc, {0, 0, w, h}, m_backColor);
    const int top = (h - BoxSize) / 2;
    const int left = m_alignment == 1 ? w - BoxSize : 0;
    // A sunken box, white inside (face-coloured when grayed or disabled).
    paint::fillRect(dc, {left, top, left + BoxSize, top + BoxSize}, ButtonHighlight);
    // The edges are painted over the light square and stop one pixel short, which leaves the light
    // line on the right and bottom. The inner fill then covers 10 by 10 pixels.
    paint::fillRect(dc, {left, top, left + BoxSize - 1, top + 1}, ButtonShadow);
    paint::fillRect(dc, {left, top, left + 1, top + BoxSize - 1}, ButtonShadow);
    paint::fillRect(dc, {left + 1, top + 1, left + BoxSize - 2, top + 2}, DarkShadow);
    paint::fillRect(dc, {left + 1, top + 1, left + 2, top + BoxSize - 2}, DarkShadow);
    paint::fillRect(dc, {left + 2, top + 2, left + BoxSize - 1, top + BoxSize - 1},
                    enabled && m_value != vbGrayed ? WindowBack : ButtonFace);
    if (m_value != vbUnchecked) {
        // The tick: a 7-pixel wide check of three-pixel columns.
        const OleColor mark = enabled && m_value == vbChecked ? WindowText : GrayText;
        const int x0 = left + 3, y0 = top + 5;
        for (int i = 0; i < 7; ++i) {
            // Column tops run 0, 1, 2, 1, 0, -1, -2 from y0: down for three columns, then up for
            // four.
            const int y = i < 3 ? y0 + i : y0 + 4 - i;
            paint::fillRect(dc, {x0 + i, y, x0 + i + 1, y + 3}, mark);
        }
    }
    paint::Box text = m_alignment == 1 ? paint::Box{0, 0, w - BoxSize - 4, h} : paint::Box{BoxSize + 4, 0, w, h};
    const unsigned flags = paint::DrawVCenter | paint::DrawSingleLine | (m_alignment == 1 ? paint::DrawRight : 0u);
    if (!m_caption.isEmpty()) {
        paint::Box measured = text;
        paint::drawText(dc, m_caption, text, flags, *m_font, enabled ? m_foreColor : GrayText);
        if (hWnd() && GetFocus() == hWnd()) {
            // Two extra pixels give the frame one on each side of the text: a 40-pixel caption
            // starting at 17 gets a frame from 16 to 58. The width is capped at the caption's box.
            const int tw = std::min(measured.width(), paint::textWidth(*m_font, m_caption) + 2);
            const int th = std::min(h, paint::lineHeight(*m_font) + 2);
            const int fx = m_alignment == 1 ? measured.right - tw : measured.left - 1;
            paint::focusRect(dc, {fx, (h - th) / 2, fx + tw, (h - th) / 2 + th});
        }
    }
}

} // namespace plat::forms
