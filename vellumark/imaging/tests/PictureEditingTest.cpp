// Sizes, copies, trimming, mirroring, tiling, colour effects, shadows, pixel
// access and regions. The GDI+ stand-in is off unless a test says otherwise.
#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include "ImagingFixture.h"
#include "platform/gdi/Font.h"
#include "testing/GdiCanvas.h"

using namespace vellumark;
using namespace imaging_test;

namespace {

// Each pixel carries its own position, column in blue and row in green, so a moved or mirrored
// pixel shows where it came from. Keep both sides to 256 at most, since a larger column would
// spill into green.
std::unique_ptr<c32bppDIB> numbered(int w, int h)
{
    return makeDib(w, h, [](int x, int y) { return bgra(x, y, 0, 255); });
}

// Visible only at the given pixels.
std::unique_ptr<c32bppDIB> dots(int w, int h, std::initializer_list<std::pair<int, int>> at)
{
    auto dib = makeDib(w, h, [](int, int) { return 0u; });
    for (auto [x, y] : at)
        px(*dib, x, y) = bgra(1, 1, 1, 255);
    // Writing pixels through px does not set the picture's alpha kind, and CreateRegion goes by
    // that kind, so it is set by hand.
    dib->Alpha(ENUM_ALPHA_TYPE::AlphaSimple);
    return dib;
}

} // namespace

// Results depend on the ratio being held in single precision and the product being cut off, not
// rounded.
TEST(ScaleImage, FitsBoxesWithSinglePrecisionRatios)
{
    struct Case {
        int w, h, boxW, boxH;
        ENUM_SCALE_OPTIONS mode;
        int newW, newH;
    };
    // 7 / 10 in single precision is just below 0.7, so 10 times it is 6.9999999 and gives 6;
    // likewise 70 / 100 gives 69 and 34. For the 500 x 20 box the smaller ratio, 0.4, wins and
    // gives 40 x 20. Scaling down never enlarges, and an unknown mode returns the picture's own
    // size.
    const Case cases[] = {
        {10, 10, 7, 7, ENUM_SCALE_OPTIONS::ScaleToSize, 6, 6},
        {100, 50, 70, 70, ENUM_SCALE_OPTIONS::ScaleToSize, 69, 34},
        {100, 50, 500, 500, ENUM_SCALE_OPTIONS::ScaleDownAsNeeded, 100, 50},
        {100, 50, 500, 20, ENUM_SCALE_OPTIONS::ScaleDownAsNeeded, 40, 20},
        {100, 50, 30, 40, ENUM_SCALE_OPTIONS::ScaleStretched, 30, 40},
        {100, 50, 30, 40, static_cast<ENUM_SCALE_OPTIONS>(3), 100, 50},
        {100, 50, 30, 40, static_cast<ENUM_SCALE_OPTIONS>(-1), 100, 50},
    };
    for (const Case& c : cases) {
        auto dib = numbered(c.w, c.h);
        // -1 is no possible size, so an output left unwritten would show.
        int32_t w = -1, h = -1;
        dib->ScaleImage(c.boxW, c.boxH, w, h, c.mode);
        EXPECT_EQ(w, c.newW) << c.w << "x" << c.h << " into " << c.boxW << "x" << c.boxH;
        EXPECT_EQ(h, c.newH);
    }
    // An empty picture has no ratio to work with and must leave both outputs as they were.
    int32_t w = 7, h = 8;
    c32bppDIB().ScaleImage(10, 10, w, h);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 8);
}

// Runs the same two resizes through three drawing routes and expects the same picture from each,
// along with an unchanged image type, tag and original bytes.
TEST(Resize, MirrorsOnEveryRouteAndKeepsTheObjectsState)
{
    for (int route = 0; route < 3; ++route) {
        std::optional<GdiPlusSwitch> gdiplus;
        if (route == 2)
            gdiplus.emplace(true);
        auto dib = numbered(6, 3);
        dib->HighQualityInterpolation(route != 1); // 0: resampling, 1: through Render, 2: GDI+
        dib->ImageType(ENUM_IMAGE_FORMAT::ImagePNG);
        dib->Alpha(ENUM_ALPHA_TYPE::AlphaNone);
        dib->Tag(42);
        dib->SetOrginalFormat("source");
        // A negative width mirrors: of 6 columns, column 0 now holds the old column 5 and column 5
        // the old column 0.
        ASSERT_TRUE(dib->Resize(-6, 3)) << route;
        // GDI+ smooths even at 1:1 (within 1); the own stages copy exactly.
        const int tolerance = route == 2 ? 1 : 0;
        // Compares channel by channel, since a difference of the whole 32-bit values would let one
        // channel hide another.
        auto near = [&](uint32_t got, uint32_t want) {
            for (int c = 0; c < 4; ++c)
                if (std::abs(int((got >> (8 * c)) & 0xFF) - int((want >> (8 * c)) & 0xFF)) > tolerance)
                    return false;
            return true;
        };
        EXPECT_TRUE(near(px(*dib, 0, 0), bgra(5, 0, 0, 255))) << route << ": " << std::hex << px(*dib, 0, 0);
        EXPECT_TRUE(near(px(*dib, 5, 2), bgra(0, 2, 0, 255))) << route << ": " << std::hex << px(*dib, 5, 2);
        EXPECT_EQ(dib->ImageType(), ENUM_IMAGE_FORMAT::ImagePNG);
        EXPECT_EQ(dib->Tag().toInt(), 42);
        QByteArray kept;
        EXPECT_TRUE(dib->GetOrginalFormat(kept));
        EXPECT_EQ(kept, "source");
        // A zero keeps that dimension. The height stays 3, so row 1 still has green 1, and the
        // picture remains mirrored with blue 5 in column 0.
        ASSERT_TRUE(dib->Resize(12, 0)) << route;
        EXPECT_EQ(dib->Width(), 12);
        EXPECT_TRUE(near(px(*dib, 0, 1), bgra(5, 1, 0, 255))) << route << ": " << std::hex << px(*dib, 0, 1);
        EXPECT_TRUE(dib->isAlphaBlendFriendly());
    }
    auto dib = numbered(2, 2);
    // Kept to prove that a resize to the current size, whether given as zeros or as 2 x 2, does
    // not allocate new pixels.
    const uint8_t* bits = dib->BitsPointer();
    EXPECT_TRUE(dib->Resize(0, 0));
    EXPECT_TRUE(dib->Resize(2, 2));
    EXPECT_EQ(dib->BitsPointer(), bits) << "the same size changes nothing";
    // 65536 x 65536 pixels at 4 bytes each would take 16 GiB.
    EXPECT_FALSE(dib->Resize(1 << 16, 1 << 16)) << "no memory: the picture stays";
    EXPECT_EQ(dib->Width(), 2);
    EXPECT_FALSE(c32bppDIB().Resize(3, 3));
}

// The destination is the caller's unique_ptr: a null one receives a new picture, while one of
// another size ends up with the size asked for.
TEST(CopyImageTo, MakesOrReusesTheDestination)
{
    auto dib = numbered(4, 2);
    dib->SetOrginalFormat("bytes");
    std::unique_ptr<c32bppDIB> copy;
    // Zero sizes copy at the source's own size. With the last argument true, the original file
    // bytes are in the copy as well.
    ASSERT_TRUE(dib->CopyImageTo(copy, 0, 0, true));
    ASSERT_TRUE(copy);
    EXPECT_EQ(toImage(*copy), toImage(*dib));
    QByteArray kept;
    EXPECT_TRUE(copy->GetOrginalFormat(kept));

    // A destination of the right size is drawn over as it stands.
    ASSERT_TRUE(dib->CopyImageTo(copy, -4, 2));
    EXPECT_EQ(px(*copy, 0, 0), bgra(3, 0, 0, 255));
    // The 4 source columns stretch to 8 and are mirrored, so column 0 comes from column 3 and
    // column 7 from column 0.
    ASSERT_TRUE(dib->CopyImageTo(copy, -8, 2));
    EXPECT_EQ(copy->Width(), 8);
    EXPECT_EQ(px(*copy, 0, 0), bgra(3, 0, 0, 255));
    EXPECT_EQ(px(*copy, 7, 1), bgra(0, 1, 0, 255));
    EXPECT_FALSE(c32bppDIB().CopyImageTo(copy));
    EXPECT_FALSE(dib->CopyImageTo(copy, 1 << 16, 1 << 16));
    EXPECT_EQ(copy->Width(), 8) << "a failed copy leaves the destination";
}

// Expected rectangles are written as x, y, width, height.
TEST(TrimImage, FindsTheVisibleRectangle)
{
    int32_t x, y, w, h;
    auto corner = dots(10, 10, {{9, 0}});
    ASSERT_TRUE(corner->TrimImage(false, TrimAll, x, y, w, h));
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{9, 0, 1, 1}));
    EXPECT_EQ(corner->Width(), 10) << "UpdateDIB False changes nothing";

    auto content = dots(10, 6, {{3, 2}, {7, 4}});
    // Only the left edge moves: x goes to 3 and the width to 10 - 3 = 7, while the height stays
    // whole.
    ASSERT_TRUE(content->TrimImage(false, TrimLeft, x, y, w, h));
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{3, 0, 7, 6}));
    // Columns 3 to 7 and rows 2 to 4 remain, giving 5 x 3. Once the picture itself is cut, the
    // rectangle is reported from its new origin, so x and y are 0 rather than 3 and 2.
    ASSERT_TRUE(content->TrimImage(true, TrimAll, x, y, w, h));
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 5, 3}));
    EXPECT_EQ(content->Width(), 5);
    EXPECT_EQ(px(*content, 0, 0), bgra(1, 1, 1, 255));
    EXPECT_EQ(px(*content, 4, 2), bgra(1, 1, 1, 255));

    auto clear = dots(4, 4, {});
    // The 7s show which failures write the outputs: a picture with nothing visible zeroes all
    // four, while an invalid side value returns before touching them.
    x = y = w = h = 7;
    EXPECT_FALSE(clear->TrimImage(true, TrimAll, x, y, w, h));
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 0, 0}));
    x = 7;
    EXPECT_FALSE(clear->TrimImage(true, -1, x, y, w, h));
    EXPECT_EQ(x, 7);
}

// Mirroring along no axis is refused.
TEST(MirrorImage, BothAxesTurnByHalf)
{
    auto dib = numbered(3, 2);
    EXPECT_FALSE(dib->MirrorImage(false, false));
    // With both axes the pixel at (0, 0) comes from (2, 1), the opposite corner.
    ASSERT_TRUE(dib->MirrorImage(true, true));
    EXPECT_EQ(px(*dib, 0, 0), bgra(2, 1, 0, 255));
    EXPECT_EQ(px(*dib, 2, 1), bgra(0, 0, 0, 255));
    // The second argument alone swaps the rows, which undoes half of the turn: the top row is row
    // 0 again but still runs from column 2 down to 0.
    ASSERT_TRUE(dib->MirrorImage(false, true));
    EXPECT_EQ(px(*dib, 0, 0), bgra(2, 0, 0, 255));
}

// Blue is 10 plus the tile's column, so one blue value tells both that something was drawn and
// which column it came from.
TEST(TileImage, RepeatsTilesWithBricksAndMirrors)
{
    // A 16 x 16 picture: column index in blue.
    auto tile = makeDib(16, 16, [](int x, int) { return bgra(10 + x, 0, 0, 255); });
    tile->Alpha(ENUM_ALPHA_TYPE::AlphaNone);
    Canvas canvas(100, 32, 0);
    ASSERT_TRUE(tile->TileImage(canvas.dc, 0, 0, 100, 16));
    // 100 columns hold six whole tiles and 4 columns of a seventh, which has to be cut off at the
    // edge, not squeezed in.
    for (int x = 0; x < 100; ++x)
        ASSERT_EQ(canvas.px(x, 5) & 0xFF, uint32_t(10 + x % 16)) << x;
    EXPECT_FALSE(tile->HighQualityInterpolation());

    // Cleared before each variant so that pixels left by the one before cannot pass the checks.
    canvas.fillAll(0);
    // Shifting by half a tile puts tile column 8 at the left edge of the second row, hence 10 + 8
    // = 18. The first row is not shifted.
    ASSERT_TRUE(tile->TileImage(canvas.dc, 0, 0, 100, 32, 0, 0, 0, 0, true));
    EXPECT_EQ(canvas.px(0, 20) & 0xFF, 18u) << "the second row starts with the right half";
    EXPECT_EQ(canvas.px(8, 20) & 0xFF, 10u) << "whole tiles follow from column 8";
    EXPECT_EQ(canvas.px(0, 5) & 0xFF, 10u);

    canvas.fillAll(0);
    // A mirrored tile starts with its last column, 10 + 15 = 25. The tiles at 16 and 48 are
    // mirrored, those at 0 and 32 are not.
    ASSERT_TRUE(tile->TileImage(canvas.dc, 0, 0, 64, 16, 0, 0, 0, 0, false, true));
    EXPECT_EQ(canvas.px(16, 3) & 0xFF, 25u) << "every second tile is mirrored";
    EXPECT_EQ(canvas.px(32, 3) & 0xFF, 10u);
    EXPECT_EQ(canvas.px(48, 3) & 0xFF, 25u);

    // Smaller than one tile: the picture once, stretched.
    canvas.fillAll(0);
    ASSERT_TRUE(tile->TileImage(canvas.dc, 0, 0, 8, 8));
    const uint32_t stretched = canvas.px(7, 7) & 0xFF; // column 14 or 15, as the system blend samples
    EXPECT_TRUE(stretched == 24u || stretched == 25u) << stretched;
    EXPECT_FALSE(tile->TileImage(0, 0, 0, 8, 8));
    EXPECT_FALSE(tile->TileImage(canvas.dc, 0, 0, 0, 8));
}

// Colours given as plat::RGB have red in the low byte, while stored pixels have blue there, so the
// expected values look swapped.
TEST(ColourEffects, RecolourThePremultipliedPixels)
{
    auto board = makeDib(30, 20, [](int, int) { return 0u; });
    EXPECT_FALSE(board->CreateCheckerBoard(0, 0xFFFFFF, 0));
    // Squares are counted from the top left, and those where column plus row is odd take the
    // second colour. Pixel (29, 19) lies in square (2, 1), so it is grey.
    ASSERT_TRUE(board->CreateCheckerBoard(12, 0xFFFFFF, plat::RGB(192, 192, 192)));
    EXPECT_EQ(px(*board, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(px(*board, 12, 0), 0xFFC0C0C0u);
    EXPECT_EQ(px(*board, 0, 12), 0xFFC0C0C0u);
    EXPECT_EQ(px(*board, 29, 19), 0xFFC0C0C0u);
    EXPECT_EQ(board->Alpha(), ENUM_ALPHA_TYPE::AlphaNone);
    EXPECT_EQ(board->ImageType(), ENUM_IMAGE_FORMAT::ImageCheckerBoard);

    // One-pixel pictures keep each effect down to a single sum that can be checked by hand.
    auto one = [](uint32_t p) { return makeDib(1, 1, [=](int, int) { return p; }); };
    auto dib = one(bgra(10, 20, 30, 128));
    // The inverse is taken from the alpha, not from 255: 128 - 10 = 118. That way no colour can
    // exceed its alpha.
    ASSERT_TRUE(dib->MakeImageInverse());
    EXPECT_EQ(px(*dib, 0, 0), bgra(118, 108, 98, 128));
    EXPECT_FALSE(dib->MakeGrayScale(ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone));
    dib = one(bgra(0, 0, 255, 255));
    // Pure red weighs 0.299, and 255 * 0.299 = 76.2 is stored as 76 in all three colours.
    ASSERT_TRUE(dib->MakeGrayScale(ENUM_GRAY_SCALE_FORMULAS::GrayScaleNTSCPAL));
    EXPECT_EQ(px(*dib, 0, 0), bgra(76, 76, 76, 255));

    auto magenta = makeDib(3, 1, [](int x, int) { return x == 0 ? bgra(255, 0, 255, 255) : (x == 1 ? bgra(254, 0, 254, 254) : bgra(1, 2, 3, 255)); });
    magenta->ImageType(ENUM_IMAGE_FORMAT::ImageBitmap);
    ASSERT_TRUE(magenta->MakeTransparent(plat::RGB(255, 0, 255)));
    EXPECT_EQ(px(*magenta, 0, 0), 0u);
    EXPECT_EQ(px(*magenta, 1, 0), bgra(254, 0, 254, 254)) << "not fully opaque: no match";
    EXPECT_EQ(magenta->Alpha(), ENUM_ALPHA_TYPE::AlphaSimple);
    EXPECT_EQ(magenta->ImageType(), ENUM_IMAGE_FORMAT::ImageBitmapPARGB);
    // The last argument reverses the effect: the pixel cleared above becomes opaque magenta again.
    ASSERT_TRUE(magenta->MakeTransparent(plat::RGB(255, 0, 255), true));
    EXPECT_EQ(px(*magenta, 0, 0), bgra(255, 0, 255, 255));

    dib = one(bgra(10, 20, 30, 200));
    // A percentage above 100 is refused here, whereas BlendToColor below takes 150 as 100.
    EXPECT_FALSE(dib->MakeLighterDarker(150));
    // Full lightening gives white at the pixel's own alpha, which premultiplied is 200 in every
    // colour.
    ASSERT_TRUE(dib->MakeLighterDarker(100));
    EXPECT_EQ(px(*dib, 0, 0), bgra(200, 200, 200, 200));

    // Blending toward a colour takes the pixel's alpha once.
    dib = one(bgra(128, 128, 128, 128));
    ASSERT_TRUE(dib->BlendToColor(0, 0));
    EXPECT_EQ(px(*dib, 0, 0), bgra(128, 128, 128, 128));
    // Halfway to black takes 128 to 64 and leaves the alpha alone.
    ASSERT_TRUE(dib->BlendToColor(0, 50));
    EXPECT_EQ(px(*dib, 0, 0), bgra(64, 64, 64, 128));
    dib = one(bgra(0, 0, 0, 255));
    ASSERT_TRUE(dib->BlendToColor(plat::RGB(255, 0, 0), 50));
    // Half of 255 is cut off to 127, not rounded up.
    EXPECT_EQ(px(*dib, 0, 0), bgra(0, 0, 127, 255));
    dib = one(bgra(1, 2, 3, 128));
    ASSERT_TRUE(dib->BlendToColor(plat::RGB(255, 255, 255), 150));
    EXPECT_EQ(px(*dib, 0, 0), bgra(128, 128, 128, 128));
}

// The shadow is the picture's alpha averaged over a square box and then coloured, so the source's
// own colours play no part.
TEST(DropShadow, BoxBlurOfTheAlphaSpreadingRightAndDown)
{
    auto opaque = makeDib(10, 10, [](int, int) { return bgra(1, 2, 3, 255); });
    // Depth 2 averages over 5 x 5 pixels and adds 2 on each side, so 10 becomes 14. At the corner
    // the box meets one source pixel, and 255 / 25 gives 10. From 4 to 9 it lies wholly inside and
    // stays 255.
    auto shadow = opaque->CreateDropShadow(2, plat::RGB(255, 0, 0));
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->Width(), 14);
    EXPECT_EQ(px(*shadow, 0, 0), bgra(0, 0, 10, 10));
    EXPECT_EQ(px(*shadow, 4, 4), bgra(0, 0, 255, 255));
    EXPECT_EQ(px(*shadow, 9, 9), bgra(0, 0, 255, 255));
    EXPECT_EQ(px(*shadow, 13, 13), bgra(0, 0, 10, 10));
    EXPECT_EQ(shadow->ImageType(), ENUM_IMAGE_FORMAT::ImageBitmapPARGB);
    // 30 is 10 + 2 * 10, so a depth of 15 acts as 10 here.
    EXPECT_EQ(opaque->CreateDropShadow(15, 0)->Width(), 30);
    auto half = makeDib(2, 1, [](int x, int) { return x ? bgra(0, 0, 0, 0) : bgra(50, 50, 50, 128); });
    // A negative depth means no blur and no growth: the pixel keeps alpha 128 and takes blue 200 *
    // 128 / 255 = 100.
    auto flat = half->CreateDropShadow(-3, plat::RGB(0, 0, 200));
    EXPECT_EQ(px(*flat, 0, 0), bgra(100, 0, 0, 128));
    EXPECT_EQ(px(*flat, 1, 0), 0u);
    EXPECT_FALSE(c32bppDIB().CreateDropShadow(1, 0));
    Canvas canvas(20, 20, 0);
    EXPECT_FALSE(c32bppDIB().RenderDropShadow_JIT(canvas.dc, 0, 0, 1, 0));
    EXPECT_TRUE(opaque->RenderDropShadow_JIT(canvas.dc, 0, 0, 1, plat::RGB(255, 0, 0)));
    EXPECT_EQ(canvas.px(5, 5) & 0xFFFFFF, 0xFF0000u);
}

TEST(PixelAccess, PixelsRectanglesAndMasks)
{
    auto dib = makeDib(5, 2, [](int x, int y) { return x == 0 && y == 0 ? bgra(32, 64, 128, 128) : bgra(x, y, 9, 255); });
    int32_t alpha = -1;
    // With the last argument false the alpha is divided out again and cut off: 64 * 255 / 128 =
    // 127 and 32 * 255 / 128 = 63. With true the stored premultiplied values come back.
    EXPECT_EQ(dib->GetPixel(0, 0, alpha, false), int32_t(plat::RGB(255, 127, 63)));
    EXPECT_EQ(alpha, 128);
    EXPECT_EQ(dib->GetPixel(0, 0, alpha, true), int32_t(plat::RGB(128, 64, 32)));
    // Outside the picture the result is -1 and the alpha is reset to 0, so the earlier 128 does
    // not linger.
    EXPECT_EQ(dib->GetPixel(5, 0, alpha), -1);
    EXPECT_EQ(alpha, 0);

    QByteArray out;
    ASSERT_TRUE(dib->GetDIBbits(out, true, true, false, true, true));
    ASSERT_EQ(out.size(), 32) << "rows of 15 pixel bytes and one fill byte";
    EXPECT_EQ(out.mid(0, 3), QByteArray::fromHex("000109")) << "the bottom row first";
    EXPECT_EQ(out.at(15), '\0');
    // A single pixel in red, green, blue, alpha order with the alpha divided out: 255, 127, 63,
    // 128.
    ASSERT_TRUE(dib->GetDIBbits(out, false, false, true, false, false, 0, 0, 1, 1, false));
    EXPECT_EQ(out, QByteArray::fromHex("ff7f3f80"));
    // One byte per pixel: rows of 5 are filled up to 8, so two rows take 16. The first byte is the
    // alpha of the top left pixel, as rows run top-down here.
    ASSERT_TRUE(dib->GetAlphaMask(out, false, true, false));
    EXPECT_EQ(out.size(), 16);
    EXPECT_EQ(uint8_t(out.at(0)), 128);
    EXPECT_FALSE(dib->GetDIBbits(out, false, true, true, false, false, -1, 0));

    // White at alpha 128 is stored as 128 in each colour, and the picture's alpha kind follows the
    // new pixel.
    ASSERT_NE(dib->SetPixel(1, 1, plat::RGB(255, 255, 255), 128), nullptr);
    EXPECT_EQ(px(*dib, 1, 1), bgra(128, 128, 128, 128));
    EXPECT_EQ(dib->Alpha(), ENUM_ALPHA_TYPE::AlphaComplex);
    dib->SetPixel(2, 1, plat::RGB(255, 255, 255), 128, true);
    EXPECT_EQ(px(*dib, 2, 1), bgra(128, 128, 128, 128));
    EXPECT_EQ(dib->SetPixel(9, 1, 0, 128), nullptr);
    // 256 does not fit the alpha byte and is refused, not wrapped to 0.
    EXPECT_EQ(dib->SetPixel(1, 1, 0, 256), nullptr);

    // Rows for the whole height are needed, even for a shorter rectangle.
    const QByteArray rgb = QByteArray::fromHex("0a141e").repeated(5);
    EXPECT_FALSE(dib->SetDIBbits({reinterpret_cast<const uint8_t*>(rgb.constData()), size_t(rgb.size())}, false, false, false, false, 0, 0, 0, 1));
    const QByteArray both = rgb + rgb;
    // 15 bytes a row without fill, for two rows. The source is in red, green, blue order, so 0a 14
    // 1e is stored as red 10, green 20, blue 30.
    ASSERT_TRUE(dib->SetDIBbits({reinterpret_cast<const uint8_t*>(both.constData()), size_t(both.size())}, false, false, false, false));
    EXPECT_EQ(px(*dib, 4, 0), bgra(30, 20, 10, 255));
}

// Rectangles are left, top, right, bottom, with right and bottom just past the last pixel.
TEST(CreateRegion, StylesFromTheAlphaChannel)
{
    auto row = dots(3, 2, {{0, 0}, {2, 0}});
    // Each run of visible pixels gets its own rectangle, moved by the offset: pixel (2, 0) becomes
    // 7, 7 to 8, 8.
    const plat::HRGN shaped = row->CreateRegion(ENUM_REGION_STYLES::RegionShaped, 5, 7);
    EXPECT_EQ(plat::GetRegionRects(shaped), (std::vector<plat::RECT>{{5, 7, 6, 8}, {7, 7, 8, 8}}));
    // Enclosed spans a row from its first to its last visible pixel, so the gap at column 1 is
    // filled. Row 1 has none and adds nothing.
    const plat::HRGN enclosed = row->CreateRegion(ENUM_REGION_STYLES::RegionEnclosed);
    EXPECT_EQ(plat::GetRegionRects(enclosed), (std::vector<plat::RECT>{{0, 0, 3, 1}}));
    auto column = dots(4, 4, {{2, 1}, {2, 3}});
    const plat::HRGN bounds = column->CreateRegion(ENUM_REGION_STYLES::RegionBounds);
    plat::RECT box;
    plat::GetRgnBox(bounds, &box);
    EXPECT_EQ(box, (plat::RECT{2, 1, 3, 4}));
    EXPECT_EQ(dots(4, 4, {})->CreateRegion(ENUM_REGION_STYLES::RegionShaped), 0u);
    EXPECT_EQ(row->CreateRegion(static_cast<ENUM_REGION_STYLES>(3)), 0u);
    // Once marked as having no alpha, the picture gives its whole area, although most of its
    // pixels are still clear.
    row->Alpha(ENUM_ALPHA_TYPE::AlphaNone);
    const plat::HRGN full = row->CreateRegion(ENUM_REGION_STYLES::RegionShaped);
    plat::GetRgnBox(full, &box);
    EXPECT_EQ(box, (plat::RECT{0, 0, 3, 2}));
    // The caller owns the regions and has to delete them.
    for (plat::HRGN r : {shaped, enclosed, bounds, full})
        plat::DeleteObject(r);
}

// Sizes are measured with the same font on the screen context, so the test does not rely on which
// face the system picks for Arial.
TEST(DrawText, TextBecomesThePictureWithItsCoverageAsAlpha)
{
    plat::LOGFONT lf;
    lf.lfHeight = -24;
    lf.lfWeight = 700;
    lf.lfFaceName = QStringLiteral("Arial");
    const plat::HFONT font = plat::CreateFontIndirect(&lf);
    const plat::HDC screen = plat::GetScreenDC();
    const plat::HGDIOBJ old = plat::SelectObject(screen, font);
    plat::SIZE ab, c;
    plat::GetTextExtentPoint32(screen, QStringLiteral("AB"), 2, &ab);
    plat::GetTextExtentPoint32(screen, QStringLiteral("C"), 1, &c);
    // The font is taken out of the shared screen context again, since it is deleted at the end.
    plat::SelectObject(screen, old);

    c32bppDIB dib;
    EXPECT_FALSE(dib.DrawText_hFont(font, QString(), 0, 0, 0, 0, 0, 0, -1));
    // The empty object takes its size from the text alone: the offset of 5, 5 adds nothing to the
    // width or height.
    ASSERT_TRUE(dib.DrawText_hFont(font, QStringLiteral("AB\r\nC"), 0, 5, 5, 0, 0, plat::RGB(255, 0, 0), -1));
    EXPECT_EQ(dib.Width(), ab.cx) << "the widest line";
    EXPECT_EQ(dib.Height(), 2 * std::max(ab.cy, c.cy)) << "two lines";
    EXPECT_EQ(dib.ImageType(), ENUM_IMAGE_FORMAT::ImageBitmapPARGB);
    int covered = 0;
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) {
            const uint32_t p = px(dib, x, y);
            ASSERT_EQ(p, bgra(0, 0, p >> 24, p >> 24)) << "red text premultiplied by its coverage";
            // Counts fully covered pixels, because a blank picture would pass the colour check
            // above at every pixel.
            covered += (p >> 24) == 255;
        }
    EXPECT_GT(covered, 20);
    c32bppDIB oneLine;
    ASSERT_TRUE(oneLine.DrawText_hFont(font, QStringLiteral("AB\nC"), 0, 0, 0, 0, 0, 0, -1));
    EXPECT_EQ(oneLine.Height(), dib.Height() / 2) << "a lone line feed breaks no line";

    // Over an opaque picture the text keeps the picture opaque, on every engine.
    auto picture = makeDib(60, 30, [](int, int) { return bgra(200, 200, 200, 255); });
    picture->Alpha(ENUM_ALPHA_TYPE::AlphaNone);
    ASSERT_TRUE(picture->DrawText_hFont(font, QStringLiteral("Hi"), 0, 2, 2, 0, 0, plat::RGB(0, 0, 255), -1, 100,
                                        ENUM_GRAY_SCALE_FORMULAS::GrayScaleNTSCPAL));
    bool changed = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            ASSERT_EQ(px(*picture, x, y) >> 24, 255u) << x << "," << y;
            changed |= px(*picture, x, y) != bgra(200, 200, 200, 255);
        }
    EXPECT_TRUE(changed);

    // A back colour makes every pixel opaque; a turned font is drawn level and stays the caller's.
    lf.lfEscapement = lf.lfOrientation = 900;
    // Win32 gives escapement in tenths of a degree, so 900 is a quarter turn. The width must still
    // match the level text measured above.
    const plat::HFONT turned = plat::CreateFontIndirect(&lf);
    c32bppDIB boxed;
    ASSERT_TRUE(boxed.DrawText_hFont(turned, QStringLiteral("AB"), 0, 0, 0, 0, 0, 0, int32_t(plat::RGB(0, 255, 0))));
    EXPECT_EQ(boxed.Width(), ab.cx);
    EXPECT_EQ(boxed.Alpha(), ENUM_ALPHA_TYPE::AlphaNone);
    EXPECT_EQ(px(boxed, 0, 0), bgra(0, 255, 0, 255));
    EXPECT_EQ(plat::GetObjectType(turned), plat::OBJ_FONT);
    plat::DeleteObject(turned);
    plat::DeleteObject(font);
}
