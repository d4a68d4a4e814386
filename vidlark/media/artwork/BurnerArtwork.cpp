// The burner window's pictures: a disc (Burn.png), a folder (Folder.png),
// a green plus (Add.png) and a red minus (Remove.png), 24 x 24 with alpha;
// its cancel face is the converters' Cancel.png.

#include <algorithm>
#include <cmath>

#include "vellumark/artwork/Canvas.h"
#include "vidlark/media/artwork/MediaArtwork.h"

namespace vidlark::artwork {

namespace {

using vellumark::artwork::opaque;
using vellumark::artwork::Shader;

constexpr int kSide = 24;

// A silver disc with its hole, a light sheen across the upper left.
const Shader disc = [](double x, double y) -> uint32_t {
    const double r = std::hypot(x - 12, y - 12);
    if (r > 11 || r < 2.5)
        return 0;
    if (r > 10 || r < 3.5)
        return opaque(0x5A6B7C);
    const double sheen = std::clamp((24 - x - y) / 48, 0.0, 1.0);
    return opaque(vellumark::artwork::mix(0xA8B4C4, 0xF4F8FC, sheen));
};

// A yellow folder with its tab.
const Shader folderFace = [](double x, double y) -> uint32_t {
    if (y >= 5 && y < 8 && x >= 2 && x < 10)
        return opaque(0xC8962A);
    if (y < 7 || y >= 20 || x < 2 || x >= 22)
        return 0;
    if (y < 8 || y >= 19 || x < 3 || x >= 21)
        return opaque(0xA8781C);
    return opaque(vellumark::artwork::mix(0xFAD676, 0xE8A830, (y - 8) / 11));
};

Shader bar(bool vertical, uint32_t colour)
{
    return [vertical, colour](double x, double y) -> uint32_t {
        const bool across = y >= 10 && y < 14 && x >= 4 && x < 20;
        const bool down = vertical && x >= 10 && x < 14 && y >= 4 && y < 20;
        return across || down ? opaque(colour) : 0;
    };
}

} // namespace

std::vector<vellumark::artwork::Piece> burnerPieces()
{
    using vellumark::artwork::shadedPicture;
    return {{QStringLiteral("Media/Burn.png"), shadedPicture(kSide, disc), {}},
            {QStringLiteral("Media/Folder.png"), shadedPicture(kSide, folderFace), {}},
            {QStringLiteral("Media/Add.png"), shadedPicture(kSide, bar(true, 0x2E9A3A)), {}},
            {QStringLiteral("Media/Remove.png"), shadedPicture(kSide, bar(false, 0xC83232)), {}}};
}

} // namespace vidlark::artwork
