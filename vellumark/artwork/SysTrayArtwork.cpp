// The tray control's picture at design time (DESIGN/USSysTray.png), 32 x 32:
// a window over a task-bar strip whose notification area holds three small
// icons, the first one lit.

#include "vellumark/artwork/Artwork.h"
#include "vellumark/artwork/Canvas.h"

namespace vellumark::artwork {

std::vector<Piece> sysTrayPieces()
{
    Canvas c(32, 32, 0xF0F0F0);
    c.outline(0, 0, 31, 31, 0x808080);
    // A window above the bar.
    c.roundedBox(4, 3, 27, 19, 0x3B5A82, 0xE4EBF6, 0xB0CFF7);
    c.fill(5, 7, 26, 18, 0xFFFFFF);
    // The bar with its notification area.
    c.fill(1, 22, 30, 30, 0x2B2B2B);
    c.fill(1, 22, 30, 22, 0x5A5A5A);
    c.fill(8, 24, 13, 29, 0x1E90FF);
    c.outline(8, 24, 13, 29, 0x9BD0FF);
    c.fill(16, 24, 21, 29, 0x8A8A8A);
    c.fill(24, 24, 29, 29, 0x8A8A8A);
    return {{QStringLiteral("DESIGN/USSysTray.png"), c.surface()}};
}

} // namespace vellumark::artwork
