// The twelve skins of the skinned scroll bar: page areas, thumbs, grips,
// button faces and arrow glyphs, horizontal ones drawn here and vertical
// ones as their mirror images across the diagonal. Grips and glyphs use
// magenta as the transparent key.

#include "vellumark/artwork/Artwork.h"
#include "vellumark/artwork/Canvas.h"

namespace vellumark::artwork {

namespace {

constexpr Rgb kKey = 0xFF00FF;

// The track across a 17-pixel bar: shaded edges, a light middle.
std::vector<Rgb> trackColumn(bool pressed)
{
    const Rgb edge = pressed ? 0xC4C4C4 : 0xDCDCDC;
    const Rgb middle = pressed ? 0xD2D2D2 : 0xF0F0F0;
    return keyedColumn(17, {{0, edge}, {2, mix(edge, middle, 0.6)}, {3, middle}, {13, middle}, {14, mix(edge, middle, 0.6)}, {16, edge}});
}

struct LookScrollBarArtwork {
    Rgb border, top, middle, ink;
};

// Thumb and button looks by state: normal, cursor over, pressed or dragged, disabled.
constexpr LookScrollBarArtwork kThumb[4] = {
    {0xA8A8A8, 0xF4F4F4, 0xDEDEDE, 0x606060},
    {0x3C7FB1, 0xE6F2FC, 0xBEDCF6, 0x2C6CA8},
    {0x1E5A8C, 0xC2DDF6, 0x8CBCE8, 0x17466E},
    {0xD6D6D6, 0xF6F6F6, 0xF0F0F0, kKey},
};

plat::Surface transposed(const plat::Surface& s)
{
    plat::Surface t(s.height(), s.width());
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            t.setPixel(y, x, s.pixel(x, y));
    return t;
}

Piece piece(const char* name, const plat::Surface& pixels)
{
    return {QStringLiteral("BITMAP/%1.png").arg(QLatin1String(name)), pixels};
}

Canvas back()
{
    Canvas c(4, 17);
    for (int cell = 0; cell < 2; ++cell)
        c.columns(2 * cell, 2 * cell + 1, trackColumn(cell == 1));
    return c;
}

Canvas thumb()
{
    Canvas c(15, 68);
    for (int s = 0; s < 4; ++s)
        c.roundedBox(0, 17 * s, 14, 17 * s + 16, kThumb[s].border, kThumb[s].top, kThumb[s].middle);
    return c;
}

// Three ridges across the thumb, 10 x 9 per state, stacked.
Canvas grip()
{
    Canvas c(10, 36, kKey);
    for (int s = 0; s < 3; ++s)
        for (int x : {1, 4, 7}) {
            c.vline(x, 9 * s + 1, 9 * s + 7, kThumb[s].ink);
            c.vline(x + 1, 9 * s + 1, 9 * s + 7, 0xFFFFFF);
        }
    return c;
}

// Button faces, 18 x 17 per state side by side: track, grey frame, light
// blue, dark blue, track.
Canvas buttonFace()
{
    Canvas c(90, 17);
    for (int s = 0; s < 5; ++s) {
        c.columns(18 * s, 18 * s + 17, trackColumn(false));
        if (s == 1)
            c.roundedBox(18 * s + 1, 1, 18 * s + 16, 15, 0xB4B4B4, 0xFAFAFA, 0xE8E8E8);
        else if (s == 2)
            c.roundedBox(18 * s + 1, 1, 18 * s + 16, 15, kThumb[1].border, kThumb[1].top, kThumb[1].middle);
        else if (s == 3)
            c.roundedBox(18 * s + 1, 1, 18 * s + 16, 15, kThumb[2].border, kThumb[2].top, kThumb[2].middle);
    }
    return c;
}

// A small filled triangle pointing left (or right), centred in each cell.
Canvas arrow_ScrollBarArtwork(bool right)
{
    constexpr Rgb ink[5] = {0x505050, 0x505050, 0x2C6CA8, 0x17466E, 0xBDBDBD};
    Canvas c(90, 17, kKey);
    for (int s = 0; s < 5; ++s)
        for (int i = 0; i < 4; ++i) {
            const int x = 18 * s + (right ? 10 - i : 7 + i);
            c.vline(x, 8 - i, 8 + i, ink[s]);
        }
    return c;
}

// The vertical grip: each horizontal cell turned, stacked again (9 x 10).
plat::Surface gripVertical(const Canvas& h)
{
    plat::Surface v(9, 40);
    for (int s = 0; s < 4; ++s)
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 10; ++x)
                v.setPixel(y, 10 * s + x, h.surface().pixel(x, 9 * s + y));
    return v;
}

} // namespace

std::vector<Piece> scrollBarPieces()
{
    const Canvas b = back(), t = thumb(), g = grip(), f = buttonFace(), l = arrow_ScrollBarArtwork(false), r = arrow_ScrollBarArtwork(true);
    return {
        piece("SCRBACKH", b.surface()),
        piece("SCRTHUMBH", t.surface()),
        piece("SCRGRIPH", g.surface()),
        piece("SCRARROWH", f.surface()),
        piece("SCRARROWHL", l.surface()),
        piece("SCRARROWHR", r.surface()),
        piece("SCRBACKV", transposed(b.surface())),
        piece("SCRTHUMBV", transposed(t.surface())),
        piece("SCRGRIPV", gripVertical(g)),
        piece("SCRARROWV", transposed(f.surface())),
        piece("SCRARROWVT", transposed(l.surface())),
        piece("SCRARROWVB", transposed(r.surface())),
    };
}

} // namespace vellumark::artwork
