// Lines, outlines and filled shapes with the DC's pen and brush.
#include <algorithm>
#include <cmath>

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/SystemColors.h"
#include "platform/runtime/FastPaths.h"

namespace plat {

using namespace gdi;

namespace {

// One pixel through the clip area with the paint's raster operation.
void plot(Dc& dc, int x, int y, const Paint& paint)
{
    if (paint.none || !dc.target || !dc.drawable().contains(x, y))
        return;
    uint32_t p;
    // A false result means the paint has nothing for this pixel, which then stays as it was.
    if (!paintAt(paint, x, y, p))
        return;
    Bitmap& t = *dc.target;
    // Clipping and the paint work in device coordinates; the bitmap has its own, reached through
    // tx and ty.
    const int tx = dc.tx(x), ty = dc.ty(y);
    const uint32_t d = t.getPixel(tx, ty);
    t.setPixel(tx, ty, applyRop2(paint.rop2, p, d));
}

// On/off runs of the styled cosmetic pens, in pixels.
const std::vector<int>* dashPattern(int style)
{
    // Runs alternate on and off, starting with on. The lists have even lengths, so a pattern ends
    // on a gap and wraps cleanly into its first run.
    static const std::vector<int> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3}, alternate{1, 1};
    switch (style) {
    case PS_DASH:
        return &dash;
    case PS_DOT:
        return &dot;
    case PS_DASHDOT:
        return &dashDot;
    case PS_DASHDOTDOT:
        return &dashDotDot;
    case PS_ALTERNATE:
        return &alternate;
    // Other styles have no pattern, which strokePolyline takes as an unbroken line.
    default:
        return nullptr;
    }
}

// Finds the run that pixel number `counter` falls in; even runs are on. With {18, 6}, counter 20
// passes the first run with 2 left over and lands in the gap, while 24 wraps to 0 and is on.
bool patternOn(const std::vector<int>& pattern, int counter)
{
    int total = 0;
    for (int n : pattern)
        total += n;
    int pos = counter % total;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pos < pattern[i])
            return i % 2 == 0;
        pos -= pattern[i];
    }
    return true;
}

// The pixels of a one-pixel line from a to b, b left out. Ties between two
// pixels of the minor axis go away from the start.
template <typename F>
void linePixels(POINT a, POINT b, F&& f)
{
    // Differences are taken in 64 bits, as two int coordinates can be further apart than an int
    // holds.
    const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    // A line of no length has no pixels, since b is left out. The upper limit bounds the loop and
    // keeps the product 2 * i * d well within 64 bits.
    if (n == 0 || n > (int64_t(1) << 24))
        return;
    for (int64_t i = 0; i < n; ++i) {
        // Round i*d/n to the nearest, halves away from zero.
        auto step = [&](int64_t d) {
            // Integer division truncates towards zero, so negative values are rounded by magnitude
            // and given their sign back. From (0,0) to (4,2), y takes the values 0, 1, 1, 2: the
            // halves 0.5 and 1.5 go up to 1 and 2.
            const int64_t num = 2 * i * d;
            return num >= 0 ? (num + n) / (2 * n) : -((-num + n) / (2 * n));
        };
        f(static_cast<int>(a.x + step(dx)), static_cast<int>(a.y + step(dy)));
    }
}

// The row span of a thick segment with round ends (pen width w, centred on
// the segment through integer coordinates), sampled at pixel centres, cut
// to the columns [minX, maxX).
bool capsuleRow(double ax, double ay, double bx, double by, double r, int y, int minX, int maxX, int& x0, int& x1)
{
    // Settles ties when an edge falls exactly on pixel centres. A horizontal pen of width 3 at y =
    // 0 reaches from -1.5 to 1.5, touching the centres of rows -2 and 1; the small shift drops row
    // -2 and keeps row 1, so three rows are drawn and not four. The same shift in x does this for
    // columns.
    constexpr double eps = 1e-7;
    const double yc = y + 0.5 - eps;
    double lo = 1e300, hi = -1e300;
    // Widens [lo, hi] by the stretch of the sample line inside the round end at (cx, cy), or
    // leaves it alone when the line misses that end.
    auto disc = [&](double cx, double cy) {
        const double dy = yc - cy;
        if (std::fabs(dy) > r)
            return;
        const double half = std::sqrt(r * r - dy * dy);
        lo = std::min(lo, cx - half);
        hi = std::max(hi, cx + half);
    };
    disc(ax, ay);
    disc(bx, by);
    const double dx = bx - ax, dy = by - ay;
    const double len = std::hypot(dx, dy);
    // A segment of no length has no direction to divide by, and the discs alone give a dot.
    if (len > 0) {
        // |n.(P-A)| <= r and 0 <= d.(P-A) <= len^2, each linear in x.
        double a = -1e300, b = 1e300;
        // Narrows [a, b] to the x that satisfy one more condition.
        auto clampLinear = [&](double coef, double constant, double min, double max) {
            // min <= coef*x + constant <= max
            if (std::fabs(coef) < 1e-12) {
                if (constant < min || constant > max) {
                    // Marks the range empty. Later calls can raise a or lower b but not the
                    // reverse, so it stays empty.
                    a = 1;
                    b = 0;
                }
                return;
            }
            // A negative coefficient turns the two bounds round, hence the swap.
            double u = (min - constant) / coef, v = (max - constant) / coef;
            if (u > v)
                std::swap(u, v);
            a = std::max(a, u);
            b = std::min(b, v);
        };
        // (nx, ny) is the unit normal, so the first condition limits the distance from the line to
        // r. The second keeps the point between the two ends, square to the segment.
        const double nx = -dy / len, ny = dx / len;
        clampLinear(nx, ny * (yc - ay) - nx * ax, -r, r);
        clampLinear(dx, dy * (yc - ay) - dx * ax, 0, len * len);
        if (a <= b) {
            // Two discs and the body between them form a convex shape, so a row cuts it in a
            // single run and the outermost ends describe it fully.
            lo = std::min(lo, a);
            hi = std::max(hi, b);
        }
    }
    if (lo > hi)
        return false;
    // Held to the wanted columns before the conversion, so far-away ends
    // never overflow.
    const double first = std::clamp(std::ceil(lo - 0.5 + eps), double(minX), double(maxX));
    // The + 1 turns the last covered pixel into an end that lies outside.
    const double last = std::clamp(std::floor(hi - 0.5 + eps) + 1, double(minX), double(maxX));
    x0 = static_cast<int>(first);
    x1 = static_cast<int>(last);
    return x1 > x0;
}

// The pixels a wide pen covers along the polyline, only inside `box`: the
// band of a line is built for the rows and columns the target has, however
// long the line or wide the pen.
Region thickPolyline(const std::vector<POINT>& pts, int width, const RECT& box)
{
    const double r = width / 2.0;
    Region all;
    if (box.isEmpty())
        return all;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const POINT a = pts[i], b = pts[i + 1];
        // Worked out in doubles, so a wide pen near the end of the int range cannot overflow. One
        // spare row on either side absorbs rounding; capsuleRow rejects it if it is not covered.
        const double top = std::max(std::floor(std::min(a.y, b.y) - r) - 1, double(box.top));
        const double bottom = std::min(std::ceil(std::max(a.y, b.y) + r) + 1, double(box.bottom) - 1);
        if (top > bottom)
            continue;
        Region::RowBuilder rows;
        for (int y = static_cast<int>(top); y <= static_cast<int>(bottom); ++y) {
            int x0, x1;
            if (capsuleRow(a.x, a.y, b.x, b.y, r, y, box.left, box.right, x0, x1))
                rows.addRow(y, {{x0, x1}});
        }
        // Segments overlap at their joints. As a union, such a pixel occurs once, so the raster
        // operation is not applied to it twice.
        all = Region::combine(all, rows.finish(), RegionOp::Or);
    }
    return all;
}

// The pixels [x0, x1) x [y0, y1) (device coordinates) that are drawable,
// set with the paint as plot sets each: a horizontal or vertical segment of
// a plain pen without a pixel-by-pixel test of the clip.
void plotBox(Dc& dc, int64_t x0, int64_t y0, int64_t x1, int64_t y1, const Paint& paint)
{
    // Unlike plot, this does not test paint.none; strokePolyline has already returned for such a
    // pen.
    if (!dc.target)
        return;
    Bitmap& t = *dc.target;
    // Rows can be filled outright where neither the old pixel nor the position affects the result:
    // a 32-bit target, no brush and plain copying.
    const bool direct = t.bpp() == 32 && !paint.brush && paint.rop2 == R2_COPYPEN;
    // R2_COPYPEN ignores the destination, so 0 serves for it and one value suits the whole box.
    const uint32_t solid = applyRop2(R2_COPYPEN, paint.pixel, 0);
    for (const auto& band : dc.drawable().bands()) {
        if (band.bottom <= y0)
            continue;
        if (band.top >= y1)
            break;
        // Callers may pass an edge one past the int range, so the limits are compared in 64 bits
        // and narrowed after being held to the band.
        const int top = static_cast<int>(std::max<int64_t>(band.top, y0)), bottom = static_cast<int>(std::min<int64_t>(band.bottom, y1));
        for (const auto& span : band.spans) {
            const int left = static_cast<int>(std::max<int64_t>(span.left, x0)), right = static_cast<int>(std::min<int64_t>(span.right, x1));
            if (left >= right)
                continue;
            for (int y = top; y < bottom; ++y) {
                const int ty = dc.ty(y);
                if (direct) {
                    std::fill(t.row32(ty) + dc.tx(left), t.row32(ty) + dc.tx(right), solid);
                    continue;
                }
                for (int x = left; x < right; ++x) {
                    uint32_t p;
                    if (!paintAt(paint, x, y, p))
                        continue;
                    const int tx = dc.tx(x);
                    t.setPixel(tx, ty, applyRop2(paint.rop2, p, t.getPixel(tx, ty)));
                }
            }
        }
    }
}

// Draws a polyline (device points) with the DC's pen. Styled pens keep
// their pattern running from one segment to the next.
void strokePolyline(Dc& dc, const std::vector<POINT>& pts)
{
    const Pen* pen = dc.s.penObj.get();
    Paint on = penPaint(dc);
    if (on.none || pts.size() < 2)
        return;
    // Wide pens that are not `ext` are filled as one solid region; dash patterns play no part.
    if (pen->width > 1 && !pen->ext) {
        fillRegion(dc, thickPolyline(pts, pen->width, dc.drawable().bounds()), on);
        return;
    }
    const std::vector<int>* pattern = pen->width == 1 || pen->ext ? dashPattern(pen->style) : nullptr;
    Paint off = colorPaint(dc.s.bkColor, dc.s.rop2);
    // The background colour is converted to the target's pixel form once here, not for each gap
    // pixel.
    off.pixel = targetPixel(dc, dc.s.bkColor);
    // In the OPAQUE mode gaps are painted in the background colour; otherwise they show what was
    // there.
    const bool drawGaps = dc.s.bkMode == OPAQUE;
    // Lives outside the segment loop, so the pattern carries on round corners. As segments leave
    // out their end, a shared vertex is counted and drawn once.
    int counter = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const POINT a = pts[i], b = pts[i + 1];
        // Patterned pens are kept out because they need a count for each pixel. The box must match
        // linePixels, which keeps the start and drops the end: going left from x = 5 to x = 2
        // covers [3, 6).
        if (!pattern && fastPaths() && (a.x == b.x || a.y == b.y)) {
            // A plain pen along a row or a column (grid lines, borders,
            // gradient lines): the pixels from a up to b, b left out.
            const int64_t ax = a.x, ay = a.y, bx = b.x, by = b.y;
            if (ay == by && ax != bx)
                plotBox(dc, ax < bx ? ax : bx + 1, ay, ax < bx ? bx : ax + 1, ay + 1, on);
            else if (ax == bx && ay != by)
                plotBox(dc, ax, ay < by ? ay : by + 1, ax + 1, ay < by ? by : ay + 1, on);
            continue;
        }
        linePixels(pts[i], pts[i + 1], [&](int x, int y) {
            if (!pattern || patternOn(*pattern, counter))
                plot(dc, x, y, on);
            else if (drawGaps)
                plot(dc, x, y, off);
            // Counts clipped pixels too, since plot does the clipping. The dashes therefore stay
            // in place when part of the line is hidden.
            ++counter;
        });
    }
}

std::vector<POINT> toDevice(const Dc& dc, const POINT* points, int count)
{
    std::vector<POINT> out;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out.push_back(dc.toDevice(points[i].x, points[i].y));
    return out;
}

// Puts the corners in order, so a box given from right to left or bottom to top covers the same
// pixels.
RECT normalized(RECT r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

// Outline ring and interior of a shape drawn with pen and brush: `shape`
// gives the region of a box (and corner sizes).
template <typename Shape>
bool drawClosedShape(HDC h, RECT logical, Shape&& shape)
{
    auto dc = findDc(h);
    if (!dc)
        return false;
    // Ordered before any inset: adding the pen width to a reversed left edge would grow the shape
    // instead of shrinking it.
    RECT r = normalized(dc->toDevice(logical));
    const Pen* pen = dc->s.penObj.get();
    Paint fill = brushPaint(*dc, 0);
    Paint stroke = penPaint(*dc);
    if (stroke.none) {
        // Without a pen the shape is one pixel smaller to the right and bottom.
        fillRegion(*dc, shape(clampedRect(r.left, r.top, int64_t(r.right) - 1, int64_t(r.bottom) - 1), 0), fill);
        return true;
    }
    // A pen of width 0 still draws an outline one pixel wide.
    const int64_t w = std::max(1, pen->width);
    Region outer = shape(r, 0);
    // Each side moves in by w, so width and height lose 2 * w, and the corner size is reduced by
    // the same amount. For a box from 0 to 10 and w = 2 the inside runs from 2 to 8.
    Region inner = shape(clampedRect(r.left + w, r.top + w, r.right - w, r.bottom - w), 2 * w);
    fillRegion(*dc, inner, fill);
    // The ring is the outer shape without the inner one. Fill and stroke share no pixel, so a
    // raster operation that mixes with the destination acts once per pixel.
    fillRegion(*dc, Region::combine(outer, inner, RegionOp::Diff), stroke);
    return true;
}

} // namespace

bool LineTo(HDC h, int x, int y)
{
    auto dc = findDc(h);
    if (!dc)
        return false;
    std::vector<POINT> pts{dc->toDevice(dc->s.position.x, dc->s.position.y), dc->toDevice(x, y)};
    strokePolyline(*dc, pts);
    // Kept in logical coordinates, so the next line starts correctly even if the mapping changes.
    // It moves even when the pen draws nothing.
    dc->s.position = {x, y};
    return true;
}

// Draws between the given points alone and neither reads nor moves the current position, which is
// why it needs two points where PolylineTo needs one.
bool Polyline(HDC h, const POINT* points, int count)
{
    auto dc = findDc(h);
    if (!dc || !points || count < 2)
        return false;
    strokePolyline(*dc, toDevice(*dc, points, count));
    return true;
}

bool PolylineTo(HDC h, const POINT* points, int count)
{
    auto dc = findDc(h);
    if (!dc || !points || count < 1)
        return false;
    // The current position becomes the first vertex, so a single point already makes a line.
    std::vector<POINT> pts{dc->toDevice(dc->s.position.x, dc->s.position.y)};
    for (int i = 0; i < count; ++i)
        pts.push_back(dc->toDevice(points[i].x, points[i].y));
    strokePolyline(*dc, pts);
    // The next connected line continues from the last point given.
    dc->s.position = points[count - 1];
    return true;
}

bool PolyPolygon(HDC h, const POINT* points, const int* counts, int polygons)
{
    auto dc = findDc(h);
    if (!dc || !points || !counts || polygons < 1)
        return false;
    std::vector<int> c(counts, counts + polygons);
    int64_t total = 0;
    for (int n : c) {
        // All counts are checked before anything is drawn, so one short polygon leaves the target
        // untouched.
        if (n < 2)
            return false;
        total += n;
    }
    std::vector<POINT> pts = toDevice(*dc, points, static_cast<int>(total));
    // The polygons are filled as one region, so where they overlap the DC's fill mode decides, not
    // the order of drawing. Outlines come afterwards and lie on top.
    fillRegion(*dc, Region::fromPolyPolygon(pts, c, static_cast<PolyFillMode>(dc->s.polyFillMode)), brushPaint(*dc, 0));
    size_t at = 0;
    for (int n : c) {
        std::vector<POINT> ring(pts.begin() + static_cast<ptrdiff_t>(at), pts.begin() + static_cast<ptrdiff_t>(at + n));
        // The first vertex is repeated to close the ring. As the last point of a one-pixel line is
        // left out, it is not drawn twice.
        ring.push_back(ring.front());
        // Each ring has its own call, so a dash pattern starts afresh with each polygon.
        strokePolyline(*dc, ring);
        at += static_cast<size_t>(n);
    }
    return true;
}

bool Polygon(HDC h, const POINT* points, int count)
{
    return PolyPolygon(h, points, &count, 1);
}

bool Rectangle(HDC h, int left, int top, int right, int bottom)
{
    auto dc = findDc(h);
    if (!dc)
        return false;
    RECT r = normalized(dc->toDevice(RECT{left, top, right, bottom}));
    Paint stroke = penPaint(*dc);
    Paint fill = brushPaint(*dc, 0);
    if (stroke.none) {
        fillRect(*dc, clampedRect(r.left, r.top, int64_t(r.right) - 1, int64_t(r.bottom) - 1), fill);
        return true;
    }
    const Pen* pen = dc->s.penObj.get();
    int64_t inset = 0;
    // Moves the pen's centre line inwards so that the stroke stays in the box. With width 5 and a
    // box from 0 to 20, the line runs from 2 to 17 and the pen covers columns 0 to 19.
    if (pen->style == PS_INSIDEFRAME && pen->width > 1)
        inset = pen->width / 2;
    const int l = clampToInt(r.left + inset), t = clampToInt(r.top + inset);
    // Right and bottom lie outside the box, so the outline runs through the pixel before them.
    const int rr = clampToInt(int64_t(r.right) - 1 - inset), b = clampToInt(int64_t(r.bottom) - 1 - inset);
    // The fill lies strictly between the outline's centre lines, so a one-pixel pen does not
    // overlap it. A wider pen is drawn afterwards and covers its border.
    fillRect(*dc, clampedRect(int64_t(l) + 1, int64_t(t) + 1, rr, b), fill);
    // Going round such a box with strokePolyline would pass the same pixels down and up again, and
    // for a single pixel would draw nothing.
    if ((rr <= l || b <= t) && pen->width <= 1) {
        // One pixel wide or high: the outline is the whole rectangle.
        fillRect(*dc, clampedRect(l, t, int64_t(rr) + 1, int64_t(b) + 1), stroke);
        return true;
    }
    // One continuous path, so dashes run on round the corners and each corner pixel of a thin pen
    // is drawn once.
    strokePolyline(*dc, {{l, t}, {rr, t}, {rr, b}, {l, b}, {l, t}});
    return true;
}

bool Ellipse(HDC h, int left, int top, int right, int bottom)
{
    // The shrink amount is unused: the ellipse follows from the box, which has already been
    // reduced.
    return drawClosedShape(h, {left, top, right, bottom}, [](RECT box, int64_t) { return Region::fromEllipse(box); });
}

bool RoundRect(HDC h, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    return drawClosedShape(h, {left, top, right, bottom}, [&](RECT box, int64_t shrink) {
        // A negative corner size counts by its magnitude. Shrinking stops at 0: a corner of 6
        // inside a pen of width 4 would come to -2 and becomes 0.
        auto corner = [&](int size) { return clampToInt(std::max<int64_t>(0, std::llabs(size) - shrink)); };
        return Region::fromRoundRect(box, corner(cornerWidth), corner(cornerHeight));
    });
}

int FillRect(HDC h, const RECT* r, HBRUSH brush)
{
    auto dc = findDc(h);
    if (!dc || !r || !brush)
        return 0;
    Paint p = brushPaint(*dc, brush);
    // The brush replaces the pixels, whatever raster operation the paint came with.
    p.rop2 = R2_COPYPEN;
    fillRect(*dc, normalized(dc->toDevice(*r)), p);
    return 1;
}

int FrameRect(HDC h, const RECT* r, HBRUSH brush)
{
    auto dc = findDc(h);
    if (!dc || !r || !brush)
        return 0;
    RECT d = dc->toDevice(*r);
    // Nothing to frame still counts as success, unlike a missing DC, rectangle or brush.
    if (d.isEmpty())
        return 1;
    Paint p = brushPaint(*dc, brush);
    p.rop2 = R2_COPYPEN;
    fillRegion(*dc, Region::combine(Region::fromRect(d), Region::fromRect(d.left + 1, d.top + 1, d.right - 1, d.bottom - 1), RegionOp::Diff), p);
    return 1;
}

bool InvertRect(HDC h, const RECT* r)
{
    auto dc = findDc(h);
    if (!dc || !r)
        return false;
    // R2_NOT looks at the destination alone, so the colour passed does not matter.
    fillRect(*dc, normalized(dc->toDevice(*r)), colorPaint(0, R2_NOT));
    return true;
}

bool DrawFocusRect(HDC h, const RECT* r)
{
    auto dc = findDc(h);
    if (!dc || !r || !dc->target)
        return false;
    RECT d = dc->toDevice(*r);
    if (d.isEmpty())
        return true;
    // A one-pixel border of alternate dots, XORed with a checkerboard of the
    // background colour (on even cells) and the text colour (odd cells), so
    // drawing it again restores the pixels.
    const Region border = Region::combine(Region::combine(Region::fromRect(d), Region::fromRect(d.left + 1, d.top + 1, d.right - 1, d.bottom - 1), RegionOp::Diff),
                                          dc->drawable(), RegionOp::And);
    // Converted once up front, as the loop below needs one or the other for each border pixel.
    const uint32_t even = targetPixel(*dc, dc->s.bkColor), odd = targetPixel(*dc, dc->s.textColor);
    Bitmap& t = *dc->target;
    for (const auto& band : border.bands())
        for (int y = band.top; y < band.bottom; ++y)
            for (const auto& s : band.spans)
                for (int x = s.left; x < s.right; ++x) {
                    const int tx = dc->tx(x), ty = dc->ty(y);
                    // The parity comes from device coordinates, not from the rectangle's corner,
                    // so the dots of different rectangles fall on the same grid. The mask keeps
                    // the low 24 bits.
                    t.setPixel(tx, ty, (t.getPixel(tx, ty) ^ (((x + y) & 1) ? odd : even)) & 0xFFFFFF);
                }
    return true;
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF color)
{
    auto dc = findDc(h);
    if (!dc || !dc->target)
        return CLR_INVALID;
    POINT p = dc->toDevice(x, y);
    // A clipped pixel is not written and reports CLR_INVALID, which SetPixelV turns into false.
    if (!dc->drawable().contains(p.x, p.y))
        return CLR_INVALID;
    const uint32_t px = targetPixel(*dc, color);
    dc->target->setPixel(dc->tx(p.x), dc->ty(p.y), px & 0xFFFFFF);
    // The result is derived from the converted pixel, not from `color`, so it tells the colour as
    // the target represents it.
    return pixelToColor(px);
}

bool SetPixelV(HDC h, int x, int y, COLORREF color)
{
    return SetPixel(h, x, y, color) != CLR_INVALID;
}

COLORREF GetPixel(HDC h, int x, int y)
{
    auto dc = findDc(h);
    if (!dc || !dc->target)
        return CLR_INVALID;
    POINT p = dc->toDevice(x, y);
    // Reading obeys the clip area too: a pixel outside it gives CLR_INVALID even if the bitmap
    // holds it.
    if (!dc->drawable().contains(p.x, p.y))
        return CLR_INVALID;
    return pixelToColor(dc->target->getPixel(dc->tx(p.x), dc->ty(p.y)));
}

bool PatBlt(HDC h, int x, int y, int width, int height, uint32_t rop)
{
    auto dc = findDc(h);
    if (!dc)
        return false;
    const RECT r = dc->deviceBox(x, y, width, height);
    Paint p;
    // The brush is fetched just for operations that use it, so the others work even when the DC's
    // brush paints nothing.
    if (ropUsesPattern(rop)) {
        p = brushPaint(*dc, 0);
        // An operation that needs a pattern but has no brush to supply it draws nothing and still
        // succeeds.
        if (p.none)
            return true;
    }
    p.rop3 = rop | 0x01000000; // never 0, even for BLACKNESS
    fillRect(*dc, r, p);
    return true;
}

// ---- regions drawn (logical coordinates) ----

namespace {

Region logicalRegion(const Dc& dc, HRGN rgn, bool& ok)
{
    auto r = find<RegionObject>(rgn);
    ok = r != nullptr;
    if (!r)
        return {};
    // Works on a copy, so the region object behind the handle stays where it was.
    Region out = r->region;
    // The region is moved to where the logical origin lands on the device; its size is not scaled.
    POINT o = dc.toDevice(0, 0);
    out.offset(o.x, o.y);
    return out;
}

// Fills the region with the paint `paintOf` makes for the DC.
template <class PaintOf>
bool fillLogicalRegion(HDC h, HRGN rgn, PaintOf paintOf)
{
    auto dc = findDc(h);
    if (!dc)
        return false;
    bool ok = false;
    const Region area = logicalRegion(*dc, rgn, ok);
    // paintOf runs after the handle has proved to be a region, and a bad handle draws nothing and
    // returns false.
    if (ok)
        fillRegion(*dc, area, paintOf(*dc));
    return ok;
}

} // namespace

bool FillRgn(HDC h, HRGN rgn, HBRUSH brush)
{
    if (!brush)
        return false;
    return fillLogicalRegion(h, rgn, [brush](Dc& dc) {
        Paint p = brushPaint(dc, brush);
        p.rop2 = R2_COPYPEN;
        return p;
    });
}

bool PaintRgn(HDC h, HRGN rgn)
{
    // Unlike FillRgn, this keeps the raster operation brushPaint chose.
    return fillLogicalRegion(h, rgn, [](Dc& dc) { return brushPaint(dc, 0); });
}

bool InvertRgn(HDC h, HRGN rgn)
{
    return fillLogicalRegion(h, rgn, [](Dc&) { return colorPaint(0, R2_NOT); });
}

bool FrameRgn(HDC h, HRGN rgn, HBRUSH brush, int width, int height)
{
    auto dc = findDc(h);
    bool ok = false;
    if (!dc || !brush || width < 1 || height < 1)
        return false;
    Region area = logicalRegion(*dc, rgn, ok);
    if (!ok)
        return false;
    // The inside: pixels whose neighbours `width` across and `height` down
    // are all in the region.
    Region inner = area;
    for (POINT d : {POINT{width, 0}, POINT{-width, 0}, POINT{0, height}, POINT{0, -height}}) {
        // Starts from the whole area again, not from the last result, so the four shifts do not
        // add up. For columns 0 to 10 and width 2 the shifts give [2, 12) and [-2, 8), whose
        // overlap [2, 8) leaves a frame two pixels wide on either side.
        Region moved = area;
        moved.offset(d.x, d.y);
        inner = Region::combine(inner, moved, RegionOp::And);
    }
    Paint p = brushPaint(*dc, brush);
    p.rop2 = R2_COPYPEN;
    fillRegion(*dc, Region::combine(area, inner, RegionOp::Diff), p);
    return true;
}

// ---- edges ----

bool DrawEdge(HDC h, RECT* r, unsigned edge, unsigned flags)
{
    auto dc = findDc(h);
    if (!dc || !r)
        return false;
    // A working copy that shrinks ring by ring; the caller's rectangle changes only under
    // BF_ADJUST.
    RECT rc = *r;
    auto line = [&](int x0, int y0, int x1, int y1, COLORREF c) {
        fillRect(*dc, normalized(dc->toDevice(RECT{x0, y0, x1, y1})), colorPaint(c));
    };
    // Outer ring first, then the inner one a pixel further in.
    struct Ring {
        unsigned raised, sunken;
        int topLeftRaised, bottomRightRaised, topLeftSunken, bottomRightSunken;
    };
    const Ring rings[2] = {
        {BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_3DSHADOW, COLOR_3DHILIGHT},
        {BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_3DHILIGHT, COLOR_3DSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
    };
    for (const Ring& ring : rings) {
        int tl, br;
        // Raised is tested first, so it wins if the bits for both are set.
        if (edge & ring.raised) {
            tl = ring.topLeftRaised;
            br = ring.bottomRightRaised;
        } else if (edge & ring.sunken) {
            tl = ring.topLeftSunken;
            br = ring.bottomRightSunken;
        } else {
            // A ring that was not asked for takes no space, so an inner ring on its own sits at
            // the rectangle's border.
            continue;
        }
        if (flags & (BF_FLAT | BF_MONO)) {
            // One colour for all four sides; BF_MONO takes precedence when both flags are set.
            tl = br = (flags & BF_MONO) ? COLOR_WINDOWFRAME : COLOR_3DSHADOW;
        }
        if (rc.isEmpty())
            break;
        // Bottom and right are drawn at full length, and top and left stop one short of them. The
        // top right and bottom left corners thus belong to the bottom-right colour.
        if (flags & BF_BOTTOM)
            line(rc.left, rc.bottom - 1, rc.right, rc.bottom, GetSysColor(br));
        if (flags & BF_RIGHT)
            line(rc.right - 1, rc.top, rc.right, rc.bottom, GetSysColor(br));
        if (flags & BF_TOP)
            line(rc.left, rc.top, rc.right - ((flags & BF_RIGHT) ? 1 : 0), rc.top + 1, GetSysColor(tl));
        if (flags & BF_LEFT)
            line(rc.left, rc.top, rc.left + 1, rc.bottom - ((flags & BF_BOTTOM) ? 1 : 0), GetSysColor(tl));
        // Only sides that were drawn move in, so where a side is left out the next ring and the
        // middle reach the rectangle's own edge.
        if (flags & BF_LEFT)
            rc.left++;
        if (flags & BF_TOP)
            rc.top++;
        if (flags & BF_RIGHT)
            rc.right--;
        if (flags & BF_BOTTOM)
            rc.bottom--;
    }
    if ((flags & BF_MIDDLE) && !rc.isEmpty())
        line(rc.left, rc.top, rc.right, rc.bottom, GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE));
    // Hands back the area left inside the rings, for the caller to place its content in.
    if (flags & BF_ADJUST)
        *r = rc;
    return true;
}

} // namespace plat
