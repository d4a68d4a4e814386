/*
 * Draws the artwork's pixels in three ways. Canvas builds boxes and fills from horizontal and
 * vertical runs of opaque pixels, keyedColumn() computes gradient columns that columns() spreads
 * sideways, and shadedPicture() samples a function for smooth edges with alpha. Both gradients, in
 * keyedColumn() and roundedBox(), take their colours from mix(). Text goes through the GDI-style
 * layer instead, which needs its alpha repaired afterwards.
 */
#include "vellumark/artwork/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"

namespace vellumark::artwork {

Canvas::Canvas(int width, int height, Rgb fill) : m_surface(width, height, 0xFF000000u | fill) {}

void Canvas::text(int x, int y, const QString& words, int pixels, bool bold, Rgb colour)
{
    drawText(m_surface, x, y, words, pixels, bold, colour);
}

void drawText(plat::Surface& surface, int x, int y, const QString& words, int pixels, bool bold, Rgb colour)
{
    const plat::HDC dc = plat::CreateSurfaceDC(&surface);
    const plat::HFONT font = plat::CreateFont(-pixels, 0, 0, 0, bold ? plat::FW_BOLD : plat::FW_NORMAL, 0, 0, 0, plat::DEFAULT_CHARSET, 0, 0, 0, 0,
                                              QStringLiteral("Verdana"));
    const plat::HGDIOBJ old = plat::SelectObject(dc, font);
    plat::SetBkMode(dc, plat::TRANSPARENT);
    plat::SetTextColor(dc, plat::RGB(int(colour >> 16) & 0xFF, int(colour >> 8) & 0xFF, int(colour) & 0xFF));
    plat::TextOut(dc, x, y, words);
    // The old font goes back in first, so that the new one is no longer selected when it is
    // deleted.
    plat::SelectObject(dc, old);
    plat::DeleteObject(font);
    plat::DeleteDC(dc);
    // Covers the whole surface, not just the text, so transparency present before the call is lost
    // too.
    for (int row = 0; row < surface.height(); ++row)
        for (int col = 0; col < surface.width(); ++col)
            surface.row(row)[col] |= 0xFF000000u;
}

void Canvas::hline(int x1, int x2, int y, Rgb color)
{
    // Both ends are drawn; with x1 greater than x2 nothing is.
    for (int x = x1; x <= x2; ++x)
        set(x, y, color);
}

void Canvas::vline(int x, int y1, int y2, Rgb color)
{
    for (int y = y1; y <= y2; ++y)
        set(x, y, color);
}

void Canvas::fill(int x1, int y1, int x2, int y2, Rgb color)
{
    for (int y = y1; y <= y2; ++y)
        hline(x1, x2, y, color);
}

void Canvas::outline(int x1, int y1, int x2, int y2, Rgb color)
{
    hline(x1, x2, y1, color);
    hline(x1, x2, y2, color);
    vline(x1, y1, y2, color);
    vline(x2, y1, y2, color);
}

void Canvas::roundedBox(int x1, int y1, int x2, int y2, Rgb border, Rgb top, Rgb middle)
{
    const int mid = (y1 + y2) / 2;
    for (int y = y1 + 1; y < y2; ++y) {
        // For y1 = 6 and y2 = 26, mid is 16: t runs from 0 at row 7 to 1 at row 16, then falls to
        // 0.5 at row 25, halfway back to top. std::max keeps very low boxes from dividing by zero.
        const double t = y <= mid ? double(y - y1 - 1) / std::max(1, mid - y1 - 1) : 1.0 - 0.5 * double(y - mid) / std::max(1, y2 - 1 - mid);
        hline(x1 + 1, x2 - 1, y, mix(top, middle, t));
    }
    // The border runs stop one pixel short at both ends, so the four corners keep what the canvas
    // already showed.
    hline(x1 + 1, x2 - 1, y1, border);
    hline(x1 + 1, x2 - 1, y2, border);
    vline(x1, y1 + 1, y2 - 1, border);
    vline(x2, y1 + 1, y2 - 1, border);
}

void Canvas::columns(int x1, int x2, const std::vector<Rgb>& column)
{
    for (int y = 0; y < static_cast<int>(column.size()); ++y)
        hline(x1, x2, y, column[static_cast<size_t>(y)]);
}

Rgb mix(Rgb a, Rgb b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    Rgb out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= static_cast<Rgb>(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

std::vector<Rgb> keyedColumn(int rows, const std::vector<std::pair<int, Rgb>>& keys)
{
    // Rows before the first key keep its colour, and without keys the column is black. Key rows
    // must not be negative, as they index the column.
    std::vector<Rgb> column(static_cast<size_t>(std::max(rows, 0)), keys.empty() ? 0 : keys.front().second);
    for (size_t k = 0; k + 1 < keys.size(); ++k) {
        const auto [r1, c1] = keys[k];
        const auto [r2, c2] = keys[k + 1];
        // Keys (1, 0xE3E7EC) and (8, 0xD8E1EC) give row 4 t = 3/7, so red goes from 227 to 222.
        // Two keys on one row make a hard step where the later wins, without a division by zero.
        for (int y = r1; y <= r2 && y < rows; ++y)
            column[static_cast<size_t>(y)] = r2 == r1 ? c2 : mix(c1, c2, double(y - r1) / double(r2 - r1));
    }
    return column;
}

plat::Surface shadedPicture(int size, const Shader& shade)
{
    plat::Surface picture(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double a = 0, r = 0, g = 0, b = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    // Samples sit at the centres of the sixteen sub-squares, at offsets 0.125,
                    // 0.375, 0.625 and 0.875. Colours are weighted by alpha, so clear samples add
                    // none.
                    const uint32_t c = shade(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
                    const double alpha = (c >> 24) / 255.0;
                    a += alpha;
                    r += alpha * ((c >> 16) & 0xFF);
                    g += alpha * ((c >> 8) & 0xFF);
                    b += alpha * (c & 0xFF);
                }
            // Premultiplied BGRA.
            const auto channel = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v / 16, 0.0, 255.0))); };
            // a sums fractions up to 1 and needs the factor 255; the colour sums already have that
            // scale. Eight opaque red samples of sixteen give 127.5, rounded to 128, for both
            // alpha and red.
            picture.setPixel(x, y, channel(a * 255) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b));
        }
    return picture;
}

} // namespace vellumark::artwork
