// The combo's drop arrows (USCOMBOBOX/arrow1.png enabled, arrow2.png
// disabled): a 7 x 6 downward chevron two pixels thick, dark grey and light
// grey, transparent around it.

#include "vellumark/artwork/Artwork.h"

namespace vellumark::artwork {

namespace {

constexpr const char* Chevron[6] = {
    "X.....X",
    "XX...XX",
    "XXX.XXX",
    ".XXXXX.",
    "..XXX..",
    "...X...",
};

plat::Surface arrow(uint32_t rgb)
{
    plat::Surface s(7, 6, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x)
            if (Chevron[y][x] == 'X')
                s.setPixel(x, y, 0xFF000000u | rgb);
    return s;
}

} // namespace

std::vector<Piece> comboArrowPieces()
{
    return {{QStringLiteral("USCOMBOBOX/arrow1.png"), arrow(0x5C5C5C)}, {QStringLiteral("USCOMBOBOX/arrow2.png"), arrow(0xC4C4C4)}};
}

} // namespace vellumark::artwork
