#pragma once
// The basic value types of the window layer, with the Windows meaning the
// control library is written against: handles, message arguments, points and
// rectangles (right and bottom exclusive), and the packing of two 16-bit
// halves into one argument.

#include <cstdint>
#include <functional>
#include <memory>

namespace plat {

// A window: a 64-bit id looked up in the window table; 0 is "no window".
// Ids are never reused, so a stale handle simply fails (IsWindow false).
using HWND = std::uint64_t;
using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using WPARAM = std::uint64_t;
using LPARAM = std::int64_t;
using LRESULT = std::int64_t;
using LONG_PTR = std::int64_t;
using UINT_PTR = std::uint64_t;
// A cursor: a standard shape (its IDC_* number) or one made by CreateCursor.
using HCURSOR = std::uint64_t;

struct POINT {
    int x = 0;
    int y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const SIZE&, const SIZE&) = default;
};

struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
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

// A message as it is queued and retrieved.
struct MSG {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

// A window procedure. Procedures are shared objects: replacing one
// (SetWindowProc) hands back the previous one, which the new procedure calls
// explicitly through CallWindowProc. A procedure object stays alive while a
// message is inside it, even if it is replaced or its window destroyed.
using WindowProcFunction = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
using WNDPROC = std::shared_ptr<const WindowProcFunction>;

inline WNDPROC makeWindowProc(WindowProcFunction function)
{
    return std::make_shared<const WindowProcFunction>(std::move(function));
}

// A timer procedure: (window or 0, WM_TIMER, timer id, tick count).
using TIMERPROC = std::function<void(HWND, UINT, UINT_PTR, DWORD)>;

// Packing of two 16-bit halves, as in lParam of mouse messages.
constexpr LPARAM MAKELPARAM(int low, int high)
{
    return static_cast<LPARAM>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(low))
                               | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16));
}
constexpr WPARAM MAKEWPARAM(int low, int high) { return static_cast<WPARAM>(static_cast<std::uint32_t>(MAKELPARAM(low, high))); }
constexpr std::uint16_t LOWORD(std::uint64_t v) { return static_cast<std::uint16_t>(v & 0xFFFF); }
constexpr std::uint16_t HIWORD(std::uint64_t v) { return static_cast<std::uint16_t>((v >> 16) & 0xFFFF); }
// Signed coordinates of a mouse message (screens left of or above the primary one).
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<std::int16_t>(LOWORD(static_cast<std::uint64_t>(l))); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<std::int16_t>(HIWORD(static_cast<std::uint64_t>(l))); }
// Wheel distance in the high word of wParam, a multiple of WHEEL_DELTA per notch.
constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM w) { return static_cast<std::int16_t>(HIWORD(w)); }
constexpr int WHEEL_DELTA = 120;

} // namespace plat
