#pragma once
// How the tool-tip window class looks beyond its plain tips: the balloon's
// outline (a rounded body with a stem, given to the window as its region),
// where a balloon stands for the point its stem touches, and the title
// icons 1 (information), 2 (warning) and 3 (error).

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Region.h"

namespace plat::tooltip {

constexpr int StemHeight = 14;
constexpr int StemWidth = 16;
constexpr int CornerDiameter = 12;
constexpr int TitleIconSize = 16;

struct BalloonShape {
    RECT window; // screen rectangle of the whole window
    RECT body;   // the body, in window coordinates
    bool stemUp; // the stem leaves the body's top edge (balloon below the point)
    int stemX;   // window x of the stem's tip
};

// A body of `bodyWidth` x `bodyHeight` whose stem touches `point` (screen),
// below the point unless it would leave the screen's bottom; kept on the
// screen sideways. `centred`: the body centred on the point.
BalloonShape placeBalloon(POINT point, int bodyWidth, int bodyHeight, const RECT& screen, bool centred);
// The window's outline for that shape, in window coordinates.
Region balloonRegion(const BalloonShape& shape);

// Draws title icon 1 to 3 at (x, y), TitleIconSize square; others: nothing.
void drawTitleIcon(HDC dc, int x, int y, int icon);

} // namespace plat::tooltip
