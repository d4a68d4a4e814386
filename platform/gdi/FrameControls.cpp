/*
 * Paints a check box in three layers, frame, window-coloured interior, then mark, each step
 * working inside the rectangle the previous one left.
 */
#include "platform/gdi/FrameControls.h"

#include "platform/gdi/SystemColors.h"

namespace plat {

namespace {

// The 7 x 7 check mark, a row a string.
constexpr const char* CheckMark[7] = {
    "......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#....",
};

void fill(HDC dc, int left, int top, int right, int bottom, COLORREF color)
{
    // Flat frames shrink a box under three pixels wide or high to an empty or inverted interior,
    // which stops here.
    if (right <= left || bottom <= top)
        return;
    const RECT r{left, top, right, bottom};
    const HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

} // namespace

bool DrawFrameControl(HDC dc, RECT* rect, unsigned type, unsigned state)
{
    // The kind sits in the low byte, so DFCS_CHECKED (0x0400) and DFCS_FLAT (0x4000) pass this
    // test.
    if (!rect || type != DFC_BUTTON || (state & 0xFF) != DFCS_BUTTONCHECK || !GetObjectType(dc))
        return false;
    // A copy, since BF_ADJUST shrinks the rectangle it is given and the caller's must stay as it
    // was.
    RECT inner = *rect;
    if (state & DFCS_FLAT) {
        const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
        fill(dc, inner.left, inner.top, inner.right, inner.top + 1, shadow);
        fill(dc, inner.left, inner.bottom - 1, inner.right, inner.bottom, shadow);
        fill(dc, inner.left, inner.top, inner.left + 1, inner.bottom, shadow);
        fill(dc, inner.right - 1, inner.top, inner.right, inner.bottom, shadow);
        inner = {inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
    } else {
        DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    }
    fill(dc, inner.left, inner.top, inner.right, inner.bottom, GetSysColor(COLOR_WINDOW));
    if (state & DFCS_CHECKED) {
        const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
        // Flat box 0 to 13: the interior is 1 to 12, so x0 = 1 + (11 - 7) / 2 = 3.
        const int x0 = inner.left + (inner.right - inner.left - 7) / 2;
        const int y0 = inner.top + (inner.bottom - inner.top - 7) / 2;
        // In an interior under 7 pixels the mark overhangs, and the bounds test keeps it off the
        // frame.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x)
                if (CheckMark[y][x] == '#' && x0 + x >= inner.left && x0 + x < inner.right && y0 + y >= inner.top && y0 + y < inner.bottom)
                    SetPixelV(dc, x0 + x, y0 + y, ink);
    }
    return true;
}

} // namespace plat
