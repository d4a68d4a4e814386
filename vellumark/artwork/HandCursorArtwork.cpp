// The button's hand pointer (USBUTTON/hand.png): 32 x 32, a white hand with
// a black edge pointing up, the tip of the index finger at (12, 1), the
// rest transparent.

#include "vellumark/artwork/Artwork.h"

namespace vellumark::artwork {

namespace {

constexpr int Size = 32;

// Inside the hand: the index finger, three folded fingers, the palm and the thumb.
bool inside(int x, int y)
{
    if (x >= 11 && x <= 14 && y >= 2 && y <= 16)
        return !(y == 2 && (x == 11 || x == 14));
    for (int f = 0; f < 3; ++f) {
        const int left = 15 + 3 * f;
        if (x >= left && x <= left + 2 && y >= 10 - (f == 2 ? 0 : 1) && y <= 18)
            return true;
    }
    if (x >= 8 && x <= 23 && y >= 15 && y <= 27)
        return !((x == 8 || x == 23) && y == 27);
    if (x >= 5 && x <= 10 && y >= 15 && y <= 20)
        return x - 5 >= y - 15 - 1 || y >= 18;
    return false;
}

} // namespace

std::vector<Piece> handCursorPieces()
{
    plat::Surface hand(Size, Size, 0);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            const bool in = inside(x, y);
            bool edge = false;
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                edge = edge || (!in && inside(x + dx, y + dy));
            if (in)
                hand.setPixel(x, y, 0xFFFFFFFFu);
            else if (edge)
                hand.setPixel(x, y, 0xFF000000u);
        }
    return {{QStringLiteral("USBUTTON/hand.png"), hand}};
}

} // namespace vellumark::artwork
