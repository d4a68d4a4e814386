#include "glimra/artwork/GlimraIcon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace glimra::artwork {

namespace {

struct Point {
    double x, y;
};

// Signed distances in pixels: negative inside, positive outside.
double roundedSquareDistance(Point p, double size)
{
    const double half = size * 0.47, radius = size * 0.2, centre = size / 2.0;
    const double qx = std::fabs(p.x - centre) - (half - radius);
    const double qy = std::fabs(p.y - centre) - (half - radius);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// The play sign: a triangle pointing right, a little right of the middle
// so that it looks centred.
double playSignDistance(Point p, double size)
{
    const Point a{size * 0.38, size * 0.27}, b{size * 0.38, size * 0.73}, c{size * 0.74, size * 0.5};
    auto edge = [&](Point from, Point to) {
        // Distance to the line through the edge, positive on its outer side
        // (the corners come out a little sharp, which suits the sign).
        const double dx = to.x - from.x, dy = to.y - from.y, length = std::hypot(dx, dy);
        return ((p.x - from.x) * dy - (p.y - from.y) * dx) / length;
    };
    return std::max({edge(a, c), edge(c, b), edge(b, a)});
}

double coverage(double distance)
{
    return std::clamp(0.5 - distance, 0.0, 1.0);
}

std::uint32_t channel(double value)
{
    return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 255.0)));
}

} // namespace

plat::Surface glimraIcon(int size)
{
    if (size < 16 || size > 256)
        return {};
    plat::Surface picture(size, size);
    for (int y = 0; y < size; ++y) {
        const double t = (y + 0.5) / size;
        const double r = 0x8A + (0x1E - 0x8A) * t, g = 0x5C + (0x3C - 0x5C) * t, b = 0xE6 + (0xA0 - 0xE6) * t;
        for (int x = 0; x < size; ++x) {
            const Point p{x + 0.5, y + 0.5};
            const double square = coverage(roundedSquareDistance(p, size));
            if (square <= 0.0)
                continue;
            const double white = coverage(playSignDistance(p, size));
            const double alpha = square * 255.0;
            picture.setPixel(x, y,
                             (channel(alpha) << 24) | (channel((r + (255 - r) * white) * square) << 16)
                                 | (channel((g + (255 - g) * white) * square) << 8) | channel((b + (255 - b) * white) * square));
        }
    }
    return picture;
}

} // namespace glimra::artwork
