#pragma once
// Plain value types shared by the drawing and the window layers: points,
// sizes and rectangles (half-open: `right` and `bottom` lie just outside),
// colour values in the layout the controls pass around, and the rectangle
// helpers.

#include <cstdint>


namespace plat {

// 0x00BBGGRR: red in the low byte.
using COLORREF = uint32_t;

constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

// A COLORREF as a pixel of a 32-bit surface (B in the low byte), alpha 0 as
// every drawing call writes it.
constexpr uint32_t colorToPixel(COLORREF c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF pixelToColor(uint32_t p)
{
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

struct POINT {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE {
    int32_t cx = 0;
    int32_t cy = 0;
    friend bool operator==(const SIZE&, const SIZE&) = default;
};

struct RECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool contains(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    RECT translated(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    RECT intersected(const RECT& o) const
    {
        RECT r{left > o.left ? left : o.left, top > o.top ? top : o.top, right < o.right ? right : o.right,
               bottom < o.bottom ? bottom : o.bottom};
        return r.isEmpty() ? RECT{} : r;
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    RECT united(const RECT& o) const
    {
        if (isEmpty())
            return o;
        if (o.isEmpty())
            return *this;
        return {left < o.left ? left : o.left, top < o.top ? top : o.top, right > o.right ? right : o.right,
                bottom > o.bottom ? bottom : o.bottom};
    }
    friend bool operator==(const RECT&, const RECT&) = default;
};

inline bool SetRect(RECT* r, int left, int top, int right, int bottom)
{
    if (!r)
        return false;
    *r = {left, top, right, bottom};
    return true;
}
inline bool SetRectEmpty(RECT* r) { return SetRect(r, 0, 0, 0, 0); }
inline bool OffsetRect(RECT* r, int dx, int dy)
{
    if (!r)
        return false;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return true;
}
inline bool InflateRect(RECT* r, int dx, int dy)
{
    if (!r)
        return false;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return true;
}
inline bool IsRectEmpty(const RECT* r) { return !r || r->isEmpty(); }
inline bool PtInRect(const RECT* r, POINT p)
{
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
// False, and an empty result, when the two do not overlap.
bool IntersectRect(RECT* out, const RECT* a, const RECT* b);
// The smallest rectangle holding both; empty inputs are left out.
bool UnionRect(RECT* out, const RECT* a, const RECT* b);

} // namespace plat
