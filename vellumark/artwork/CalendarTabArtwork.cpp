// The calendar's month-button pictures (USCALENDAR/back.png, fwd.png): a
// 16 x 16 chevron above a short bar in RGB 91, 170, 214, transparent around
// it, the forward one the mirror image of the back one. And the tab page's
// remove glyph (USTAB/remove.png): a 9 x 9 dark cross.

#include "vellumark/artwork/Artwork.h"

namespace vellumark::artwork {

namespace {

constexpr const char* BackChevron[16] = {
    "................",
    "................",
    ".........XX.....",
    "........XX......",
    ".......XX.......",
    "......XX........",
    ".....XX.........",
    "......XX........",
    ".......XX.......",
    "........XX......",
    ".........XX.....",
    "................",
    ".....XXXXXX.....",
    ".....XXXXXX.....",
    "................",
    "................",
};

constexpr uint32_t ChevronColour = 0xFF000000u | (91u << 16) | (170u << 8) | 214u;

plat::Surface chevron(bool mirrored)
{
    plat::Surface s(16, 16, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (BackChevron[y][mirrored ? 15 - x : x] == 'X')
                s.setPixel(x, y, ChevronColour);
    return s;
}

plat::Surface removeCross()
{
    plat::Surface s(9, 9, 0);
    for (int i = 0; i < 9; ++i) {
        s.setPixel(i, i, 0xFF404040u);
        s.setPixel(8 - i, i, 0xFF404040u);
    }
    return s;
}

} // namespace

std::vector<Piece> calendarTabPieces()
{
    return {{QStringLiteral("USCALENDAR/back.png"), chevron(false)},
            {QStringLiteral("USCALENDAR/fwd.png"), chevron(true)},
            {QStringLiteral("USTAB/remove.png"), removeCross()}};
}

} // namespace vellumark::artwork
