/*
 * Builds, combines and queries pixel sets held as bands of x-spans. The shape builders sample one
 * pixel row at a time and hand its spans to a RowBuilder, which tidies them with normalizeSpans
 * and stacks them through appendBand. combine cuts two regions into strips at the band edges of
 * both and lets combineSpans do the same along x, with applyOp deciding one cell at a time. The
 * stored form has one shape per pixel set (sorted, disjoint, neighbours with equal content
 * joined), and equality, kind and the binary searches in rowSpans and contains depend on it, so
 * code that edits bands must restore it, as offset does.
 */
#include "platform/gdi/Region.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plat {

namespace {

// Shapes taller than this give an empty region rather than exhausting memory.
constexpr int64_t kMaxShapeRows = 1 << 20;

// Saturates instead of wrapping: 2147483647 + 5, summed in 64 bits by the caller, comes back as
// 2147483647.
int32_t clampCoord(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Tells whether a cell belongs to the result, from its membership in the two sides. No operation
// turns two false inputs into true, so space outside both sides can be skipped by the sweeps.
bool applyOp(RegionOp op, bool inA, bool inB)
{
    switch (op) {
    case RegionOp::And:
        return inA && inB;
    case RegionOp::Or:
        return inA || inB;
    case RegionOp::Xor:
        return inA != inB;
    case RegionOp::Diff:
        return inA && !inB;
    case RegionOp::Copy:
        return inA;
    }
    // A value outside the enumerators selects no pixels.
    return false;
}

// Cuts the x axis at the edges of both lists and keeps the cells applyOp accepts. For a = {0, 10},
// b = {4, 6} and Diff the cuts are 0, 4, 6, 10; the middle cell is refused, leaving {0, 4} and {6,
// 10}. Both lists must be sorted and disjoint.
std::vector<Region::Span> combineSpans(const std::vector<Region::Span>& a, const std::vector<Region::Span>& b, RegionOp op)
{
    std::vector<Region::Span> out;
    if (a.empty() && b.empty())
        return out;
    // A side with no spans leaves the other as it is, or nothing.
    if (a.empty() || b.empty()) {
        if (applyOp(op, !a.empty(), !b.empty()))
            out = a.empty() ? b : a;
        return out;
    }
    // Each side's edges rise already (spans sorted and disjoint): merged,
    // not sorted.
    std::vector<int32_t> xs;
    xs.reserve(2 * (a.size() + b.size()));
    // Reads a span list as one flat rising list of edges: even k is the left of span k / 2, odd k
    // its right.
    const auto edge = [](const std::vector<Region::Span>& spans, size_t k) { return k % 2 ? spans[k / 2].right : spans[k / 2].left; };
    // Equal edges are stored once, so no cell between neighbours in xs has zero width.
    const auto add = [&](int32_t x) {
        if (xs.empty() || xs.back() != x)
            xs.push_back(x);
    };
    size_t ka = 0, kb = 0;
    while (ka < 2 * a.size() || kb < 2 * b.size()) {
        // The test for an exhausted b comes first, because edge(b, kb) would otherwise read past
        // its end.
        if (kb == 2 * b.size() || (ka < 2 * a.size() && edge(a, ka) <= edge(b, kb)))
            add(edge(a, ka++));
        else
            add(edge(b, kb++));
    }
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        const int32_t x0 = xs[i];
        const int32_t x1 = xs[i + 1];
        // x0 rises with each turn, so the cursors move forward and the sweep stays linear. A span
        // ending at x0 is passed over, since its right edge is outside.
        while (ia < a.size() && a[ia].right <= x0)
            ++ia;
        while (ib < b.size() && b[ib].right <= x0)
            ++ib;
        // Checking the left edge is enough: the span ends beyond x0, and its end is itself a cut,
        // so it covers the cell up to x1.
        const bool inA = ia < a.size() && a[ia].left <= x0;
        const bool inB = ib < b.size() && b[ib].left <= x0;
        if (!applyOp(op, inA, inB))
            continue;
        // Accepted cells that touch become one span: Or of {0, 5} and {5, 9} yields two cells but
        // stores {0, 9}.
        if (!out.empty() && out.back().right == x0)
            out.back().right = x1;
        else
            out.push_back({x0, x1});
    }
    return out;
}

// Adds a band below those already there; callers go from top to bottom, since the new band is
// compared with the last one alone. Spans must be normalized, or equal rows would not compare
// equal.
void appendBand(std::vector<Region::Band>& bands, int32_t top, int32_t bottom, std::vector<Region::Span> spans)
{
    // Empty rows leave a gap rather than a band, which lets bounds read spans.front() unchecked.
    if (spans.empty() || bottom <= top)
        return;
    // Row 3 and row 4 both holding {2, 8} end up as one band with top 3 and bottom 5.
    if (!bands.empty() && bands.back().bottom == top && bands.back().spans == spans) {
        bands.back().bottom = bottom;
        return;
    }
    bands.push_back({top, bottom, std::move(spans)});
}

// Leftmost pixel of row y of the ellipse in [l, r) x [t, b), or nothing when
// the row's centre line misses the ellipse. Rows and columns mirror exactly.
bool ellipseRowLeft(double l, double t, double r, double b, int y, int32_t& left)
{
    const double rx = (r - l) / 2.0;
    const double ry = (b - t) / 2.0;
    if (ry <= 0)
        return false;
    const double cx = (l + r) / 2.0;
    const double cy = (t + b) / 2.0;
    // The row's centre line in units of the vertical radius, -1 at the top and 1 at the bottom. In
    // a 4 x 4 box at the origin, row 0 gives (0.5 - 2) / 2 = -0.75, so q is 0.4375 and half about
    // 1.32.
    const double dy = (y + 0.5 - cy) / ry;
    const double q = 1.0 - dy * dy;
    if (q < 0)
        return false;
    const double half = rx * std::sqrt(q);
    // First pixel whose centre is at or right of the outline. In the same 4 x 4 box, row 0 gives
    // ceil(2 - 1.32 - 0.5) = 1.
    left = static_cast<int32_t>(std::ceil(cx - half - 0.5));
    // In doubles: boxes near the end of the range have l + r beyond int32.
    return l + r - 1 - left >= left;
}

} // namespace

// Spans may come in any order, overlapping or empty: {5, 9} {0, 3} {3, 4} becomes {0, 4} {5, 9}.
void normalizeSpans(std::vector<Region::Span>& spans)
{
    // Already sorted, disjoint and apart (rows traced left to right): as they are.
    bool normal = true;
    // The comparison between neighbours is strict, so touching spans fail it and go on to be
    // merged.
    for (size_t i = 0; i < spans.size() && normal; ++i)
        normal = spans[i].left < spans[i].right && (i == 0 || spans[i - 1].right < spans[i].left);
    if (normal)
        return;
    // Empty and inverted spans go before the sort; left in, they would end up as entries that hold
    // no pixel.
    spans.erase(std::remove_if(spans.begin(), spans.end(), [](const Region::Span& s) { return s.right <= s.left; }), spans.end());
    std::sort(spans.begin(), spans.end(), [](const Region::Span& a, const Region::Span& b) { return a.left < b.left; });
    std::vector<Region::Span> merged;
    merged.reserve(spans.size());
    for (const auto& s : spans) {
        // Using <= joins touching spans too, and the max keeps the longer end when one span lies
        // inside another: {0, 10} then {2, 5} stays {0, 10}.
        if (!merged.empty() && s.left <= merged.back().right)
            merged.back().right = std::max(merged.back().right, s.right);
        else
            merged.push_back(s);
    }
    spans = std::move(merged);
}

void Region::RowBuilder::addRow(int y, std::vector<Span> spans)
{
    normalizeSpans(spans);
    // Rows without spans stored no band, so they do not move this limit.
    if (!m_bands.empty() && y < m_bands.back().bottom)
        return; // rows must come in increasing order
    appendBand(m_bands, y, y + 1, std::move(spans));
}

Region Region::RowBuilder::finish()
{
    Region r;
    r.m_bands = std::move(m_bands);
    // A moved-from vector has unspecified contents; clearing it lets the builder start on another
    // region.
    m_bands.clear();
    return r;
}

Region Region::fromRect(const RECT& rc)
{
    Region r;
    const int32_t l = std::min(rc.left, rc.right), rt = std::max(rc.left, rc.right);
    const int32_t t = std::min(rc.top, rc.bottom), b = std::max(rc.top, rc.bottom);
    // One band with one span is already in stored form, so appendBand is not needed.
    if (l < rt && t < b)
        r.m_bands.push_back({t, b, {{l, rt}}});
    return r;
}

Region Region::fromEllipse(const RECT& box)
{
    // Corner ellipses as large as the box make the whole ellipse.
    return fromRoundRect(box, INT32_MAX, INT32_MAX);
}

Region Region::fromRoundRect(const RECT& box, int cornerWidth, int cornerHeight)
{
    // Widened to 64 bits because r - l and b - t can exceed the int32 range.
    const int64_t l = std::min(box.left, box.right), r = std::max(box.left, box.right);
    const int64_t t = std::min(box.top, box.bottom), b = std::max(box.top, box.bottom);
    if (l >= r || t >= b || b - t > kMaxShapeRows)
        return {};
    // The magnitude is taken in 64 bits, as INT32_MIN has no positive int32 counterpart. Capping
    // at the box is what makes fromEllipse's huge corners cover it exactly.
    const int64_t ew = std::min<int64_t>(std::abs(static_cast<int64_t>(cornerWidth)), r - l);
    const int64_t eh = std::min<int64_t>(std::abs(static_cast<int64_t>(cornerHeight)), b - t);
    RowBuilder rows;
    for (int64_t y = t; y < b; ++y) {
        const double yc = static_cast<double>(y) + 0.5;
        int32_t left = static_cast<int32_t>(l);
        bool any = true;
        // Rows with centres in the top eh / 2 follow the ellipse in the top left corner, those in
        // the bottom eh / 2 the one at the bottom left, and the rest keep left = l. In a box 10
        // high with eh = 4, rows 0 and 1 are top rows, 8 and 9 bottom rows.
        if (eh > 0 && yc < static_cast<double>(t) + eh / 2.0)
            any = ellipseRowLeft(static_cast<double>(l), static_cast<double>(t), static_cast<double>(l + ew), static_cast<double>(t + eh), static_cast<int>(y), left);
        else if (eh > 0 && yc > static_cast<double>(b) - eh / 2.0)
            any = ellipseRowLeft(static_cast<double>(l), static_cast<double>(b - eh), static_cast<double>(l + ew), static_cast<double>(b), static_cast<int>(y), left);
        if (!any)
            continue;
        left = std::max<int32_t>(left, static_cast<int32_t>(l));
        // In a box from 0 to 10, left = 3 gives right = 7, three columns missing on either side.
        const int32_t right = static_cast<int32_t>(l + r - left); // mirrored, outside
        if (right > left)
            rows.addRow(static_cast<int>(y), {{left, right}});
    }
    return rows.finish();
}

Region Region::fromPolygon(const std::vector<POINT>& points, PolyFillMode mode)
{
    return fromPolyPolygon(points, {static_cast<int>(points.size())}, mode);
}

// Puts the edges of all polygons in one list, then for each row sorts the points where its centre
// line crosses them and fills between neighbouring crossings as the mode says. Sharing the list
// lets one polygon cut a hole in another.
Region Region::fromPolyPolygon(const std::vector<POINT>& points, const std::vector<int>& counts, PolyFillMode mode)
{
    struct Edge {
        // Stored with y0 above y1; dir keeps the drawn direction, 1 for down and -1 for up, which
        // the winding sum needs.
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    size_t at = 0;
    for (int count : counts) {
        // Counts that ask for more points than remain give an empty region. Accepted counts never
        // take `at` past the size, so the subtraction cannot wrap.
        if (count < 0 || static_cast<size_t>(count) > points.size() - at)
            return {};
        if (count >= 2) {
            for (int i = 0; i < count; ++i) {
                const POINT& p = points[at + i];
                // The modulo joins the last vertex back to the first.
                const POINT& q = points[at + (i + 1) % count];
                // A horizontal edge crosses no centre line and would divide by zero in the slope
                // below.
                if (p.y == q.y)
                    continue;
                if (p.y < q.y)
                    edges.push_back({double(p.x), double(p.y), double(q.x), double(q.y), 1});
                else
                    edges.push_back({double(q.x), double(q.y), double(p.x), double(p.y), -1});
            }
        }
        at += static_cast<size_t>(count);
    }
    if (edges.empty())
        return {};
    double minY = edges[0].y0, maxY = edges[0].y1;
    for (const auto& e : edges) {
        minY = std::min(minY, e.y0);
        maxY = std::max(maxY, e.y1);
    }
    if (maxY - minY > kMaxShapeRows)
        return {};
    RowBuilder rows;
    struct Crossing {
        double x;
        int dir;
    };
    std::vector<Crossing> xs;
    for (int64_t y = static_cast<int64_t>(minY); y < static_cast<int64_t>(maxY); ++y) {
        const double ys = static_cast<double>(y) + 0.5;
        xs.clear();
        for (const auto& e : edges) {
            // Vertices have whole y and centre lines end in .5, so a line never passes through a
            // vertex and a closed outline is crossed an even number of times.
            if (ys < e.y0 || ys >= e.y1)
                continue;
            xs.push_back({e.x0 + (ys - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
        }
        if (xs.empty())
            continue;
        std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        std::vector<Span> spans;
        int winding = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            bool inside;
            // For two nested squares drawn the same way the running sum is 1, 2, 1, 0, so Winding
            // fills everything between the outer edges. Alternate takes gaps 0 and 2 and leaves
            // the inner square open.
            if (mode == PolyFillMode::Winding) {
                winding += xs[i].dir;
                inside = winding != 0;
            } else {
                inside = (i % 2) == 0;
            }
            if (!inside)
                continue;
            // Crossings become pixel edges by the centre rule: 1.2 and 4.0 give 1 and 4, so pixels
            // 1 to 3 are filled.
            const int64_t left = static_cast<int64_t>(std::ceil(xs[i].x - 0.5));
            const int64_t right = static_cast<int64_t>(std::ceil(xs[i + 1].x - 0.5));
            if (right > left)
                spans.push_back({clampCoord(left), clampCoord(right)});
        }
        rows.addRow(static_cast<int>(y), std::move(spans));
    }
    return rows.finish();
}

Region Region::fromRects(const std::vector<RECT>& rects)
{
    // Pairwise merging keeps long lists (regions traced from images) near n log n.
    std::vector<Region> level;
    level.reserve(rects.size());
    for (const auto& r : rects) {
        Region one = fromRect(r);
        if (!one.isEmpty())
            level.push_back(std::move(one));
    }
    if (level.empty())
        return {};
    while (level.size() > 1) {
        std::vector<Region> next;
        next.reserve((level.size() + 1) / 2);
        for (size_t i = 0; i + 1 < level.size(); i += 2)
            next.push_back(combine(level[i], level[i + 1], RegionOp::Or));
        // An odd region out moves up a level unmerged: five rectangles go to 3, 2, then 1.
        if (level.size() % 2)
            next.push_back(std::move(level.back()));
        level = std::move(next);
    }
    // front() returns a reference, so without the move the result would be copied.
    return std::move(level.front());
}

namespace {
// The pixels of `bands` inside the rectangle (a region's only band of one span).
std::vector<Region::Band> clipBands(const std::vector<Region::Band>& bands, const Region::Band& rect)
{
    const int32_t left = rect.spans.front().left, right = rect.spans.front().right;
    std::vector<Region::Band> out;
    for (const auto& band : bands) {
        const int32_t top = std::max(band.top, rect.top), bottom = std::min(band.bottom, rect.bottom);
        if (top >= bottom)
            continue;
        std::vector<Region::Span> spans;
        for (const auto& s : band.spans) {
            const int32_t l = std::max(s.left, left), r = std::min(s.right, right);
            if (l < r)
                spans.push_back({l, r});
        }
        // Clipping can make neighbouring bands alike, as {0, 4} and {0, 9} cut to {0, 3}, and
        // appendBand joins them again.
        appendBand(out, top, bottom, std::move(spans));
    }
    return out;
}
} // namespace

// Sweeps down strips between neighbouring band edges; within a strip neither side changes, so one
// combineSpans call settles its rows.
Region Region::combine(const Region& a, const Region& b, RegionOp op)
{
    if (op == RegionOp::Copy)
        return a;
    // A region and a rectangle (clip areas, window shapes): each band clipped.
    if (op == RegionOp::And && (a.kind() == RegionKind::Simple || b.kind() == RegionKind::Simple)) {
        // And gives the same result either way round, so whichever side is the rectangle can do
        // the clipping.
        const bool rectIsB = b.kind() == RegionKind::Simple;
        Region out;
        out.m_bands = clipBands(rectIsB ? a.m_bands : b.m_bands, rectIsB ? b.m_bands.front() : a.m_bands.front());
        return out;
    }
    // Each region's band edges rise already: merged, not sorted.
    std::vector<int32_t> ya, yb, ys;
    ya.reserve(2 * a.m_bands.size());
    yb.reserve(2 * b.m_bands.size());
    for (const auto& band : a.m_bands) {
        ya.push_back(band.top);
        ya.push_back(band.bottom);
    }
    for (const auto& band : b.m_bands) {
        yb.push_back(band.top);
        yb.push_back(band.bottom);
    }
    ys.resize(ya.size() + yb.size());
    std::merge(ya.begin(), ya.end(), yb.begin(), yb.end(), ys.begin());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // Stands in for a side with no band in the strip, so sa and sb can be references and no spans
    // are copied.
    static const std::vector<Span> none;
    Region out;
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        const int32_t y0 = ys[i];
        const int32_t y1 = ys[i + 1];
        while (ia < a.m_bands.size() && a.m_bands[ia].bottom <= y0)
            ++ia;
        while (ib < b.m_bands.size() && b.m_bands[ib].bottom <= y0)
            ++ib;
        // A band that has begun by y0 also covers the strip to y1, since its bottom is one of the
        // cuts.
        const auto& sa = (ia < a.m_bands.size() && a.m_bands[ia].top <= y0) ? a.m_bands[ia].spans : none;
        const auto& sb = (ib < b.m_bands.size() && b.m_bands[ib].top <= y0) ? b.m_bands[ib].spans : none;
        appendBand(out.m_bands, y0, y1, combineSpans(sa, sb, op));
    }
    return out;
}

RegionKind Region::kind() const
{
    if (m_bands.empty())
        return RegionKind::Null;
    // The stored form makes this test reliable: a rectangle assembled from pieces has been joined
    // into one band of one span.
    if (m_bands.size() == 1 && m_bands[0].spans.size() == 1)
        return RegionKind::Simple;
    return RegionKind::Complex;
}

RECT Region::bounds() const
{
    if (m_bands.empty())
        return {};
    RECT r{INT32_MAX, m_bands.front().top, INT32_MIN, m_bands.back().bottom};
    for (const auto& band : m_bands) {
        r.left = std::min(r.left, band.spans.front().left);
        r.right = std::max(r.right, band.spans.back().right);
    }
    return r;
}

const std::vector<Region::Span>& Region::rowSpans(int y) const
{
    static const std::vector<Span> none;
    // Finds the first band ending below y; it holds the row if it also starts at or above y,
    // otherwise y falls in a gap. The returned reference points into this region and lasts until
    // its bands change.
    auto it = std::upper_bound(m_bands.begin(), m_bands.end(), y, [](int v, const Band& b) { return v < b.bottom; });
    if (it == m_bands.end() || it->top > y)
        return none;
    return it->spans;
}

bool Region::contains(int x, int y) const
{
    const auto& spans = rowSpans(y);
    auto it = std::upper_bound(spans.begin(), spans.end(), x, [](int v, const Span& s) { return v < s.right; });
    return it != spans.end() && it->left <= x;
}

bool Region::intersects(const RECT& rc) const
{
    const int32_t l = std::min(rc.left, rc.right), r = std::max(rc.left, rc.right);
    const int32_t t = std::min(rc.top, rc.bottom), b = std::max(rc.top, rc.bottom);
    if (l >= r || t >= b)
        return false;
    for (const auto& band : m_bands) {
        if (band.bottom <= t)
            continue;
        // Bands run from the top, so nothing further down can reach the rectangle.
        if (band.top >= b)
            break;
        for (const auto& s : band.spans)
            if (s.left < r && s.right > l)
                return true;
    }
    return false;
}

void Region::offset(int dx, int dy)
{
    for (auto& band : m_bands) {
        band.top = clampCoord(int64_t(band.top) + dy);
        band.bottom = clampCoord(int64_t(band.bottom) + dy);
        for (auto& s : band.spans) {
            s.left = clampCoord(int64_t(s.left) + dx);
            s.right = clampCoord(int64_t(s.right) + dx);
        }
    }
    // Saturated coordinates may collapse bands or spans at the edge of the range.
    std::vector<Band> kept;
    kept.reserve(m_bands.size());
    for (auto& band : m_bands) {
        // Spans pushed against the limit may have become empty or overlap, so they are tidied
        // before appendBand compares them.
        normalizeSpans(band.spans);
        appendBand(kept, band.top, band.bottom, std::move(band.spans));
    }
    m_bands = std::move(kept);
}

std::vector<RECT> Region::rects() const
{
    std::vector<RECT> out;
    for (const auto& band : m_bands)
        for (const auto& s : band.spans)
            out.push_back({s.left, band.top, s.right, band.bottom});
    return out;
}

} // namespace plat
