#pragma once
// An area made of rectangles, as the window layer needs it for update
// regions and window shapes: union, subtraction and intersection with
// rectangles, point tests and bounds. The rectangles never overlap.

#include <vector>

#include "platform/win/Types.h"

namespace plat {

class WindowRegion {
public:
    WindowRegion() = default;
    explicit WindowRegion(const RECT& rect) { unite(rect); }

    bool isEmpty() const { return m_rects.empty(); }
    const std::vector<RECT>& rects() const { return m_rects; }
    RECT bounds() const;
    bool contains(POINT p) const;
    bool intersects(const RECT& rect) const;
    long long area() const;

    void clear() { m_rects.clear(); }
    void unite(const RECT& rect);
    void unite(const WindowRegion& other);
    void subtract(const RECT& rect);
    void intersect(const RECT& rect);
    void translate(int dx, int dy);

private:
    std::vector<RECT> m_rects;
};

} // namespace plat
