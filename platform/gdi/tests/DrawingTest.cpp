/*
 * Draws on small in-memory canvases through GDI calls and compares the resulting pixels, either
 * one at a time or as a text picture with # where a pixel has the wanted value. The comparisons
 * take in all 32 bits, so the expected colours also demand a top byte of 0. Pens, brushes, clip
 * regions and origins are state of the DC, so the order of selecting, drawing, restoring and
 * deleting matters within each test. Further tests cover handle lifetimes, the translation of OLE
 * colours and the write stamp by which a surface tells that it may have changed. One test saves a
 * picture to look at.
 */
#include <algorithm>
#include <climits>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "testing/GdiCanvas.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColors.h"

using namespace plat;

namespace {

constexpr uint32_t kBg = 0xFF123456; // opaque background: drawing must clear alpha
// Written with a top byte of 0, as drawing leaves it; a black pixel with alpha 0xFF would not
// compare equal.
constexpr uint32_t kBlack = 0x00000000;
constexpr uint32_t kWhite = 0x00FFFFFF;

} // namespace

// Each segment leaves out its last pixel so that the next one can begin there without drawing it
// twice.
TEST(Drawing, LineLeavesOutItsEndPointAndClearsAlpha)
{
    Canvas c(8, 4);
    MoveToEx(c.dc, 1, 1, nullptr);
    LineTo(c.dc, 5, 1);
    // The first line covers x = 1 to 4 in row 1. The pixel at (5,1) comes from this second line,
    // which then stops at (5,2).
    LineTo(c.dc, 5, 3); // continues from (5,1)
    EXPECT_EQ(c.mask(kBlack), "........\n"
                              ".#####..\n"
                              ".....#..\n"
                              "........\n");
    POINT pos;
    GetCurrentPositionEx(c.dc, &pos);
    // The position moves to the end point although that pixel was not drawn.
    EXPECT_EQ(pos, (POINT{5, 3}));
}

TEST(Drawing, DiagonalLinesAndXorPolylineTouchEachPixelOnce)
{
    Canvas c(6, 6, 0);
    // White XORed onto black gives white after one visit and black again after two, so a doubled
    // pixel would show as a gap in the mask.
    SetROP2(c.dc, R2_XORPEN);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    SelectObject(c.dc, pen);
    // Four segments of five pixels make 20, just the border of a 6 x 6 square (36 - 16). The last
    // one leaves out (0,0), which the first has already drawn.
    POINT closed[] = {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, 0}};
    Polyline(c.dc, closed, 5);
    // A closed outline through the corners covers (w + 1) x (h + 1) pixels,
    // and XOR shows no corner was drawn twice.
    EXPECT_EQ(c.mask(kWhite), "######\n"
                              "#....#\n"
                              "#....#\n"
                              "#....#\n"
                              "#....#\n"
                              "######\n");
    // A stock pen takes the place of the created one first, so that the DC no longer holds the pen
    // when it is deleted.
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);

    Canvas d(5, 5, kWhite);
    MoveToEx(d.dc, 0, 0, nullptr);
    // The end point rule holds for slanted lines too: (3,3) is the last pixel drawn and (4,4)
    // stays white.
    LineTo(d.dc, 4, 4);
    EXPECT_EQ(d.mask(kBlack), "#....\n"
                              ".#...\n"
                              "..#..\n"
                              "...#.\n"
                              ".....\n");
}

TEST(Drawing, RectangleOutlineAndFillExtents)
{
    Canvas c(8, 6, kWhite);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(c.dc, brush);
    // Right and bottom are exclusive: the outline runs over columns 1 to 5 and rows 1 to 4,
    // leaving columns 2 to 4 of rows 2 and 3 for the brush.
    Rectangle(c.dc, 1, 1, 6, 5);
    EXPECT_EQ(c.mask(kBlack), "........\n"
                              ".#####..\n"
                              ".#...#..\n"
                              ".#...#..\n"
                              ".#####..\n"
                              "........\n");
    EXPECT_EQ(c.px(2, 2), 0x00FF0000u);
    // With no pen the rectangle is one pixel smaller to the right and bottom.
    c.fillAll(kWhite);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    // Same coordinates as before, but the fill now covers columns 1 to 4 and rows 1 to 3. It takes
    // over the left and top border, while column 5 and row 4 stay white.
    Rectangle(c.dc, 1, 1, 6, 5);
    EXPECT_EQ(c.mask(0x00FF0000), "........\n"
                                  ".####...\n"
                                  ".####...\n"
                                  ".####...\n"
                                  "........\n"
                                  "........\n");
    SelectObject(c.dc, oldBrush);
    DeleteObject(brush);
}

TEST(Drawing, FillFrameInvertAndSystemColourBrushes)
{
    Canvas c(6, 5, kWhite);
    RECT r{1, 1, 5, 4};
    // The frame is one pixel wide and painted with the brush passed in, not with the DC's pen; the
    // two pixels inside stay untouched.
    FrameRect(c.dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.mask(kBlack), "......\n"
                              ".####.\n"
                              ".#..#.\n"
                              ".####.\n"
                              "......\n");
    // Inverts frame and inside alike, so black and white change places. The top byte has to stay
    // 0, or neither comparison below would hold.
    InvertRect(c.dc, &r);
    EXPECT_EQ(c.px(1, 1), kWhite);
    EXPECT_EQ(c.px(2, 2), kBlack);
    // A system colour index + 1 stands for that colour's brush.
    FillRect(c.dc, &r, HBRUSH(COLOR_BTNFACE + 1));
    // GetSysColor returns a COLORREF, which has red in its low byte, while a surface pixel has
    // blue there; hence the conversion before comparing.
    EXPECT_EQ(c.px(2, 2), colorToPixel(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(c.px(0, 0), kWhite);
}

TEST(Drawing, FocusRectangleDrawnTwiceLeavesNoTrace)
{
    Canvas c(9, 7);
    // Gives each pixel a value of its own, from 0x102030 up to 0x4E5E6E at i = 62 with no carry
    // between channels, so a pixel restored from the wrong place would be noticed.
    for (int i = 0; i < c.w * c.h; ++i)
        c.bits[i] = 0x00102030u + uint32_t(i) * 0x010101u;
    std::vector<uint32_t> before(c.bits, c.bits + c.w * c.h);
    // The border is 7 pixels wide and 5 high: two rows of 7 and two columns of 3 more make 20.
    RECT r{1, 1, 8, 6};
    SetTextColor(c.dc, 0);
    DrawFocusRect(c.dc, &r);
    int changed = 0;
    for (int i = 0; i < c.w * c.h; ++i)
        changed += c.bits[i] != before[i];
    EXPECT_EQ(changed, 10); // every other pixel of the 20-pixel border
    // The dots alternate along the border: the corner (1,1) is changed and its neighbour (2,1) is
    // not.
    EXPECT_NE(c.px(1, 1), before[1 * 9 + 1]);
    EXPECT_EQ(c.px(2, 1), before[1 * 9 + 2]);
    DrawFocusRect(c.dc, &r);
    // The rectangle is drawn by XOR, so the same call with the same colours undoes the first.
    // Callers erase a focus rectangle this way.
    EXPECT_EQ(std::vector<uint32_t>(c.bits, c.bits + c.w * c.h), before);
}

TEST(Drawing, StyledAndWidePens)
{
    Canvas c(20, 7, kWhite);
    // With a transparent background the gaps of a styled pen leave the pixels below alone; in
    // opaque mode they would be painted in the background colour.
    SetBkMode(c.dc, TRANSPARENT);
    HPEN dot = CreatePen(PS_DOT, 1, 0);
    HGDIOBJ old = SelectObject(c.dc, dot);
    MoveToEx(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 20, 0);
    // Three pixels on and three off, a period of 6, so the fourth dash starts at x = 18 and has
    // room for two pixels. The 21 characters are the 20 columns and the newline.
    EXPECT_EQ(c.mask(kBlack).substr(0, 21), "###...###...###...##\n");
    HPEN wide = CreatePen(PS_SOLID, 3, 0);
    SelectObject(c.dc, wide);
    MoveToEx(c.dc, 2, 4, nullptr);
    LineTo(c.dc, 10, 4);
    // Three rows centred on the line, ends rounded past both points.
    for (int y = 3; y <= 5; ++y)
        EXPECT_EQ(c.px(6, y), kBlack) << y;
    EXPECT_EQ(c.px(6, 2), kWhite);
    EXPECT_EQ(c.px(6, 6), kWhite);
    EXPECT_EQ(c.px(10, 4), kBlack); // wide pens draw their end point
    // The round cap reaches one pixel past the start at (2,4). At the other end, (12,4) is two
    // pixels past (10,4) and stays white.
    EXPECT_EQ(c.px(1, 4), kBlack);
    EXPECT_EQ(c.px(12, 4), kWhite);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    Rectangle(c.dc, 0, 0, 1, 1); // nothing at all: null pen, 0 x 0 fill
    SelectObject(c.dc, old);
    DeleteObject(dot);
    DeleteObject(wide);
}

TEST(Drawing, EllipseAndPolygonStayInsideTheirBoxes)
{
    Canvas c(12, 10, kWhite);
    // The brush has the colour of the default black pen, so outline and inside count as one shape.
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    Ellipse(c.dc, 1, 1, 11, 9);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inBox = x >= 1 && x < 11 && y >= 1 && y < 9;
            if (!inBox) {
                EXPECT_EQ(c.px(x, y), kWhite) << x << "," << y;
            }
            // The box spans columns 1 to 10, so its axis lies between 5 and 6 and x is mirrored to
            // 11 - x. An off-by-one at either side would break the symmetry.
            EXPECT_EQ(c.px(x, y), c.px(11 - x, y)) << "mirror " << x << "," << y;
        }
    EXPECT_EQ(c.px(1, 1), kWhite); // corners stay outside
    EXPECT_EQ(c.px(5, 4), kBlack);

    c.fillAll(kWhite);
    // Without a pen only the fill is tested; an outline would cover the edge pixels checked below.
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    POINT tri[] = {{0, 0}, {8, 0}, {0, 8}};
    Polygon(c.dc, tri, 3);
    // The slanted side is the line x + y = 8. Pixel (6,0) lies inside it and is filled, while
    // (7,1) and (8,0), both on it, are left out.
    EXPECT_EQ(c.px(0, 0), kBlack);
    EXPECT_EQ(c.px(6, 0), kBlack);
    EXPECT_EQ(c.px(7, 1), kWhite);
    EXPECT_EQ(c.px(8, 0), kWhite);
}

TEST(Drawing, ClipRegionsAndOrigins)
{
    Canvas c(10, 10, kWhite);
    HRGN rgn = CreateRectRgn(2, 2, 5, 5);
    // The result tells the kind of clip region: SIMPLEREGION for a single rectangle, COMPLEXREGION
    // once a hole is cut into it below.
    EXPECT_EQ(SelectClipRgn(c.dc, rgn), SIMPLEREGION);
    RECT all{0, 0, 10, 10};
    FillRect(c.dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.mask(kBlack), "..........\n"
                              "..........\n"
                              "..###.....\n"
                              "..###.....\n"
                              "..###.....\n"
                              "..........\n"
                              "..........\n"
                              "..........\n"
                              "..........\n"
                              "..........\n");
    EXPECT_EQ(ExcludeClipRect(c.dc, 3, 3, 4, 4), COMPLEXREGION);
    // A pixel that is clipped away is reported as CLR_INVALID; this one is the hole just excluded.
    EXPECT_EQ(SetPixel(c.dc, 3, 3, RGB(255, 0, 0)), CLR_INVALID);
    RECT box;
    GetClipBox(c.dc, &box);
    // The clip box is the bounding rectangle, so a hole in the middle does not change it.
    EXPECT_EQ(box, (RECT{2, 2, 5, 5}));
    // A region of 0 removes the clip. Without this the pixel drawn at device (6,6) below would
    // fall outside the old 3 x 3 region.
    SelectClipRgn(c.dc, 0);
    DeleteObject(rgn);

    // Logical (0,0) moved to device (5,5).
    c.fillAll(kWhite);
    SetViewportOrgEx(c.dc, 5, 5, nullptr);
    EXPECT_EQ(SetPixel(c.dc, 1, 1, RGB(0, 0, 255)), RGB(0, 0, 255));
    EXPECT_EQ(c.px(6, 6), 0x000000FFu);
    EXPECT_EQ(GetPixel(c.dc, 1, 1), RGB(0, 0, 255));
    // Logical (10,10) is device (15,15), beyond the 10 x 10 bitmap.
    EXPECT_EQ(GetPixel(c.dc, 10, 10), CLR_INVALID); // outside the bitmap
}

TEST(Drawing, GdiEdge)
{
    Canvas c(5, 4, kWhite);
    RECT r{0, 0, 5, 4};
    DrawEdge(c.dc, &r, BDR_RAISEDOUTER, BF_RECT | BF_ADJUST);
    // A raised outer edge is light at the left and top, dark at the right and bottom. The top
    // right corner (4,0) goes to the dark side.
    EXPECT_EQ(c.px(0, 0), colorToPixel(GetSysColor(COLOR_3DLIGHT)));
    EXPECT_EQ(c.px(4, 3), colorToPixel(GetSysColor(COLOR_3DDKSHADOW)));
    EXPECT_EQ(c.px(4, 0), colorToPixel(GetSysColor(COLOR_3DDKSHADOW)));
    // BF_ADJUST moves each side of the rectangle inwards by the one pixel drawn, giving callers
    // the room left inside the edge.
    EXPECT_EQ(r, (RECT{1, 1, 4, 3}));
}

TEST(Objects, StaleHandlesAndSelectedBitmaps)
{
    HDC dc = CreateCompatibleDC(0);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 4, 4); // the new DC holds a 1 x 1 mono bitmap
    BITMAP info;
    // GetObject returns the number of bytes, here 24: the size of BITMAP in 32-bit Windows.
    ASSERT_EQ(GetObject(bmp, &info), 24);
    EXPECT_EQ(info.bmBitsPixel, 1);
    HDC screen = GetScreenDC();
    HBITMAP colour = CreateCompatibleBitmap(screen, 4, 4);
    GetObject(colour, &info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    HGDIOBJ old = SelectObject(dc, colour);
    EXPECT_NE(old, 0u);
    EXPECT_FALSE(DeleteObject(colour)); // still selected
    HDC other = CreateCompatibleDC(0);
    EXPECT_EQ(SelectObject(other, colour), 0u); // one DC at a time
    // Putting the DC's first bitmap back releases the coloured one, so the deletion refused above
    // now succeeds.
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(colour));
    // A deleted handle must be recognised as stale: it can't be selected and has no type.
    EXPECT_EQ(SelectObject(dc, colour), 0u);
    EXPECT_EQ(GetObjectType(colour), 0);
    EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))); // stock objects ignore deletion
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);
    DeleteObject(bmp);
    DeleteDC(dc);
    DeleteDC(other);
    EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
}

TEST(SystemColors, TranslationOfOleColours)
{
    COLORREF c = 0;
    // The high bit marks a system colour and the low bits give its index, here 15. A high byte of
    // 0 means a plain colour, and 2 a palette-relative one whose tag is dropped.
    EXPECT_TRUE(OleTranslateColor(0x8000000F, 0, &c));
    EXPECT_EQ(c, GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(OleTranslateColor(0x00123456, 0, &c));
    EXPECT_EQ(c, 0x123456u);
    EXPECT_TRUE(OleTranslateColor(0x02123456, 0, &c));
    EXPECT_EQ(c, 0x123456u);
    // A marker value, to show that a failed translation leaves the output as it was.
    c = 7;
    EXPECT_FALSE(OleTranslateColor(0x80000040, 0, &c));
    EXPECT_FALSE(OleTranslateColor(0x40000000, 0, &c));
    EXPECT_EQ(c, 7u);
    EXPECT_EQ(GetSysColor(99), 0u);
}

TEST(Drawing, RoundRectPatBltAndPatternBrushes)
{
    Canvas c(12, 8, kWhite);
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    // The corners come from a 6 x 6 ellipse, so they curve over three pixels each way and the
    // middles of the sides stay straight.
    RoundRect(c.dc, 0, 0, 12, 8, 6, 6);
    EXPECT_EQ(c.px(0, 0), kWhite); // rounded corners
    EXPECT_EQ(c.px(11, 7), kWhite);
    EXPECT_EQ(c.px(6, 0), kBlack);
    EXPECT_EQ(c.px(0, 4), kBlack);
    EXPECT_EQ(c.px(6, 4), kBlack);

    // PatBlt with the selected brush, and inverting what is there.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(c.dc, red);
    c.fillAll(kWhite);
    PatBlt(c.dc, 2, 2, -2, 3, PATCOPY); // negative width runs left of x
    // Columns 0 and 1 are painted, rows 2 to 4; column 2, the start position, is not.
    EXPECT_EQ(c.px(0, 2), 0x00FF0000u);
    EXPECT_EQ(c.px(1, 4), 0x00FF0000u);
    EXPECT_EQ(c.px(2, 2), kWhite);
    PatBlt(c.dc, 0, 0, 1, 1, DSTINVERT);
    EXPECT_EQ(c.px(0, 0), kBlack);

    // Hatched brush: lines in the brush colour, the gaps in the background
    // colour when opaque, untouched when transparent.
    HBRUSH hatch = CreateHatchBrush(HS_VERTICAL, RGB(0, 0, 255));
    RECT r{0, 0, 12, 8};
    c.fillAll(0x00123456);
    SetBkColor(c.dc, RGB(0, 255, 0));
    FillRect(c.dc, &r, hatch);
    // The hatch has its line at x = 7; x = 6 lies in a gap.
    EXPECT_EQ(c.px(7, 3), 0x000000FFu);
    EXPECT_EQ(c.px(6, 3), 0x0000FF00u);
    c.fillAll(0x00123456);
    SetBkMode(c.dc, TRANSPARENT);
    FillRect(c.dc, &r, hatch);
    EXPECT_EQ(c.px(6, 3), 0x00123456u);
    EXPECT_EQ(c.px(7, 3), 0x000000FFu);
    SetBkMode(c.dc, OPAQUE);

    // A mono pattern takes the text colour for 0 and the background for 1,
    // repeating from the brush origin.
    const uint8_t checker[4] = {0x40, 0, 0x80, 0}; // rows "01" and "10"
    // Rows are padded to 16 bits, hence two bytes each, and the top bit is the leftmost pixel:
    // 0x40 begins 0,1 and 0x80 begins 1,0.
    HBITMAP pat = CreateBitmap(2, 2, 1, 1, checker);
    HBRUSH brush = CreatePatternBrush(pat);
    DeleteObject(pat); // the brush keeps its own copy
    SetTextColor(c.dc, RGB(255, 0, 0));
    SetBkColor(c.dc, RGB(0, 0, 255));
    FillRect(c.dc, &r, brush);
    EXPECT_EQ(c.px(0, 0), 0x00FF0000u);
    EXPECT_EQ(c.px(1, 0), 0x000000FFu);
    EXPECT_EQ(c.px(2, 0), 0x00FF0000u);
    EXPECT_EQ(c.px(0, 1), 0x000000FFu);
    // With the origin at 1, pixel 0 lies one before the start of the pattern and must wrap to
    // column 1, a 1 bit, which gives blue where red was.
    SetBrushOrgEx(c.dc, 1, 0, nullptr);
    FillRect(c.dc, &r, brush);
    EXPECT_EQ(c.px(0, 0), 0x000000FFu);
    // Red is still selected here; the other two brushes were only passed to FillRect.
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
    DeleteObject(hatch);
    DeleteObject(brush);
}

#include <QDir>
#include <QImage>

// Checks only that the picture could be saved; the shapes themselves are for a person to look at.
TEST(Drawing, ShapesScreenshot)
{
    Canvas c(300, 140, kWhite);
    HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 160));
    HPEN thick = CreatePen(PS_SOLID, 4, RGB(160, 0, 0));
    HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
    HBRUSH face = CreateSolidBrush(RGB(255, 230, 150));
    HGDIOBJ oldPen = SelectObject(c.dc, blue);
    HGDIOBJ oldBrush = SelectObject(c.dc, face);
    Ellipse(c.dc, 10, 10, 90, 60);
    RoundRect(c.dc, 100, 10, 190, 60, 16, 16);
    Rectangle(c.dc, 200, 10, 290, 60);
    POINT star[] = {{50, 70}, {79, 130}, {2, 92}, {98, 92}, {21, 130}};
    // The star's sides cross each other. Winding fill paints its centre as well, which the
    // alternate mode would leave empty.
    SetPolyFillMode(c.dc, WINDING);
    Polygon(c.dc, star, 5);
    SelectObject(c.dc, thick);
    MoveToEx(c.dc, 110, 75, nullptr);
    LineTo(c.dc, 180, 130);
    SelectObject(c.dc, dash);
    MoveToEx(c.dc, 110, 130, nullptr);
    LineTo(c.dc, 180, 75);
    // Vertex channels have 16 bits with the 8-bit value in the upper half, so 0x3300, 0x6600,
    // 0xCC00 is the pixel 0x003366CC.
    TRIVERTEX v[2] = {{200, 75, 0x3300, 0x6600, 0xCC00, 0}, {290, 130, 0xFF00, 0xFF00, 0xFF00, 0}};
    GRADIENT_RECT gr{0, 1};
    GradientFill(c.dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_V);
    RECT focus{205, 80, 285, 125};
    DrawFocusRect(c.dc, &focus);
    SelectObject(c.dc, oldPen);
    SelectObject(c.dc, oldBrush);
    DeleteObject(blue);
    DeleteObject(thick);
    DeleteObject(dash);
    DeleteObject(face);
    // The image uses the canvas memory without copying it, so the canvas must live until the save.
    // RGB32 ignores the top byte, which drawing has left at 0.
    QImage img(reinterpret_cast<const uchar*>(c.bits), c.w, c.h, c.w * 4, QImage::Format_RGB32);
    // The directory has to exist already, since saving an image does not create one.
    const QString dir = qEnvironmentVariableIsSet("VIDLARK_SCREENSHOT_DIR") ? qEnvironmentVariable("VIDLARK_SCREENSHOT_DIR") : QDir::currentPath();
    EXPECT_TRUE(img.copy().save(dir + QStringLiteral("/gdi-shapes.png")));
}

// A pattern three pixels wide repeats from the brush origin even when the
// origin lies at the far end of the coordinate range.
TEST(Drawing, PatternBrushRepeatsFromAFarOrigin)
{
    // The width must not be a power of two. The distance 2^31 does not fit an int, and if it
    // wrapped to -2^31 the remainder by 3 would be 1 instead of 2; by 2 or 4 it would be 0 either
    // way.
    Surface stripe(3, 1);
    stripe.setPixel(0, 0, 0x00FF0000);
    stripe.setPixel(1, 0, 0x0000FF00);
    stripe.setPixel(2, 0, 0x000000FF);
    HBITMAP bmp = CreateBitmapFromSurface(stripe);
    HBRUSH brush = CreatePatternBrush(bmp);
    ASSERT_NE(brush, 0u);
    Canvas c(3, 1, 0);
    // Origin INT_MIN: pixel 0 lies 2^31 pixels on, which is 2 modulo 3.
    SetBrushOrgEx(c.dc, INT_MIN, 0, nullptr);
    const RECT all{0, 0, 3, 1};
    FillRect(c.dc, &all, brush);
    // Pixels 0, 1 and 2 take pattern columns 2, 0 and 1.
    EXPECT_EQ(c.px(0, 0), 0x000000FFu);
    EXPECT_EQ(c.px(1, 0), 0x00FF0000u);
    EXPECT_EQ(c.px(2, 0), 0x0000FF00u);
    DeleteObject(brush);
    DeleteObject(bmp);
}

// A surface's write stamp changes with every drawing call through a DC on it
// and every change of where that DC may draw, with every writing access to
// it, and with every copy or move into or out of it (a surface made where a
// gone one lay is new too); blitting from it and reading it leave the stamp.
TEST(Drawing, SurfaceWriteStampFollowsEveryWriter)
{
    Surface other(8, 8, 0x80123456);
    const HDC otherDc = CreateSurfaceDC(&other);
    const struct {
        const char* name;
        // Gets both the surface and a DC on it, so that an entry can write by either way. It is a
        // std::function because some entries capture the source surface or its DC.
        std::function<void(Surface&, HDC)> write;
    } writers[] = {
        {"FillRect", [](Surface&, HDC dc) { const RECT r{1, 1, 3, 3}; FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))); }},
        {"SetPixelV", [](Surface&, HDC dc) { SetPixelV(dc, 2, 2, 0xFF); }},
        {"LineTo", [](Surface&, HDC dc) { MoveToEx(dc, 0, 0, nullptr); LineTo(dc, 5, 5); }},
        {"Rectangle", [](Surface&, HDC dc) { Rectangle(dc, 1, 1, 6, 6); }},
        {"PatBlt", [](Surface&, HDC dc) { PatBlt(dc, 0, 0, 4, 4, WHITENESS); }},
        {"TextOut", [](Surface&, HDC dc) { TextOut(dc, 0, 0, QStringLiteral("x")); }},
        {"BitBlt into it", [&](Surface&, HDC dc) { BitBlt(dc, 0, 0, 8, 8, otherDc, 0, 0, SRCCOPY); }},
        {"StretchBlt into it", [&](Surface&, HDC dc) { StretchBlt(dc, 0, 0, 8, 8, otherDc, 0, 0, 4, 4, SRCCOPY); }},
        {"AlphaBlend into it", [&](Surface&, HDC dc) { AlphaBlend(dc, 0, 0, 8, 8, otherDc, 0, 0, 8, 8, {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}); }},
        {"TransparentBlt into it", [&](Surface&, HDC dc) { TransparentBlt(dc, 0, 0, 8, 8, otherDc, 0, 0, 8, 8, 0); }},
        {"DrawDcPixels", [](Surface&, HDC dc) { DrawDcPixels(dc, 0, 0, 2, 2, [](uint32_t* out, int, int, int count) { std::fill_n(out, count, 7u); }); }},
        {"SelectClipRgn", [](Surface&, HDC dc) { const HRGN r = CreateRectRgn(1, 1, 3, 3); SelectClipRgn(dc, r); DeleteObject(r); }},
        {"SetViewportOrgEx", [](Surface&, HDC dc) { SetViewportOrgEx(dc, 2, 1, nullptr); }},
        {"row", [](Surface& s, HDC) { s.row(3)[1] = 5; }},
        {"bits", [](Surface& s, HDC) { s.bits()[9] = 5; }},
        {"setPixel", [](Surface& s, HDC) { s.setPixel(1, 1, 5); }},
        {"fill", [](Surface& s, HDC) { s.fill(5); }},
        {"resize", [](Surface& s, HDC) { s.resize(8, 8); }},
        {"copied into", [&](Surface& s, HDC) { s = other; }},
        {"moved into", [](Surface& s, HDC) { s = Surface(8, 8); }},
        {"moved out of", [](Surface& s, HDC) { Surface taken = std::move(s); }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        Surface s(8, 8, 0);
        const HDC dc = CreateSurfaceDC(&s);
        // Taken after the DC is made, so that a difference can come only from the writer under
        // test.
        const Surface::WriteStamp before = s.writeStamp();
        w.write(s, dc);
        // The stamp may change though no pixel does: setting a clip region or resizing to the same
        // 8 x 8 counts too.
        EXPECT_FALSE(s.writeStamp() == before);
        DeleteDC(dc);
    }

    const Surface::WriteStamp source = other.writeStamp();
    Surface target(8, 8);
    const HDC targetDc = CreateSurfaceDC(&target);
    BitBlt(targetDc, 0, 0, 8, 8, otherDc, 0, 0, SRCCOPY);
    StretchBlt(targetDc, 0, 0, 8, 8, otherDc, 0, 0, 4, 4, SRCCOPY);
    // Reading through a const reference picks the const row and bits; the non-const ones hand out
    // writable memory and count as writes, as the table shows.
    const Surface& read = other;
    // All three reads give the fill value, so their OR is that value again.
    EXPECT_EQ(read.row(2)[3] | read.bits()[4] | read.pixel(1, 1), 0x80123456u);
    EXPECT_TRUE(other.writeStamp() == source) << "only read";
    const Surface copy = other;
    EXPECT_TRUE(other.writeStamp() == source) << "copied from";
    // A copy has equal pixels but is a surface of its own, with its own stamp.
    EXPECT_FALSE(copy.writeStamp() == source);
    DeleteDC(targetDc);
    DeleteDC(otherDc);

    // The optional builds its value in its own storage, so the second surface lies at the very
    // address of the first and only the stamp can tell them apart.
    std::optional<Surface> made(std::in_place, 8, 8);
    const Surface::WriteStamp gone = made->writeStamp();
    made.reset();
    made.emplace(8, 8);
    EXPECT_FALSE(made->writeStamp() == gone);
}
