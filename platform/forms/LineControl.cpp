/*
 * Draws a line control on the DC it is given and keeps its window area up to date. The end points
 * are stored in twips and turned into pixels for each paint and each invalidation, so both work
 * from the same fields. The setters invalidate the line's rectangle; ReadProperties only fills the
 * fields.
 */
#include "platform/forms/LineControl.h"

#include <algorithm>

#include "platform/forms/Units.h"
#include "platform/win/Painting.h"

namespace plat::forms {

void LineControl::invalidateLine() const
{
    // The padding makes room for a thick pen and keeps the rectangle of a level or upright line
    // from being empty: with width 1 and both ends at pixel row 10, it runs from 8 to 12.
    const int pad = m_borderWidth + 1;
    RECT r{twipsToPixels(std::min(m_x1, m_x2)) - pad, twipsToPixels(std::min(m_y1, m_y2)) - pad,
           twipsToPixels(std::max(m_x1, m_x2)) + pad, twipsToPixels(std::max(m_y1, m_y2)) + pad};
    InvalidateRect(containerWindow(), &r, true);
}

void LineControl::setPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Once before the change, to erase the old line, and once after it, to draw the new one.
    invalidateLine();
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    invalidateLine();
}

void LineControl::setBorderColor(OleColor color)
{
    m_borderColor = color;
    invalidateLine();
}

void LineControl::paintWindowless(paint::Dc dc)
{
    if (m_borderStyle == 0)
        return;
    // Styles are one above the pen's: 1 becomes 0 (solid), 2 becomes 1 (dash). Style 6 would
    // become 5, the pen that draws nothing, so it is drawn solid.
    const int style = m_borderStyle == 6 ? 0 : m_borderStyle - 1;
    const int x1 = twipsToPixels(m_x1), y1 = twipsToPixels(m_y1), x2 = twipsToPixels(m_x2), y2 = twipsToPixels(m_y2);
    paint::line(dc, x1, y1, x2, y2, m_borderColor, m_borderWidth, style);
    // The line includes its end point.
    paint::line(dc, x2, y2, x2 + 1, y2, m_borderColor, m_borderWidth, style);
}

void LineControl::ReadProperties(const PropertyBag& bag)
{
    bag.ReadProperty(QStringLiteral("X1"), m_x1, 0);
    bag.ReadProperty(QStringLiteral("Y1"), m_y1, 0);
    bag.ReadProperty(QStringLiteral("X2"), m_x2, 0);
    bag.ReadProperty(QStringLiteral("Y2"), m_y2, 0);
    bag.ReadProperty(QStringLiteral("BorderColor"), m_borderColor, OleColor(0x80000008u));
    bag.ReadProperty(QStringLiteral("BorderWidth"), m_borderWidth, int16_t(1));
    bag.ReadProperty(QStringLiteral("BorderStyle"), m_borderStyle, int16_t(1));
}

void LineControl::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("X1"), m_x1, 0);
    bag.WriteProperty(QStringLiteral("Y1"), m_y1, 0);
    bag.WriteProperty(QStringLiteral("X2"), m_x2, 0);
    bag.WriteProperty(QStringLiteral("Y2"), m_y2, 0);
    bag.WriteProperty(QStringLiteral("BorderColor"), m_borderColor, OleColor(0x80000008u));
    bag.WriteProperty(QStringLiteral("BorderWidth"), m_borderWidth, int16_t(1));
    bag.WriteProperty(QStringLiteral("BorderStyle"), m_borderStyle, int16_t(1));
}

} // namespace plat::forms
