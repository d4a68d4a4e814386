/*
 * Paints a caption into its container and, with AutoSize, resizes itself to suit. Setters that
 * affect the extent call fit, which measures the caption and moves the control; paintWindowless
 * then draws it with the same textFlags. Because a move can come back through geometryChanged,
 * m_fitting keeps fit from entering itself. Measuring and painting both dereference m_font, which
 * must never be null.
 */
#include "platform/forms/Label.h"

#include "platform/forms/Form.h"
#include "platform/forms/Units.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>

namespace plat::forms {

Label::Label() : m_font(StdFont::create()) {}

void Label::setCaption(const QString& caption)
{
    // Assigning the same caption raises no Change.
    if (caption == m_caption)
        return;
    m_caption = caption;
    fit();
    invalidateInContainer();
    // Raised last, so handlers see the label already at its new size.
    Change.raise();
}

void Label::setAlignment(int16_t alignment)
{
    m_alignment = alignment;
    invalidateInContainer();
}

void Label::setAutoSize(bool on)
{
    m_autoSize = on;
    // Turning AutoSize off leaves the size as it is, since fit then returns at once.
    fit();
}

void Label::setWordWrap(bool on)
{
    m_wordWrap = on;
    fit();
    invalidateInContainer();
}

void Label::setBackStyle(int16_t style)
{
    m_backStyle = style;
    invalidateInContainer();
}

void Label::setBackColor(OleColor color)
{
    m_backColor = color;
    invalidateInContainer();
}

void Label::setForeColor(OleColor color)
{
    m_foreColor = color;
    invalidateInContainer();
}

void Label::setFont(const FontRef& font)
{
    if (!font)
        return;
    m_font = font;
    fit();
    invalidateInContainer();
}

unsigned Label::textFlags() const
{
    unsigned flags = m_alignment == 1 ? paint::DrawRight : m_alignment == 2 ? paint::DrawCenter : 0;
    // A label of fixed size wraps at its edges even without WordWrap; only AutoSize without
    // WordWrap leaves lines unbroken.
    if (m_wordWrap || !m_autoSize)
        flags |= paint::DrawWordBreak;
    if (!m_useMnemonic)
        flags |= paint::DrawNoPrefix;
    return flags | paint::DrawExpandTabs;
}

void Label::fit()
{
    if (!m_autoSize || m_fitting)
        return;
    // Move can lead to geometryChanged, which calls fit again under WordWrap; the flag ends that
    // second call.
    m_fitting = true;
    // The caption's extent: one line per line break, or wrapped at the
    // current width with WordWrap (the height of the wrapped lines).
    if (m_wordWrap) {
        // At least one pixel wide, so that a label of no width still has something to wrap in. The
        // width is kept and only the height changes.
        paint::Box box{0, 0, std::max(1, twipsToPixels(Width())), 0};
        const int height = paint::drawText(plat::GetScreenDC(), m_caption, box, textFlags() | paint::DrawCalcRect, *m_font, 0);
        Move(Left(), Top(), Width(), pixelsToTwips(height));
    } else {
        const QString shown = m_useMnemonic ? captionWithoutPrefix(m_caption) : m_caption;
        int widest = 0;
        int lines = 0;
        // "&Nome:\r\nRua" gives two lines, "Nome:" and "Rua"; the wider sets the width, and two
        // line heights of 13 make 26 pixels. An empty caption still counts as one line, so the
        // label keeps a line's height at width 0.
        for (const QString& line : shown.split(QLatin1Char('\n'))) {
            widest = std::max(widest, paint::textWidth(*m_font, QString(line).remove(QLatin1Char('\r'))));
            ++lines;
        }
        Move(Left(), Top(), pixelsToTwips(widest), pixelsToTwips(lines * paint::lineHeight(*m_font)));
    }
    m_fitting = false;
}

void Label::geometryChanged()
{
    // A new width wraps the caption again.
    if (m_wordWrap)
        fit();
}

void Label::paintWindowless(paint::Dc dc)
{
    paint::Box box = pixelBox();
    // With any other style the container shows through behind the text.
    if (m_backStyle == 1)
        paint::fillRect(dc, box, m_backColor);
    if (m_borderStyle == 1)
        paint::frameRect(dc, box, 0x80000008u);
    const bool enabled = isEffectivelyEnabled();
    paint::drawText(dc, m_caption, box, textFlags(), *m_font, enabled ? m_foreColor : 0x80000011u);
}

QString Label::accessKeys() const
{
    // With UseMnemonic off, "&" is an ordinary character and marks no key.
    if (!m_useMnemonic)
        return {};
    const QChar key = accessKeyOf(m_caption);
    return key.isNull() ? QString() : QString(key);
}

void Label::accessKeyPressed(QChar)
{
    // The label passes the focus on to the control after it, which is how a caption's key reaches
    // the field it describes.
    if (Parent())
        Parent()->focusNextAfter(this);
}

void Label::InitProperties()
{
    m_caption = Name();
}

void Label::ReadProperties(const PropertyBag& bag)
{
    bag.ReadProperty(QStringLiteral("Caption"), m_caption, displayName());
    bag.ReadProperty(QStringLiteral("Alignment"), m_alignment, int16_t(0));
    bag.ReadProperty(QStringLiteral("WordWrap"), m_wordWrap, false);
    bag.ReadProperty(QStringLiteral("BackStyle"), m_backStyle, int16_t(1));
    bag.ReadProperty(QStringLiteral("BackColor"), m_backColor, OleColor(0x8000000Fu));
    bag.ReadProperty(QStringLiteral("ForeColor"), m_foreColor, OleColor(0x80000012u));
    bag.ReadProperty(QStringLiteral("BorderStyle"), m_borderStyle, int16_t(0));
    bag.ReadProperty(QStringLiteral("UseMnemonic"), m_useMnemonic, true);
    const FontRef ambient = ambientFont();
    bag.ReadProperty(QStringLiteral("Font"), m_font, ambient ? ambient : m_font);
    // The bag may yield a null font, which fit below would dereference.
    if (!m_font)
        m_font = StdFont::create();
    bag.ReadProperty(QStringLiteral("AutoSize"), m_autoSize, false);
    readPointer(bag);
    // Runs once everything that affects the extent has been read. The fields are filled directly,
    // so loading raises no Change.
    fit();
}

void Label::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("Caption"), m_caption, displayName());
    bag.WriteProperty(QStringLiteral("Alignment"), m_alignment, int16_t(0));
    bag.WriteProperty(QStringLiteral("WordWrap"), m_wordWrap, false);
    bag.WriteProperty(QStringLiteral("BackStyle"), m_backStyle, int16_t(1));
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, OleColor(0x8000000Fu));
    bag.WriteProperty(QStringLiteral("ForeColor"), m_foreColor, OleColor(0x80000012u));
    bag.WriteProperty(QStringLiteral("BorderStyle"), m_borderStyle, int16_t(0));
    bag.WriteProperty(QStringLiteral("UseMnemonic"), m_useMnemonic, true);
    // The ambient font is the default here as in ReadProperties; the two must stay alike for a
    // label to load as it was saved.
    bag.WriteProperty(QStringLiteral("Font"), m_font, ambientFont());
    bag.WriteProperty(QStringLiteral("AutoSize"), m_autoSize, false);
    writePointer(bag);
}

} // namespace plat::forms
