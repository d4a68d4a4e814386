/*
 * Draws the program icon by testing sample points against simple shapes, with no stored image. For
 * each pixel, 16 samples are counted inside the square and inside the arrow; the first count gives
 * the alpha, and their ratio the mix of white and blue.
 */
#include "vidlark/core/ProgramIcon.h"

#include <algorithm>
#include <cmath>

namespace vidlark {

namespace {

constexpr int kSamples = 4; // per axis, per pixel

// Shapes in units of the icon's side (0..1).
bool insideRoundedSquare(double x, double y)
{
    const double r = 0.22, lo = 0.03, hi = 0.97;
    if (x < lo || x > hi || y < lo || y > hi)
        return false;
    // The nearest point of the square inset by r decides the corners: (0.05, 0.05) clamps to
    // (0.25, 0.25), and 0.08 exceeds r * r = 0.0484, so it lies outside.
    const double cx = std::clamp(x, lo + r, hi - r), cy = std::clamp(y, lo + r, hi - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

bool insideArrow(double x, double y)
{
    if (x >= 0.41 && x <= 0.59 && y >= 0.16 && y <= 0.52)
        return true; // shaft
    if (y >= 0.45 && y <= 0.72) { // head: narrows from 0.5 wide to a point
        const double half = 0.25 * (0.72 - y) / 0.27;
        return std::fabs(x - 0.5) <= half;
    }
    return x >= 0.24 && x <= 0.76 && y >= 0.78 && y <= 0.85; // the ground line
}

// Colour is scaled by coverage as alpha is: white at coverage 0.5 gives 128 in all four channels.
std::uint32_t premultiplied(double r, double g, double b, double coverage)
{
    auto channel = [&](double v) { return static_cast<std::uint32_t>(std::lround(v * coverage)); };
    const auto a = static_cast<std::uint32_t>(std::lround(255.0 * coverage));
    return (a << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

plat::Surface drawProgramIcon(int size)
{
    plat::Surface picture(size, size);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            int square = 0, arrow = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the centres of their cells, at 0.125, 0.375, 0.625 and 0.875
                    // of the pixel.
                    const double x = (px + (sx + 0.5) / kSamples) / size;
                    const double y = (py + (sy + 0.5) / kSamples) / size;
                    if (insideRoundedSquare(x, y)) {
                        ++square;
                        if (insideArrow(x, y))
                            ++arrow;
                    }
                }
            }
            // Leaves the pixel unpainted and keeps the division by square below from dividing by
            // zero.
            if (square == 0)
                continue;
            const double total = kSamples * kSamples;
            const double t = (py + 0.5) / size; // blue from light at the top to deep at the bottom
            const double blueR = 0x3C + (0x17 - 0x3C) * t, blueG = 0x96 + (0x4C - 0x96) * t, blueB = 0xF0 + (0xB0 - 0xF0) * t;
            // Divided by the samples inside the square, not by 16, because the edge's partial
            // coverage is applied once, in premultiplied().
            const double white = static_cast<double>(arrow) / square;
            const double r = blueR + (255 - blueR) * white, g = blueG + (255 - blueG) * white, b = blueB + (255 - blueB) * white;
            picture.setPixel(px, py, premultiplied(r, g, b, square / total));
        }
    }
    return picture;
}

} // namespace

plat::Surface iconResourcePicture(const QString& name, int size)
{
    if (name.compare(QLatin1String("EXEICON"), Qt::CaseInsensitive) != 0 || size <= 0 || size > 256)
        return {};
    return drawProgramIcon(size);
}

} // namespace vidlark
