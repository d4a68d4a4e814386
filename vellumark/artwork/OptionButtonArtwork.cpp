// The option button's glyph strip (resource OPTIONBUTTON/101): eight 12 x 12
// circles one above the other, cell n at y = 13 n with a transparent row
// between two cells: 0 normal, 1 hover, 2 pressed, 3 disabled, and 4-7 the
// same with the dot of a selected button; anti-aliased through alpha.

#include "vellumark/artwork/Artwork.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vellumark::artwork {

namespace {

constexpr int OptionGlyphSize = 12;
constexpr int OptionGlyphPitch = 13;
constexpr int OptionGlyphCells = 8;

struct LookOptionButtonArtwork {
    uint32_t ring, inner, innerEdge; // 0xRRGGBB
    uint32_t dot, dotCentre;         // for the selected cells
};

// Normal, hover, pressed, disabled.
constexpr LookOptionButtonArtwork Looks[4] = {
    {0x8E8F8F, 0xFFFFFF, 0xDCDCDC, 0x1B4F9C, 0x5FA8F0},
    {0x3C7FB1, 0xE9F5FD, 0xB9DDF6, 0x1B4F9C, 0x5FA8F0},
    {0x2C628B, 0xC4E5F6, 0x86C2E8, 0x0E356B, 0x3D82CC},
    {0xBCBCBC, 0xF4F4F4, 0xF4F4F4, 0x9A9A9A, 0xC4C4C4},
};

uint32_t mix(uint32_t a, uint32_t b, double t)
{
    auto channel = [&](int shift) {
        const double v = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
        return static_cast<uint32_t>(std::lround(v)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

// Coverage of the pixel (x, y) by a disc of radius r around (c, c), from a 4 x 4 grid of samples.
double coverage(int x, int y, double c, double r)
{
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            const double dx = x + (sx + 0.5) / 4 - c, dy = y + (sy + 0.5) / 4 - c;
            inside += dx * dx + dy * dy <= r * r;
        }
    return inside / 16.0;
}

void drawCell_OptionButtonArtwork(plat::Surface& strip, int top, const LookOptionButtonArtwork& look, bool selected)
{
    const double c = OptionGlyphSize / 2.0;
    for (int y = 0; y < OptionGlyphSize; ++y)
        for (int x = 0; x < OptionGlyphSize; ++x) {
            const double outer = coverage(x, y, c, 6.0);
            if (outer <= 0)
                continue;
            const double innerCover = coverage(x, y, c, 5.0);
            // Interior: a gradient from the top-left, the ring around it.
            const double dist = std::hypot(x + 0.5 - c * 0.8, y + 0.5 - c * 0.8) / (c * 1.4);
            uint32_t colour = mix(look.ring, mix(look.inner, look.innerEdge, std::clamp(dist, 0.0, 1.0)), innerCover);
            if (selected) {
                const double dotCover = coverage(x, y, c, 3.0);
                const double centreCover = coverage(x, y, c - 0.6, 1.4);
                colour = mix(colour, mix(look.dot, look.dotCentre, centreCover), dotCover);
            }
            const auto alpha = static_cast<uint32_t>(std::lround(outer * 255));
            auto premultiplied = [&](int shift) { return (((colour >> shift) & 0xFF) * alpha + 127) / 255 << shift; };
            strip.setPixel(x, top + y, alpha << 24 | premultiplied(16) | premultiplied(8) | premultiplied(0));
        }
}

} // namespace

std::vector<Piece> optionButtonPieces()
{
    plat::Surface strip(OptionGlyphSize, OptionGlyphPitch * OptionGlyphCells - 1);
    for (int cell = 0; cell < OptionGlyphCells; ++cell)
        drawCell_OptionButtonArtwork(strip, cell * OptionGlyphPitch, Looks[cell % 4], cell >= 4);
    return {{QStringLiteral("OPTIONBUTTON/101.png"), std::move(strip)}};
}

} // namespace vellumark::artwork
