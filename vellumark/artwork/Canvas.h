#pragma once
// The small pixel toolkit the artwork is drawn with: opaque RGB colours
// (0xRRGGBB) on a surface, lines, outlines, rounded boxes and vertical
// gradients whose rows are given by key colours.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <QString>

#include "platform/gdi/Surface.h"

namespace vellumark::artwork {

using Rgb = uint32_t; // 0xRRGGBB

// The colour as an opaque pixel (0xAARRGGBB).
inline uint32_t opaque(Rgb rgb)
{
    return 0xFF000000u | rgb;
}

class Canvas {
public:
    Canvas(int width, int height, Rgb fill = 0xFFFFFF);

    const plat::Surface& surface() const { return m_surface; }
    int width() const { return m_surface.width(); }
    int height() const { return m_surface.height(); }

    Rgb at(int x, int y) const { return m_surface.pixel(x, y) & 0xFFFFFF; }
    void set(int x, int y, Rgb color) { m_surface.setPixel(x, y, opaque(color)); }
    // Inclusive ends.
    void hline(int x1, int x2, int y, Rgb color);
    void vline(int x, int y1, int y2, Rgb color);
    void fill(int x1, int y1, int x2, int y2, Rgb color);
    void outline(int x1, int y1, int x2, int y2, Rgb color);
    // A box with its four corner pixels cut (a rounded look at this size):
    // the outline in `border`, the inside a vertical run from `top` to `middle`
    // at half height and back towards `top` below.
    void roundedBox(int x1, int y1, int x2, int y2, Rgb border, Rgb top, Rgb middle);
    // Copies a column of colours (one per row) across x1..x2.
    void columns(int x1, int x2, const std::vector<Rgb>& column);
    // drawText() on the canvas.
    void text(int x, int y, const QString& words, int pixels, bool bold, Rgb colour);

private:
    plat::Surface m_surface;
};

// Text in Verdana at `pixels` high, its top left at x, y, drawn on the
// surface, which is opaque afterwards (the drawing layer leaves alpha 0
// where it wrote).
void drawText(plat::Surface& surface, int x, int y, const QString& words, int pixels, bool bold, Rgb colour);

// A sample's colour at a point of the picture: 0xAARRGGBB, alpha 0 for none.
using Shader = std::function<uint32_t(double x, double y)>;
// A square picture of `size` pixels anti-aliased from 4 x 4 samples a
// pixel, premultiplied.
plat::Surface shadedPicture(int size, const Shader& shade);

// `a` to `b` at t in [0, 1], per channel, rounded.
Rgb mix(Rgb a, Rgb b, double t);
// A column of `rows` colours through the key rows given (row, colour), in
// order; rows between two keys run smoothly from one to the other.
std::vector<Rgb> keyedColumn(int rows, const std::vector<std::pair<int, Rgb>>& keys);

} // namespace vellumark::artwork
