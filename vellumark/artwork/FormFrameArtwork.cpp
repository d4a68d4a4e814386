// The frame of USForm: in the bitmap themes (0 and 1, resource bases 100 and
// 200, plus 1 for the active look) the edge pieces B+20/30/40, the left end
// of the caption bar B+10 and its right-end strips B+51 to B+77 with the
// three caption buttons; in the flat themes the seven button sprites.

#include <array>

#include "vellumark/artwork/Artwork.h"
#include "vellumark/artwork/Canvas.h"

namespace vellumark::artwork {

namespace {

struct BitmapTheme {
    int base;
    // Index 0 inactive, 1 active.
    std::array<std::vector<std::pair<int, Rgb>>, 2> barKeys; // key rows of the bar's gradient
    std::array<std::array<Rgb, 3>, 2> left, bottom, right;   // edge colours from the outer side inwards
    std::array<Rgb, 2> glyph;
    Rgb hotBorder, hotTop, hotMiddle;
    Rgb pressedBorder, pressedTop, pressedMiddle;
};

const std::array<BitmapTheme, 2> BitmapThemes = {{
    {100,
     {{{{0, 0x97A5B7}, {1, 0xE3E7EC}, {8, 0xD8E1EC}, {9, 0xD8E1EC}, {25, 0xE3E8EF}, {26, 0xDFEBEF}, {27, 0xCCDAEC}},
       {{0, 0x3B5A82}, {1, 0xE4EBF6}, {8, 0xCADEF7}, {9, 0xCADEF7}, {25, 0xE4EFFD}, {26, 0xDBF4FE}, {27, 0xB0CFF7}}}},
     {{{0xB4B9C0, 0xE6E5E5, 0xB0CBEF}, {0x3B5A82, 0xB1C6E1, 0xB0CBEF}}},
     {{{0xB4B9C0, 0xB0CBEF, 0xB0CBEF}, {0x3B5A82, 0xB0CBEF, 0xB0CBEF}}},
     {{{0xB4B9C0, 0xC2D9F7, 0xB0CBEF}, {0x3B5A82, 0xC2D9F7, 0xB0CBEF}}},
     {0x9B9B9B, 0x656565},
     0x9EBBE0, 0xFEFEFF, 0xE3EFFE,
     0x6D8DB8, 0xD3E6FF, 0x95BAE5},
    {200,
     {{{{0, 0xCCCCCC}, {1, 0xF3F4F5}, {9, 0xDDE0E5}, {25, 0xF2F4F6}, {26, 0xF2F4F6}, {27, 0xB6B5B5}},
       {{0, 0x989898}, {1, 0xE7E8EB}, {9, 0xBAC1CA}, {25, 0xE5E8ED}, {26, 0xE5E8ED}, {27, 0xACAFB7}}}},
     {{{0xB4B9C0, 0xF0F0F0, 0xE0F4F4}, {0x727880, 0xDEDDDE, 0xBBBABA}}},
     {{{0xB4B9C0, 0xC7C9CE, 0xC7C9CE}, {0x727880, 0xC7C9CE, 0xC7C9CE}}},
     {{{0xB4B9C0, 0xF0F0F0, 0xE0F4F4}, {0x727880, 0xDEDDDE, 0xBBBABA}}},
     {0x898989, 0x454545},
     0xB9BDC3, 0xFEFEFF, 0xF1F5F9,
     0x8A9096, 0xEEF1F5, 0x9CA3A9},
}};

constexpr int BarHeight = 28;
constexpr Rgb GlyphLight = 0xFFFFFF;
// Outside the window region at the rounded corners.
constexpr Rgb CornerOutside = 0xFFFFFF;

QString bitmapFile(int number)
{
    return QStringLiteral("BITMAP/%1.png").arg(number);
}

// The left end of the bar: the gradient, the top and left border lines and
// the rounded corner (four, two, one and one pixels outside in rows 0 to 3).
Piece leftEnd(const BitmapTheme& t, int active)
{
    const std::vector<Rgb> column = keyedColumn(BarHeight, t.barKeys[active]);
    const Rgb border = column[0];
    Canvas c(10, BarHeight);
    c.columns(0, 9, column);
    c.hline(0, 3, 0, CornerOutside);
    c.hline(0, 1, 1, CornerOutside);
    c.set(0, 2, CornerOutside);
    c.set(0, 3, CornerOutside);
    c.hline(4, 9, 0, border);
    c.hline(2, 3, 1, border);
    c.set(1, 2, border);
    c.set(1, 3, border);
    c.vline(0, 4, BarHeight - 1, border);
    return {bitmapFile(t.base + 10 + active), c.surface()};
}

enum class Look { Normal, Hot, Pressed };

// The three glyphs of the caption buttons, centred in their boxes.
void drawGlyphs(Canvas& c, bool restore, Rgb color)
{
    // Minimise: a bar.
    c.fill(8, 19, 16, 20, color);
    c.hline(8, 16, 21, GlyphLight);
    // Maximise: a window; restore: two windows, the front one over the back one.
    if (!restore) {
        c.outline(31, 12, 39, 19, color);
        c.hline(32, 38, 13, color);
        c.hline(31, 39, 20, GlyphLight);
    } else {
        c.outline(33, 11, 40, 17, color);
        c.hline(34, 39, 12, color);
        c.fill(31, 15, 37, 20, c.at(32, 16));
        c.outline(30, 14, 37, 20, color);
        c.hline(31, 36, 15, color);
        c.hline(30, 37, 21, GlyphLight);
    }
    // Close: an X, two pixels thick.
    for (int i = 0; i < 7; ++i) {
        c.set(57 + i, 13 + i, color);
        c.set(58 + i, 13 + i, color);
        c.set(64 - i, 13 + i, color);
        c.set(63 - i, 13 + i, color);
    }
    c.hline(57, 64, 20, GlyphLight);
}

// A right-end strip: gradient, border along the top row and last column,
// rounded top-right corner, one button in `look` (1 minimise, 2 maximise,
// 3 close; 0 none) and the glyphs.
Piece strip(const BitmapTheme& t, int number, int active, bool restore, int button, Look look)
{
    const std::vector<Rgb> column = keyedColumn(BarHeight, t.barKeys[active]);
    const Rgb border = column[0];
    Canvas c(76, BarHeight);
    c.columns(0, 75, column);
    c.hline(72, 75, 0, CornerOutside);
    c.hline(74, 75, 1, CornerOutside);
    c.set(75, 2, CornerOutside);
    c.set(75, 3, CornerOutside);
    c.hline(0, 71, 0, border);
    c.hline(72, 73, 1, border);
    c.set(74, 2, border);
    c.set(74, 3, border);
    c.vline(75, 4, BarHeight - 1, border);
    static const int boxes[3][2] = {{2, 22}, {25, 46}, {50, 71}};
    if (button >= 1 && button <= 3 && look != Look::Normal) {
        const auto& b = boxes[button - 1];
        if (look == Look::Hot)
            c.roundedBox(b[0], 6, b[1], 26, t.hotBorder, t.hotTop, t.hotMiddle);
        else
            c.roundedBox(b[0], 6, b[1], 26, t.pressedBorder, t.pressedTop, t.pressedMiddle);
    }
    drawGlyphs(c, restore, t.glyph[active]);
    return {bitmapFile(number), c.surface()};
}

void bitmapThemePieces(const BitmapTheme& t, std::vector<Piece>& out)
{
    for (int active = 0; active <= 1; ++active) {
        out.push_back(leftEnd(t, active));
        const auto& l = t.left[active];
        const auto& b = t.bottom[active];
        const auto& r = t.right[active];
        // Left edge, outer to inner from left to right.
        Canvas left(3, 1);
        for (int x = 0; x < 3; ++x)
            left.set(x, 0, l[x]);
        out.push_back({bitmapFile(t.base + 20 + active), left.surface()});
        // Bottom edge, top to bottom: inner, inner, outer.
        Canvas bottom(1, 3);
        bottom.set(0, 0, b[2]);
        bottom.set(0, 1, b[1]);
        bottom.set(0, 2, b[0]);
        out.push_back({bitmapFile(t.base + 30 + active), bottom.surface()});
        // Right edge, left to right: inner, middle, outer.
        Canvas right(3, 1);
        for (int x = 0; x < 3; ++x)
            right.set(x, 0, r[2 - x]);
        out.push_back({bitmapFile(t.base + 40 + active), right.surface()});
    }
    // Strips: four looks (normal, then each button hot) per activity and
    // glyph, and three pressed looks for the active ones.
    struct Run {
        int first;
        int active;
        bool restore;
        Look look;
    };
    const Run runs[] = {{51, 0, false, Look::Hot}, {55, 0, true, Look::Hot}, {61, 1, true, Look::Hot},
                        {65, 1, true, Look::Pressed}, {71, 1, false, Look::Hot}, {75, 1, false, Look::Pressed}};
    for (const Run& run : runs) {
        if (run.look == Look::Pressed) {
            for (int button = 1; button <= 3; ++button)
                out.push_back(strip(t, t.base + run.first + button - 1, run.active, run.restore, button, Look::Pressed));
        } else {
            for (int k = 0; k <= 3; ++k)
                out.push_back(strip(t, t.base + run.first + k, run.active, run.restore, k, k == 0 ? Look::Normal : Look::Hot));
        }
    }
}

// Flat themes: imgB(0) normal, (1..3) a button hot, (4..6) a button pressed.
Piece sprite(int index)
{
    const bool pressedSprite = index >= 4;
    const int rows = pressedSprite ? 2 : 4;
    Canvas c(97, rows * 20);
    const int cellLeft[3] = {0, 26, 52};
    const int cellRight[3] = {25, 51, 96};
    const Rgb hot[7] = {0, 0x0065B7, 0x0065B7, 0xE04343, 0x1F5F9C, 0x1F5F9D, 0x993D3D};
    const int special = index == 0 ? 0 : (index - 1) % 3 + 1; // the button this sprite changes
    for (int row = 0; row < rows; ++row) {
        const bool active = row < 2;
        const bool restore = row % 2 == 1;
        const int y0 = row * 20;
        for (int cell = 0; cell < 3; ++cell) {
            const bool changed = cell + 1 == special;
            const Rgb normal = cell == 2 ? (active ? 0xC75050 : 0xBDBDBD) : (active ? 0x6BADF6 : 0xECECEC);
            c.fill(cellLeft[cell], y0, cellRight[cell], y0 + 19, changed ? hot[index] : normal);
        }
        const Rgb dark = 0x232323, white = 0xFFFFFF;
        const Rgb glyph[3] = {special == 1 ? white : dark, special == 2 ? white : dark, white};
        c.fill(9, y0 + 12, 16, y0 + 13, glyph[0]);
        if (!restore) {
            c.outline(35, y0 + 6, 44, y0 + 13, glyph[1]);
            c.hline(35, 44, y0 + 7, glyph[1]);
        } else {
            c.outline(37, y0 + 4, 44, y0 + 11, glyph[1]);
            c.fill(35, y0 + 6, 42, y0 + 13, c.at(30, y0 + 10));
            c.outline(35, y0 + 6, 42, y0 + 13, glyph[1]);
        }
        for (int i = 0; i < 7; ++i) {
            c.set(71 + i, y0 + 7 + i, glyph[2]);
            c.set(72 + i, y0 + 7 + i, glyph[2]);
            c.set(78 - i, y0 + 7 + i, glyph[2]);
            c.set(77 - i, y0 + 7 + i, glyph[2]);
        }
    }
    return {QStringLiteral("DESIGN/USForm.imgB%1.png").arg(index), c.surface()};
}

} // namespace

std::vector<Piece> formFramePieces()
{
    std::vector<Piece> out;
    for (const BitmapTheme& t : BitmapThemes)
        bitmapThemePieces(t, out);
    for (int i = 0; i <= 6; ++i)
        out.push_back(sprite(i));
    return out;
}

} // namespace vellumark::artwork
