/*
 * Draws the 24 x 24 pictures of the convert button from formulas instead of image files. Each
 * picture is a shader that answers a point with a colour, 0 leaving it transparent, and
 * shadedPicture turns it into pixels. A shader tests its shapes in turn and the first hit wins, so
 * the order of the tests is the stacking order.
 */
#include "vidlark/media/artwork/MediaArtwork.h"

#include <algorithm>
#include <cmath>

#include "vellumark/artwork/Canvas.h"

namespace vidlark::artwork {

namespace {

using vellumark::artwork::opaque;
using vellumark::artwork::Shader;

constexpr int kSize = 24;

// Top to bottom from `light` to `dark` across the picture.
uint32_t vertical(uint32_t light, uint32_t dark, double y)
{
    return opaque(vellumark::artwork::mix(light, dark, std::clamp(y / kSize, 0.0, 1.0)));
}

// Pulls the point into the box shrunk by the radius and measures how far it moved: straight edges
// and round corners come out of one test. The box must be at least two radii wide and high, or the
// clamp bounds cross.
bool insideRoundedBox(double x, double y, double left, double top, double right, double bottom, double radius)
{
    const double cx = std::clamp(x, left + radius, right - radius);
    const double cy = std::clamp(y, top + radius, bottom - radius);
    return std::hypot(x - cx, y - cy) <= radius;
}

// Inside the triangle pointing right with its left side at x0 from y0 to y1.
bool insidePlay(double x, double y, double x0, double y0, double y1, double tip)
{
    if (x < x0 || x > tip)
        return false;
    // The height shrinks evenly to nothing at the tip. For the play sign (x 9 to 16.5, y 8 to 16)
    // half is 4 at x = 9 and 2 at x = 12.75, so y runs from 10 to 14 there.
    const double half = (y1 - y0) / 2 * (1 - (x - x0) / (tip - x0));
    const double middle = (y0 + y1) / 2;
    return y >= middle - half && y <= middle + half;
}

double distanceToSegment(double x, double y, double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1, dy = y2 - y1;
    // Held to 0..1, so past an end the distance is to the end point and strokes get round ends.
    // The two ends must differ, or this divides by zero.
    const double t = std::clamp(((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - (x1 + t * dx), y - (y1 + t * dy));
}

const Shader video = [](double x, double y) -> uint32_t {
    if (!insideRoundedBox(x, y, 1, 3, 23, 21, 2.5))
        return 0;
    if (!insideRoundedBox(x, y, 2, 4, 22, 20, 1.8))
        return opaque(0x0D3A7A); // the frame's rim
    // Sprocket holes along the top and bottom edges.
    for (double hole = 3.5; hole < 21; hole += 4)
        if ((y < 6.2 || y > 17.8) && insideRoundedBox(x, y, hole, y < 12 ? 4.6 : 18.2, hole + 2, y < 12 ? 5.8 : 19.4, 0.4))
            return opaque(0xFFFFFF);
    if (insidePlay(x, y, 9, 8, 16, 16.5))
        return opaque(0xFFFFFF);
    return vertical(0x5AA8F0, 0x1456B4, y);
};

const Shader cancel = [](double x, double y) -> uint32_t {
    const double r = std::hypot(x - 12, y - 12);
    if (r > 11)
        return 0;
    if (r > 10)
        return opaque(0x8A1010);
    const bool cross = distanceToSegment(x, y, 7.5, 7.5, 16.5, 16.5) <= 1.6 || distanceToSegment(x, y, 16.5, 7.5, 7.5, 16.5) <= 1.6;
    if (cross)
        return opaque(0xFFFFFF);
    return vertical(0xF0625A, 0xB81C1C, y);
};

} // namespace

std::vector<vellumark::artwork::Piece> mediaPieces()
{
    return {{QStringLiteral("Media/Video.png"), vellumark::artwork::shadedPicture(kSize, video), {}},
            {QStringLiteral("Media/Cancel.png"), vellumark::artwork::shadedPicture(kSize, cancel), {}}};
}

} // namespace vidlark::artwork
