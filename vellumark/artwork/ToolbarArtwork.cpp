// The toolbar's pictures: the glyphs of its buttons page (BITMAP/501 remove,
// 502 move left, 503 move right, 504 browse, 505 clear) and the small
// picture its icon scratch surface carries (BITMAP/506), 16 x 16 with alpha.

#include "vellumark/artwork/Artwork.h"

namespace vellumark::artwork {

namespace {

using Rows = const char* const[16];

// '.' clear; letters pick a colour of the palette below.
constexpr Rows Remove = {
    "................", "................", "...RR......RR...", "...RRR....RRR...", "....RRR..RRR....", ".....RRRRRR.....",
    "......RRRR......", "......RRRR......", ".....RRRRRR.....", "....RRR..RRR....", "...RRR....RRR...", "...RR......RR...",
    "................", "................", "................", "................",
};
// Each table holds sixteen strings of sixteen characters, rows from the top and columns from the
// left. A string left out would make the last entry a null pointer, which toolbarGlyph would then
// read through.
constexpr Rows Left = {
    "................", "................", "................", "......B.........", ".....BB.........", "....BBB.........",
    "...BBBBBBBBBBB..", "..BBBBBBBBBBBB..", "..BBBBBBBBBBBB..", "...BBBBBBBBBBB..", "....BBB.........", ".....BB.........",
    "......B.........", "................", "................", "................",
};
// The mirror image of Left: column x here equals column 15 - x there, so the B in column 6 of row
// 3 lands in column 9. Change both together to keep the pair symmetrical.
constexpr Rows Right = {
    "................", "................", "................", ".........B......", ".........BB.....", ".........BBB....",
    "..BBBBBBBBBBB...", "..BBBBBBBBBBBB..", "..BBBBBBBBBBBB..", "..BBBBBBBBBBB...", ".........BBB....", ".........BB.....",
    ".........B......", "................", "................", "................",
};
constexpr Rows Browse = {
    "................", "................", "..DDDD..........", ".DYYYYD.........", ".DYYYYDDDDDDDD..", ".DYYYYYYYYYYYYD.",
    ".DYYYYYYYYYYYYD.", ".DYYYYYYYYYYYYD.", ".DYYYYYYYYYYYYD.", ".DYYYYYYYYYYYYD.", ".DYYYYYYYYYYYYD.", ".DYYYYYYYYYYYYD.",
    ".DDDDDDDDDDDDDD.", "................", "................", "................",
};
constexpr Rows ToolbarClear = {
    "................", "...GGGGGGGG.....", "...GWWWWWWGG....", "...GWWWWWWGWG...", "...GWWWWWWGGGG..", "...GWWWWWWWWWG..",
    "...GWWWWWWWWWG..", "...GWWWWWWWWWG..", "...GWWWWWWWWWG..", "...GWWWWWWWWWG..", "...GWWWWWWWWWG..", "...GWWWWWWWWWG..",
    "...GWWWWWWWWWG..", "...GGGGGGGGGGG..", "................", "................",
};
constexpr Rows Scratch = {
    "................", ".GGGGGGGGGGGGGG.", ".GWWWWWWWWWWWWG.", ".GWBBBWWWWWWWWG.", ".GWBBBWWWWWWWWG.", ".GWBBBWWWWWWWWG.",
    ".GWWWWWWWWWWWWG.", ".GWWWWWWYYWWWWG.", ".GWWWWWYYYYWWWG.", ".GWWWWYYYYYYWWG.", ".GWWWYYYYYYYYWG.", ".GWWYYYYYYYYYYG.",
    ".GWWWWWWWWWWWWG.", ".GGGGGGGGGGGGGG.", "................", "................",
};

// Colours are 0xAARRGGBB: 'B' gives alpha FF, red 32, green 64, blue B4. The letters listed are
// fully opaque; any other character, a mistyped letter included, falls to 0 and is fully clear.
uint32_t colourOf(char c)
{
    switch (c) {
    case 'R':
        return 0xFFC83232u;
    case 'B':
        return 0xFF3264B4u;
    case 'D':
        return 0xFF9C7A28u;
    case 'Y':
        return 0xFFF0D070u;
    case 'G':
        return 0xFF707070u;
    case 'W':
        return 0xFFFFFFFFu;
    default:
        return 0;
    }
}

// As a parameter Rows is just a pointer, so the compiler does not check the sixteen rows here and
// the loops rely on the shape of the tables. The row index comes first in rows[y][x], while
// setPixel takes x first.
plat::Surface toolbarGlyph(Rows rows)
{
    plat::Surface s(16, 16, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            s.setPixel(x, y, colourOf(rows[y][x]));
    return s;
}

} // namespace

// The pieces leave their bytes empty, which is how main knows to encode the pixels as PNG.
// ArtworkTest counts these six pictures, so adding or removing one means changing its sum.
std::vector<Piece> toolbarPieces()
{
    return {{QStringLiteral("BITMAP/501.png"), toolbarGlyph(Remove)}, {QStringLiteral("BITMAP/502.png"), toolbarGlyph(Left)},
            {QStringLiteral("BITMAP/503.png"), toolbarGlyph(Right)},  {QStringLiteral("BITMAP/504.png"), toolbarGlyph(Browse)},
            {QStringLiteral("BITMAP/505.png"), toolbarGlyph(ToolbarClear)},  {QStringLiteral("BITMAP/506.png"), toolbarGlyph(Scratch)}};
}

} // namespace vellumark::artwork
