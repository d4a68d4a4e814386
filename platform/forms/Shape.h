#pragma once
// The shape control ("VB.Shape"): a rectangle, square, oval, circle or
// rounded rectangle or square drawn in its container.

#include "platform/forms/Control.h"

namespace plat::forms {

class Shape : public Control {
public:
    // 0 rectangle, 1 square, 2 oval, 3 circle, 4 rounded rectangle, 5 rounded square.
    int16_t shape() const { return m_shape; }
    void setShape(int16_t shape);
    OleColor BorderColor() const { return m_borderColor; }
    void setBorderColor(OleColor color);
    // 0 transparent, 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot, 6 inside solid.
    int16_t BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int16_t style);
    int16_t BorderWidth() const { return m_borderWidth; }
    OleColor FillColor() const { return m_fillColor; }
    void setFillColor(OleColor color);
    // 0 solid, 1 transparent.
    int16_t FillStyle() const { return m_fillStyle; }
    void setFillStyle(int16_t style);

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    void paintWindowless(paint::Dc dc) override;
    bool hitTest(int, int) const override { return false; }

private:
    int16_t m_shape = 0;
    OleColor m_borderColor = 0x80000008u;
    int16_t m_borderStyle = 1;
    int16_t m_borderWidth = 1;
    OleColor m_fillColor = 0;
    int16_t m_fillStyle = 1;
    int16_t m_backStyle = 0;
    OleColor m_backColor = 0x80000005u;
};

} // namespace plat::forms
