/*
 * Holds an area as a list of rectangles that these methods keep from overlapping. Adding a
 * rectangle first cuts away what the list already covers, and subtracting cuts every stored one,
 * both through the same splitting helper. Clipping and moving treat each rectangle alone, which
 * cannot create an overlap.
 */
#include "platform/win/WindowRegion.h"

namespace plat {

namespace {

// Appends the parts of `r` outside `cut` (at most four bands).
void appendDifference(const RECT& r, const RECT& cut, std::vector<RECT>& out)
{
    const RECT inner = r.intersected(cut);
    if (inner.isEmpty()) {
        out.push_back(r);
        return;
    }
    // Top and bottom bands take the full width, the sides only the inner height, so the pieces
    // never overlap. Cutting (2,3,6,7) from (0,0,10,10) gives (0,0,10,3), (0,7,10,10), (0,3,2,7)
    // and (6,3,10,7).
    if (r.top < inner.top)
        out.push_back({r.left, r.top, r.right, inner.top});
    if (inner.bottom < r.bottom)
        out.push_back({r.left, inner.bottom, r.right, r.bottom});
    if (r.left < inner.left)
        out.push_back({r.left, inner.top, inner.left, inner.bottom});
    if (inner.right < r.right)
        out.push_back({inner.right, inner.top, r.right, inner.bottom});
}

} // namespace

RECT WindowRegion::bounds() const
{
    RECT b;
    for (const RECT& r : m_rects)
        b = b.united(r);
    return b;
}

bool WindowRegion::contains(POINT p) const
{
    for (const RECT& r : m_rects)
        if (r.contains(p))
            return true;
    return false;
}

bool WindowRegion::intersects(const RECT& rect) const
{
    for (const RECT& r : m_rects)
        if (!r.intersected(rect).isEmpty())
            return true;
    return false;
}

long long WindowRegion::area() const
{
    long long sum = 0;
    // A plain sum is right only while the rectangles don't overlap; shared parts would count
    // twice. The cast makes the multiplication run in long long.
    for (const RECT& r : m_rects)
        sum += static_cast<long long>(r.width()) * r.height();
    return sum;
}

void WindowRegion::unite(const RECT& rect)
{
    if (rect.isEmpty())
        return;
    // Keep only the parts of the new rectangle not covered yet.
    std::vector<RECT> pieces{rect};
    for (const RECT& existing : m_rects) {
        std::vector<RECT> next;
        for (const RECT& p : pieces)
            appendDifference(p, existing, next);
        pieces.swap(next);
        if (pieces.empty())
            return;
    }
    m_rects.insert(m_rects.end(), pieces.begin(), pieces.end());
}

void WindowRegion::unite(const WindowRegion& other)
{
    // Uniting a region with itself adds nothing: each rectangle is already covered, so the list
    // doesn't change under this loop.
    for (const RECT& r : other.m_rects)
        unite(r);
}

void WindowRegion::subtract(const RECT& rect)
{
    if (rect.isEmpty())
        return;
    std::vector<RECT> next;
    for (const RECT& r : m_rects)
        appendDifference(r, rect, next);
    m_rects.swap(next);
}

void WindowRegion::intersect(const RECT& rect)
{
    std::vector<RECT> next;
    for (const RECT& r : m_rects) {
        const RECT i = r.intersected(rect);
        if (!i.isEmpty())
            next.push_back(i);
    }
    m_rects.swap(next);
}

void WindowRegion::translate(int dx, int dy)
{
    for (RECT& r : m_rects)
        r = r.translated(dx, dy);
}

} // namespace plat
