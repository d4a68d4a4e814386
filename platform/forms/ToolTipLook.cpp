/*
 * Works out where a balloon tip stands, builds its outline and paints the title icons.
 * placeBalloon turns a screen point and a body size into a BalloonShape, and balloonRegion unites
 * a rounded rectangle with a stem triangle from that shape. The icons are drawn from plain GDI
 * shapes and need no image.
 */
#include "platform/forms/ToolTipLook.h"

#include <algorithm>

#include "platform/gdi/Font.h"

namespace plat::tooltip {

namespace {

constexpr COLORREF rgb(unsigned r, unsigned g, unsigned b)
{
    // Red goes in the low byte, as COLORREF has it: 0x1E, 0x64, 0xC8 gives 0xC8641E.
    return r | (g << 8) | (b << 16);
}

} // namespace

BalloonShape placeBalloon(POINT point, int bodyWidth, int bodyHeight, const RECT& screen, bool centred)
{
    BalloonShape s;
    const int height = bodyHeight + StemHeight;
    // With the point at y 700, a body 60 high and the screen's bottom at 768, the height is 74 and
    // 774 does not fit, so the window spans 626 to 700 with the stem down.
    s.stemUp = point.y + height <= screen.bottom;
    int left = centred ? point.x - bodyWidth / 2 : point.x - StemWidth;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; a body wider than the screen starts at its left edge.
    left = std::clamp(left, screen.left, std::max(screen.left, screen.right - bodyWidth));
    const int top = s.stemUp ? point.y : point.y - height;
    s.window = RECT{left, top, left + bodyWidth, top + height};
    s.body = s.stemUp ? RECT{0, StemHeight, bodyWidth, height} : RECT{0, 0, bodyWidth, bodyHeight};
    // The tip follows the point when the body was pushed sideways, but stays off the rounded
    // corners. Point x 1000, width 200 and a screen 1024 wide give left 824 and stemX 176.
    s.stemX = std::clamp(point.x - left, CornerDiameter / 2, std::max(CornerDiameter / 2, bodyWidth - CornerDiameter / 2));
    return s;
}

namespace {

// The stem: a triangle from the body edge to the point, leaning right.
std::vector<POINT> stem(const BalloonShape& s)
{
    const int w = s.body.right - s.body.left;
    // The base is 8 wide and must end before the corner: for a body 200 wide it starts at 186 at
    // most, so a tip at 194 makes the stem lean.
    int base = std::clamp(s.stemX, CornerDiameter / 2, std::max(CornerDiameter / 2, w - CornerDiameter / 2 - StemWidth / 2));
    // The base lies one pixel inside the body, so the two regions overlap and leave no gap.
    if (s.stemUp)
        return {{s.stemX, 0}, {base + StemWidth / 2, s.body.top + 1}, {base, s.body.top + 1}};
    return {{base, s.body.bottom - 1}, {base + StemWidth / 2, s.body.bottom - 1}, {s.stemX, s.window.bottom - s.window.top}};
}

} // namespace

Region balloonRegion(const BalloonShape& s)
{
    const Region body = Region::fromRoundRect(s.body, CornerDiameter, CornerDiameter);
    return Region::combine(body, Region::fromPolygon(stem(s), PolyFillMode::Alternate), RegionOp::Or);
}

void drawTitleIcon(HDC dc, int x, int y, int icon)
{
    if (icon < 1 || icon > 3)
        return;
    const COLORREF fill = icon == 1 ? rgb(0x1E, 0x64, 0xC8) : icon == 2 ? rgb(0xF5, 0xC2, 0x11) : rgb(0xD2, 0x2B, 0x2B);
    const HBRUSH brush = CreateSolidBrush(fill);
    const HPEN pen = CreatePen(PS_SOLID, 1, fill);
    const HGDIOBJ oldBrush = SelectObject(dc, brush);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const int s = TitleIconSize;
    if (icon == 2) {
        const POINT triangle[] = {{x + s / 2, y}, {x + s - 1, y + s - 1}, {x, y + s - 1}};
        Polygon(dc, triangle, 3);
    } else {
        Ellipse(dc, x, y, x + s, y + s);
    }
    // The old objects go back first, because GDI objects must not be deleted while selected into a
    // device context.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    // The sign: "i", "!" or a cross, in white (black on the yellow triangle).
    const COLORREF ink = icon == 2 ? rgb(0, 0, 0) : rgb(255, 255, 255);
    const HBRUSH inkBrush = CreateSolidBrush(ink);
    auto bar = [&](int l, int t, int r, int b) {
        const RECT box{x + l, y + t, x + r, y + b};
        FillRect(dc, &box, inkBrush);
    };
    if (icon == 1) {
        bar(7, 3, 9, 5);
        bar(7, 6, 9, 13);
    } else if (icon == 2) {
        bar(7, 5, 9, 11);
        bar(7, 12, 9, 14);
    } else {
        const HPEN inkPen = CreatePen(PS_SOLID, 2, ink);
        const HGDIOBJ old = SelectObject(dc, inkPen);
        MoveToEx(dc, x + 5, y + 5, nullptr);
        LineTo(dc, x + 11, y + 11);
        MoveToEx(dc, x + 11, y + 5, nullptr);
        LineTo(dc, x + 5, y + 11);
        SelectObject(dc, old);
        DeleteObject(inkPen);
    }
    DeleteObject(inkBrush);
}

} // namespace plat::tooltip
