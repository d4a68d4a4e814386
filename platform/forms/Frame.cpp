/*
 * Draws a captioned box, etched or plain, and loads and saves the properties behind it. Setters
 * store a value and invalidate; paintContents later works out the whole look from the stored
 * fields. It dereferences m_font unchecked, so the constructor, setFont, InitProperties and
 * ReadProperties must between them keep that font non-null.
 */
#include "platform/forms/Frame.h"
#include "platform/forms/SystemColorValues.h"

#include <algorithm>

#include "platform/forms/Form.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

namespace plat::forms {

using namespace syscolor;

Frame::Frame() { m_font = StdFont::create(); }

void Frame::setCaption(const QString& caption)
{
    m_caption = caption;
    invalidate();
}

void Frame::setBorderStyle(int16_t style)
{
    // Any value but 0 becomes 1, so painting and saving meet just these two.
    m_borderStyle = style == 0 ? 0 : 1;
    invalidate();
}

void Frame::setBackColor(OleColor color)
{
    m_backColor = color;
    invalidate();
}

void Frame::setForeColor(OleColor color)
{
    m_foreColor = color;
    invalidate();
}

void Frame::setFont(const FontRef& font)
{
    // A null font is ignored and the current one stays, because painting needs one.
    if (font)
        m_font = font;
    invalidate();
}

void Frame::InitProperties()
{
    m_caption = Name();
    if (const FontRef ambient = ambientFont())
        m_font = ambient;
}

void Frame::ReadProperties(const PropertyBag& bag)
{
    bag.ReadProperty(QStringLiteral("Caption"), m_caption, displayName());
    int16_t border = 1;
    bag.ReadProperty(QStringLiteral("BorderStyle"), border, int16_t(1));
    m_borderStyle = border == 0 ? 0 : 1;
    bag.ReadProperty(QStringLiteral("BackColor"), m_backColor, ButtonFace);
    bag.ReadProperty(QStringLiteral("ForeColor"), m_foreColor, ButtonText);
    const FontRef ambient = ambientFont();
    // Without an ambient font the current one serves as the default. The fallback below covers a
    // bag that still yields null.
    bag.ReadProperty(QStringLiteral("Font"), m_font, ambient ? ambient : m_font);
    if (!m_font)
        m_font = StdFont::create();
    invalidate();
}

void Frame::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("Caption"), m_caption, displayName());
    bag.WriteProperty(QStringLiteral("BorderStyle"), m_borderStyle, int16_t(1));
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, ButtonFace);
    bag.WriteProperty(QStringLiteral("ForeColor"), m_foreColor, ButtonText);
    bag.WriteProperty(QStringLiteral("Font"), m_font, FontRef());
}

QString Frame::accessKeys() const
{
    const QChar key = accessKeyOf(m_caption);
    // A caption without an access key gives an empty text, not a text holding a null character.
    return key.isNull() ? QString() : QString(key);
}

void Frame::accessKeyPressed(QChar)
{
    if (Parent())
        Parent()->focusNextAfter(this);
}

void Frame::onMouse(uint32_t message, int16_t, int16_t, int, int)
{
    if (message == WM_LBUTTONUP)
        Click.raise();
}

void Frame::enabledChanged()
{
    WindowedControl::enabledChanged();
    // The caption's colour depends on the enabled state, so a change needs a repaint.
    invalidate();
}

void Frame::paintContents(paint::Dc dc)
{
    RECT client;
    GetClientRect(hWnd(), &client);
    const int w = client.width(), h = client.height();
    paint::fillRect(dc, {0, 0, w, h}, m_backColor);
    const int lineHeight = paint::lineHeight(*m_font);
    const QString shown = captionWithoutPrefix(m_caption);
    if (m_borderStyle == 1) {
        // An etched rectangle: a shadow line with a highlight line inside it,
        // its top edge through the middle of the caption.
        const int top = m_caption.isEmpty() ? 0 : lineHeight / 2;
        paint::frameRect(dc, {1, top + 1, w, h}, ButtonHighlight);
        paint::frameRect(dc, {0, top, w - 1, h - 1}, ButtonShadow);
    }
    if (!m_caption.isEmpty()) {
        // The width is measured without the "&" but the text is drawn from m_caption, which still
        // has it. With w = 200 and a shown caption of 40 pixels the box runs from 6 to 50; the
        // fill wipes the border there and the text starts at 8. In a frame narrower than 16 pixels
        // the width is held at 0.
        const int textWidth = std::min(w - 16, paint::textWidth(*m_font, shown) + 4);
        paint::Box text{6, 0, 6 + std::max(0, textWidth), lineHeight};
        paint::fillRect(dc, text, m_backColor);
        text.left += 2;
        paint::drawText(dc, m_caption, text, paint::DrawSingleLine, *m_font, isEffectivelyEnabled() ? m_foreColor : GrayText);
    }
}

} // namespace plat::forms
