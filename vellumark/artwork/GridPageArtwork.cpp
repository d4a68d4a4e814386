// The grid page's picture buttons (USFLEXGRID/remove.png, previous.png,
// next.png): a red cross and two dark triangles pointing left and right,
// 16 x 16, transparent around them.

#include "vellumark/artwork/Artwork.h"

namespace vellumark::artwork {

namespace {

constexpr int Side = 16;

plat::Surface cross(uint32_t rgb)
{
    plat::Surface s(Side, Side, 0);
    for (int i = 3; i < Side - 3; ++i)
        for (int t = 0; t < 2; ++t) {
            s.setPixel(i + t, i, 0xFF000000u | rgb);
            s.setPixel(Side - 1 - i - t, i, 0xFF000000u | rgb);
        }
    return s;
}

// A filled triangle 5 columns deep and 9 rows high, its point left or right.
plat::Surface triangle(bool left, uint32_t rgb)
{
    plat::Surface s(Side, Side, 0);
    for (int d = 0; d < 5; ++d) {
        const int x = left ? 5 + d : 10 - d;
        for (int y = 7 - d; y <= 7 + d; ++y)
            s.setPixel(x, y, 0xFF000000u | rgb);
    }
    return s;
}

} // namespace

std::vector<Piece> gridPagePieces()
{
    return {{QStringLiteral("USFLEXGRID/remove.png"), cross(0xC42B1C)},
            {QStringLiteral("USFLEXGRID/previous.png"), triangle(true, 0x404040)},
            {QStringLiteral("USFLEXGRID/next.png"), triangle(false, 0x404040)}};
}

} // namespace vellumark::artwork
