#pragma once
// The basic value types of the window layer, with the Windows meaning the
// control library is written against: handles, message arguments, points and
// rectangles (right and bottom exclusive), and the packing of two 16-bit
// halves into one argument.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/gdi/GdiTypes.h"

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

// POINT, SIZE and RECT are the drawing layer's (platform/gdi/GdiTypes.h).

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
