/*
 * Holds a line's end points, colour, width and style, and paints them on a DC handed in by the
 * caller. Width and style have no setter here; they come from ReadProperties.
 */
#pragma once
// The line control ("VB.Line"): a line from (X1, Y1) to (X2, Y2), twips in
// its container.

#include "platform/forms/Control.h"

namespace plat::forms {

class LineControl : public Control {
public:
    int32_t X1() const { return m_x1; }
    int32_t Y1() const { return m_y1; }
    int32_t X2() const { return m_x2; }
    int32_t Y2() const { return m_y2; }
    void setPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    OleColor BorderColor() const { return m_borderColor; }
    void setBorderColor(OleColor color);
    int16_t BorderWidth() const { return m_borderWidth; }

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    void paintWindowless(paint::Dc dc) override;
    // False for every point, so the line never claims the mouse.
    bool hitTest(int, int) const override { return false; }

private:
    void invalidateLine() const;

    int32_t m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    OleColor m_borderColor = 0x80000008u;
    int16_t m_borderWidth = 1;
    // 0 draws nothing; the other values are mapped to pen styles in paintWindowless.
    int16_t m_borderStyle = 1;
};

} // namespace plat::forms
