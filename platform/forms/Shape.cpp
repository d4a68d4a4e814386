/*
 * Paints a geometric shape straight onto its container's drawing surface and saves its look in a
 * property bag. Each setter stores the value as given and asks for a repaint in the container;
 * paintWindowless then works out box, kind and style anew from the fields. Reading from a bag sets
 * the fields without asking for a repaint.
 */
#include "platform/forms/Shape.h"

#include <algorithm>

namespace plat::forms {

void Shape::setShape(int16_t shape)
{
    m_shape = shape;
    invalidateInContainer();
}

void Shape::setBorderColor(OleColor color)
{
    m_borderColor = color;
    invalidateInContainer();
}

void Shape::setBorderStyle(int16_t style)
{
    m_borderStyle = style;
    invalidateInContainer();
}

void Shape::setFillColor(OleColor color)
{
    m_fillColor = color;
    invalidateInContainer();
}

void Shape::setFillStyle(int16_t style)
{
    m_fillStyle = style;
    invalidateInContainer();
}

void Shape::paintWindowless(paint::Dc dc)
{
    paint::Box box = pixelBox();
    if (m_shape == 1 || m_shape == 3 || m_shape == 5) {
        // Squares and circles: the largest that fits, centred.
        const int side = std::min(box.width(), box.height());
        // In a box of 100 by 60 the side is 60: the left edge moves in by 20, the top stays, and
        // right and bottom follow from the new corner.
        box.left += (box.width() - side) / 2;
        box.top += (box.height() - side) / 2;
        box.right = box.left + side;
        box.bottom = box.top + side;
    }
    const paint::ShapeKind kind = m_shape == 2 || m_shape == 3   ? paint::ShapeKind::Ellipse
                                  : m_shape == 4 || m_shape == 5 ? paint::ShapeKind::RoundRectangle
                                                                 : paint::ShapeKind::Rectangle;
    // The back is a separate, borderless pass drawn first, so it shows wherever the second pass
    // leaves the interior unfilled.
    if (m_backStyle == 1) {
        paint::ShapeStyle back;
        back.borderStyle = 5;
        back.filled = true;
        back.fillColor = m_backColor;
        paint::shape(dc, kind, box, back);
    }
    paint::ShapeStyle style;
    style.borderColor = m_borderColor;
    style.borderWidth = m_borderWidth;
    // The paint styles count from 0 for solid, so 1 to 5 become 0 to 4; 6 stays 6, and 0
    // (transparent) becomes 5, the value the borderless back uses.
    style.borderStyle = m_borderStyle == 0 ? 5 : m_borderStyle == 6 ? 6 : m_borderStyle - 1;
    style.filled = m_fillStyle == 0;
    style.fillColor = m_fillColor;
    paint::shape(dc, kind, box, style);
}

void Shape::ReadProperties(const PropertyBag& bag)
{
    // These defaults must equal those in WriteProperties: a value equal to its default is not
    // saved, so a different default here would change the shape on reload.
    bag.ReadProperty(QStringLiteral("Shape"), m_shape, int16_t(0));
    bag.ReadProperty(QStringLiteral("BorderColor"), m_borderColor, OleColor(0x80000008u));
    bag.ReadProperty(QStringLiteral("BorderStyle"), m_borderStyle, int16_t(1));
    bag.ReadProperty(QStringLiteral("BorderWidth"), m_borderWidth, int16_t(1));
    bag.ReadProperty(QStringLiteral("FillColor"), m_fillColor, OleColor(0));
    bag.ReadProperty(QStringLiteral("FillStyle"), m_fillStyle, int16_t(1));
    bag.ReadProperty(QStringLiteral("BackStyle"), m_backStyle, int16_t(0));
    bag.ReadProperty(QStringLiteral("BackColor"), m_backColor, OleColor(0x80000005u));
}

void Shape::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("Shape"), m_shape, int16_t(0));
    bag.WriteProperty(QStringLiteral("BorderColor"), m_borderColor, OleColor(0x80000008u));
    bag.WriteProperty(QStringLiteral("BorderStyle"), m_borderStyle, int16_t(1));
    bag.WriteProperty(QStringLiteral("BorderWidth"), m_borderWidth, int16_t(1));
    bag.WriteProperty(QStringLiteral("FillColor"), m_fillColor, OleColor(0));
    bag.WriteProperty(QStringLiteral("FillStyle"), m_fillStyle, int16_t(1));
    bag.WriteProperty(QStringLiteral("BackStyle"), m_backStyle, int16_t(0));
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, OleColor(0x80000005u));
}

} // namespace plat::forms
