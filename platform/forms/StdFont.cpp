/*
 * Holds a font's attributes and tells listeners when one changes. Setters ignore a value already
 * held and, where a range applies, one outside it; otherwise they store the value and only then
 * raise Changed, so a handler reads the new state.
 */
#include "platform/forms/StdFont.h"

#include <cmath>

namespace plat::forms {

FontRef StdFont::create(const QString& name, float size)
{
    auto font = std::make_shared<StdFont>();
    font->m_name = name;
    // For any other size the font keeps its initial 8.25 points.
    if (std::isfinite(size) && size > 0)
        font->m_size = size;
    return font;
}

void StdFont::setName(const QString& name)
{
    if (name.isEmpty() || name == m_name)
        return;
    m_name = name;
    notify("Name");
}

void StdFont::setSize(float points)
{
    // A size the font cannot take is refused, as the font object refuses it.
    if (!std::isfinite(points) || points <= 0 || points > 2048 || points == m_size)
        return;
    m_size = points;
    notify("Size");
}

void StdFont::setBold(bool bold)
{
    // Compared as bold or not, rather than by weight: a font of weight 600 already counts as bold,
    // so setBold(true) leaves it at 600 and raises nothing.
    if (bold == Bold())
        return;
    m_weight = bold ? 700 : 400;
    notify("Bold");
}

void StdFont::setItalic(bool italic)
{
    if (italic == m_italic)
        return;
    m_italic = italic;
    notify("Italic");
}

void StdFont::setUnderline(bool underline)
{
    if (underline == m_underline)
        return;
    m_underline = underline;
    notify("Underline");
}

void StdFont::setStrikethrough(bool strikethrough)
{
    if (strikethrough == m_strikethrough)
        return;
    m_strikethrough = strikethrough;
    notify("Strikethrough");
}

void StdFont::setWeight(int16_t weight)
{
    if (weight < 0 || weight > 1000 || weight == m_weight)
        return;
    m_weight = weight;
    // Going from 400 to 700 here also turns Bold() on, but the event names only Weight.
    notify("Weight");
}

void StdFont::setCharset(int16_t charset)
{
    if (charset == m_charset)
        return;
    m_charset = charset;
    notify("Charset");
}

FontRef StdFont::clone() const
{
    // The new object starts without handlers: those on Changed are not copied, so a change to one
    // font does not reach the other's holders.
    auto copy = std::make_shared<StdFont>();
    copy->m_name = m_name;
    copy->m_size = m_size;
    copy->m_weight = m_weight;
    copy->m_charset = m_charset;
    copy->m_italic = m_italic;
    copy->m_underline = m_underline;
    copy->m_strikethrough = m_strikethrough;
    return copy;
}

bool StdFont::sameAs(const StdFont& other) const
{
    return m_name.compare(other.m_name, Qt::CaseInsensitive) == 0 && m_size == other.m_size
        && m_weight == other.m_weight && m_charset == other.m_charset && m_italic == other.m_italic
        && m_underline == other.m_underline && m_strikethrough == other.m_strikethrough;
}

} // namespace plat::forms
