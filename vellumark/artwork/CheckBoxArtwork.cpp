// The check box's glyph strip (CHECKBOX/101): 26 x 195, two columns of
// fifteen 13 x 13 cells. Column 0 is the flat family of the Windows 8
// themes, column 1 the shaded family of the two Office themes. Rows:
// unchecked normal, hot, pressed; checked hot, normal; (unused: checked
// hot); checked pressed; (unused: unchecked hot, normal); grayed normal,
// hot, pressed; disabled unchecked, checked, grayed.

#include "vellumark/artwork/Artwork.h"
#include "vellumark/artwork/Canvas.h"

namespace vellumark::artwork {

namespace {

constexpr int Cell = 13;

struct Box {
    Rgb border, top, bottom; // the inside runs from top to bottom
};
struct Family {
    Box normal, hot, pressed, disabled;
    Rgb check, checkHot, checkPressed, checkDisabled;
    Rgb square, squareHot, squarePressed, squareDisabled;
};

constexpr Family Flat{
    {0x707070, 0xFFFFFF, 0xFFFFFF}, {0x0099FF, 0xE5F4FF, 0xE5F4FF}, {0x007DE3, 0xD2EDFF, 0xD2EDFF}, {0xBDBDBD, 0xF2F2F2, 0xF2F2F2},
    0x202020, 0x202020, 0x202020, 0x9A9A9A,
    0x000000, 0x000000, 0x000000, 0x9A9A9A,
};
constexpr Family Shaded{
    {0x909090, 0xDCDCDC, 0xFAFAFA}, {0x3185A7, 0xC4E4F4, 0xF0F9FE}, {0x026390, 0x8CC6E6, 0xD8EEFA}, {0xC6C6C6, 0xEEEEEE, 0xEEEEEE},
    0x2A62B0, 0x1E4E96, 0x163C78, 0xB4B4B4,
    0x3070C8, 0x3C96FF, 0x1A4E9E, 0xA8A8A8,
};

enum class Mark { None, Check, Square };

void drawCell(Canvas& c, int x0, int y0, const Box& box, Mark mark, Rgb markColour)
{
    c.outline(x0, y0, x0 + Cell - 1, y0 + Cell - 1, box.border);
    for (int y = 1; y < Cell - 1; ++y)
        c.hline(x0 + 1, x0 + Cell - 2, y0 + y, mix(box.top, box.bottom, (y - 1) / double(Cell - 3)));
    if (mark == Mark::Square) {
        c.fill(x0 + 3, y0 + 3, x0 + 9, y0 + 9, markColour);
    } else if (mark == Mark::Check) {
        // A tick two pixels thick: down from (3, 6) to (5, 8), up to (9, 4).
        const int points[][2] = {{3, 6}, {4, 7}, {5, 8}, {6, 7}, {7, 6}, {8, 5}, {9, 4}};
        for (const auto& p : points) {
            c.set(x0 + p[0], y0 + p[1], markColour);
            c.set(x0 + p[0], y0 + p[1] - 1, markColour);
        }
    }
}

void drawColumn(Canvas& c, int x0, const Family& f)
{
    const struct {
        const Box* box;
        Mark mark;
        Rgb colour;
    } rows[15] = {
        {&f.normal, Mark::None, 0},           {&f.hot, Mark::None, 0},
        {&f.pressed, Mark::None, 0},          {&f.hot, Mark::Check, f.checkHot},
        {&f.normal, Mark::Check, f.check},    {&f.hot, Mark::Check, f.checkHot},
        {&f.pressed, Mark::Check, f.checkPressed}, {&f.hot, Mark::None, 0},
        {&f.normal, Mark::None, 0},           {&f.normal, Mark::Square, f.square},
        {&f.hot, Mark::Square, f.squareHot},  {&f.pressed, Mark::Square, f.squarePressed},
        {&f.disabled, Mark::None, 0},         {&f.disabled, Mark::Check, f.checkDisabled},
        {&f.disabled, Mark::Square, f.squareDisabled},
    };
    for (int row = 0; row < 15; ++row)
        drawCell(c, x0, row * Cell, *rows[row].box, rows[row].mark, rows[row].colour);
}

} // namespace

std::vector<Piece> checkBoxPieces()
{
    Canvas strip(2 * Cell, 15 * Cell);
    drawColumn(strip, 0, Flat);
    drawColumn(strip, Cell, Shaded);
    return {{QStringLiteral("CHECKBOX/101.png"), strip.surface()}};
}

} // namespace vellumark::artwork
