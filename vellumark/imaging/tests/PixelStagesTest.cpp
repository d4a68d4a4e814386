// The pixel stages and the software blender, on small pictures whose every
// pixel the test knows. The GDI+ stand-in is off.
#include <gtest/gtest.h>

#include "ImagingFixture.h"
#include "testing/GdiCanvas.h"

using namespace vellumark;
using namespace imaging_test;

namespace {

// The rows are stored bottom-up, so the tests' top row is the last one in the array: with height
// 3, yFromTop 0 reads row 2.
uint32_t at(const PixelArray& a, int x, int yFromTop) { return reinterpret_cast<const uint32_t*>(a.row(a.height() - 1 - yFromTop))[x]; }

// Pixel (x, y) is unique: x in blue, y in green, opaque.
std::unique_ptr<c32bppDIB> numbered(int w, int h)
{
    return makeDib(w, h, [](int x, int y) { return bgra(x, y, 0, 255); });
}

} // namespace

TEST(MirrorCopy, AxesFollowTheSignsAndTheRectangleStays)
{
    auto dib = numbered(3, 1);
    PixelArray out;
    int32_t x = 0, y = 0, mw = 10, mh = 10;
    float light = 5;
    // With both sizes positive there is nothing to mirror, and the call returns false without
    // touching the sizes or the light value.
    EXPECT_FALSE(dib->MirrorCopy(x, y, 3, 1, mw, mh, out, nullptr, light));
    EXPECT_EQ(mw, 10);
    EXPECT_EQ(light, 5);
    mw = -3;
    mh = 1;
    light = 0;
    // The negative width reverses the columns, so source column 2 comes out first. The width is
    // handed back as 3, because the array is already mirrored and must not be turned again.
    ASSERT_TRUE(dib->MirrorCopy(x, y, 3, 1, mw, mh, out, nullptr, light));
    EXPECT_EQ(at(out, 0, 0), bgra(2, 0, 0, 255));
    EXPECT_EQ(at(out, 2, 0), bgra(0, 0, 0, 255));
    EXPECT_EQ(mw, 3);

    // Top to bottom over rows 2..4 of a 4 x 8 picture: rows 4, 3, 2.
    auto tall = numbered(4, 8);
    x = 0, y = 2, mw = 4, mh = -3, light = 50;
    ASSERT_TRUE(tall->MirrorCopy(x, y, 4, 3, mw, mh, out, nullptr, light));
    // The output holds only the copied rectangle, so the origin is reset from row 2 to 0 for
    // whoever reads the array next.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(mh, 3);
    EXPECT_EQ(light, 0) << "applied once";
    // The mask picks out green, which holds the row number. Fifty percent of the opaque alpha 255
    // is 127 after truncation, so row 4 becomes 131.
    EXPECT_EQ(at(out, 1, 0) & 0xFF00, (4u + 127) << 8) << "row 4, lightened by 127";
    EXPECT_EQ(at(out, 1, 2) & 0xFF00, (2u + 127) << 8);
    // Both axes; a rectangle outside the picture is refused.
    x = 1, y = 0, mw = -2, mh = -2;
    ASSERT_TRUE(tall->MirrorCopy(x, y, 2, 2, mw, mh, out, nullptr, light));
    // The rectangle covers columns 1 and 2 and rows 0 and 1; turned on both axes, its first pixel
    // is source pixel (2, 1).
    EXPECT_EQ(at(out, 0, 0), bgra(2, 1, 0, 255));
    // Columns 3 and 4 are asked for, but the picture is 4 wide and ends at column 3.
    x = 3, y = 0, mw = -2, mh = 1;
    EXPECT_FALSE(tall->MirrorCopy(x, y, 2, 2, mw, mh, out, nullptr, light));
}

TEST(LightAdjustment, MovesColoursTowardAlphaOrZero)
{
    auto dib = makeDib(2, 1, [](int x, int) { return x == 0 ? bgra(0, 0, 100, 200) : bgra(0, 0, 0, 0); });
    PixelArray out;
    // The shift is the given percentage of the pixel's alpha: 50 percent of 200 is 100. Upwards,
    // red 100 becomes 200 and the other two become 100; downwards, red reaches 0 and the others
    // stop there instead of wrapping. The alpha itself does not change.
    for (auto [percent, want] : {std::pair{50.0f, bgra(100, 100, 200, 200)}, {-50.0f, bgra(0, 0, 0, 200)}}) {
        int32_t x = 0, y = 0;
        dib->ApplyLightAdjustment(dib.get(), percent, out, x, y, 2, 1);
        EXPECT_EQ(at(out, 0, 0), want) << percent;
        EXPECT_EQ(at(out, 1, 0), 0u) << "clear pixels stay clear";
    }
    auto opaque = makeDib(2, 2, [](int x, int y) { return bgra(10 * x, 20 * y, 7, 255); });
    int32_t x = 0, y = 0;
    opaque->ApplyLightAdjustment(opaque.get(), 100, out, x, y, 2, 2);
    // In place over the whole array, whatever rectangle is passed.
    x = 5;
    // A null source means that the array is its own source. The x of 5 lies outside it and has no
    // effect, since all four pixels turn black.
    opaque->ApplyLightAdjustment(nullptr, -100, out, x, y, 1, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(at(out, i % 2, i / 2), bgra(0, 0, 0, 255));
}

TEST(ResampleImage, ClipsLeftAndTopAndScales)
{
    auto dib = numbered(50, 20);
    PixelArray out;
    int32_t w = 100, h = 40;
    float light = 0;
    // The 50 x 20 picture is doubled to 100 x 40 and placed at (-10, -5). Ten columns and five
    // rows fall off the left and top, and the sizes come back as 90 and 35.
    ASSERT_TRUE(dib->ResampleImage(out, nullptr, nullptr, 0, 0, 0, 0, -10, -5, w, h, light));
    EXPECT_EQ(w, 90);
    EXPECT_EQ(h, 35);
    EXPECT_EQ(at(out, 0, 0), bgra(5, 2, 0, 255)) << "column 10 of the 2x picture, row 5";
    // Column 89 is column 99 before clipping, and halved it gives source column 49; row 34 is row
    // 39 and gives 19.
    EXPECT_EQ(at(out, 89, 34), bgra(49, 19, 0, 255));

    // Nearest: a 2 x 2 picture into 4 x 4 is made of 2 x 2 blocks.
    auto small = numbered(2, 2);
    w = h = 4;
    ASSERT_TRUE(small->ResampleImage(out, nullptr, nullptr, 0, 0, 0, 0, 0, 0, w, h, light));
    for (int yy = 0; yy < 4; ++yy)
        for (int xx = 0; xx < 4; ++xx)
            EXPECT_EQ(at(out, xx, yy), bgra(xx / 2, yy / 2, 0, 255));
    // Bilinear: points between pixels blend; the last column and top row stand alone.
    small->HighQualityInterpolation(true);
    light = 50;
    ASSERT_TRUE(small->ResampleImage(out, nullptr, nullptr, 0, 0, 0, 0, 0, 0, w, h, light));
    // Scaling applies the light value itself and then clears it, just as mirroring does, so a
    // later stage will not add it twice.
    EXPECT_EQ(light, 0);
    auto blended = makeDib(2, 1, [](int x, int) { return bgra(x ? 200 : 0, 0, 0, 255); });
    blended->HighQualityInterpolation(true);
    w = 4, h = 1;
    ASSERT_TRUE(blended->ResampleImage(out, nullptr, nullptr, 0, 0, 0, 0, 0, 0, w, h, light));
    // Two pixels stretched to four step through the source by 0.5. Position 0.5 blends 0 and 200
    // into 100, position 1 hits 200 exactly, and position 1.5 has no right neighbour and keeps
    // 200.
    EXPECT_EQ(at(out, 0, 0) & 0xFF, 0u);
    EXPECT_EQ(at(out, 1, 0) & 0xFF, 100u);
    EXPECT_EQ(at(out, 2, 0) & 0xFF, 200u);
    EXPECT_EQ(at(out, 3, 0) & 0xFF, 200u);
    // Nothing left after clipping.
    w = 10, h = 10;
    // Ten columns placed at -10 leave none to draw; the call fails and the size is not
    // overwritten.
    EXPECT_FALSE(dib->ResampleImage(out, nullptr, nullptr, 0, 0, 0, 0, -10, 0, w, h, light));
    EXPECT_EQ(w, 10);
}

TEST(AlphaBlendToDC, BlendRuleIntoAHost)
{
    struct Case {
        const char* what;
        uint32_t source, host;
        uint8_t opacity;
        ENUM_GRAY_SCALE_FORMULAS grey;
        uint32_t result;
    };
    const auto none = ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone;
    // Sources are premultiplied, and the host shows through by 255 minus the source alpha. For
    // half alpha that is 100 + 200 * 127 / 255, truncated to 199. In the ill-formed case red
    // exceeds its alpha of 10; the expected 250 is what red limited to 10 gives: 10 + 250 * 245 /
    // 255.
    const Case cases[] = {
        {"clear source", bgra(0, 0, 0, 0), bgra(1, 2, 3, 4), 255, none, bgra(1, 2, 3, 4)},
        {"opaque copy", bgra(9, 8, 7, 255), bgra(1, 2, 3, 4), 255, none, bgra(9, 8, 7, 255)},
        {"half opacity", bgra(200, 200, 200, 255), bgra(100, 100, 100, 255), 128, none, bgra(150, 150, 150, 255)},
        {"half alpha", bgra(100, 100, 100, 128), bgra(200, 200, 200, 255), 255, none, bgra(199, 199, 199, 255)},
        {"grey of red", bgra(0, 0, 255, 255), bgra(0, 0, 0, 0), 255, ENUM_GRAY_SCALE_FORMULAS::GrayScaleNTSCPAL, bgra(76, 76, 76, 255)},
        {"ill-formed colour", bgra(0, 0, 250, 10), bgra(0, 0, 250, 255), 255, none, bgra(0, 0, 250, 255)},
    };
    for (const Case& c : cases) {
        auto source = makeDib(1, 1, [&](int, int) { return c.source; });
        auto host = makeDib(1, 1, [&](int, int) { return c.host; });
        ASSERT_TRUE(source->AlphaBlendToDC(0, nullptr, 0, 0, 0, 0, 1, 1, c.opacity, host.get(), c.grey, 0)) << c.what;
        EXPECT_EQ(px(*host, 0, 0), c.result) << c.what;
    }

    // Host limits and the left edge.
    auto source = numbered(10, 1);
    auto host = makeDib(10, 10, [](int, int) { return bgra(0, 0, 9, 255); });
    // Five columns starting at 8 would reach column 12, but the host ends at 9, so only the first
    // two source pixels are drawn.
    ASSERT_TRUE(source->AlphaBlendToDC(0, nullptr, 0, 0, 8, 0, 5, 1, 255, host.get(), ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, 0));
    EXPECT_EQ(px(*host, 7, 0), bgra(0, 0, 9, 255));
    EXPECT_EQ(px(*host, 8, 0), bgra(0, 0, 0, 255));
    EXPECT_EQ(px(*host, 9, 0), bgra(1, 0, 0, 255));
    // Three columns lie left of the host, so drawing starts with source pixel 3. The seven that
    // remain fill columns 0 to 6, and column 7 keeps the host's red 9.
    ASSERT_TRUE(source->AlphaBlendToDC(0, nullptr, 0, 0, -3, 1, 10, 1, 255, host.get(), ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, 0));
    EXPECT_EQ(px(*host, 0, 1), bgra(3, 0, 0, 255));
    EXPECT_EQ(px(*host, 6, 1), bgra(9, 0, 0, 255));
    EXPECT_EQ(px(*host, 7, 1), bgra(0, 0, 9, 255));
    EXPECT_FALSE(source->AlphaBlendToDC(0, nullptr, 0, 0, 0, 0, 0, 1, 255, host.get(), ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, 0));
    c32bppDIB empty;
    EXPECT_FALSE(source->AlphaBlendToDC(0, nullptr, 0, 0, 0, 0, 1, 1, 255, &empty, ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, 0));
}

TEST(AlphaBlendToDC, OntoADCTheCaptureCarriesNoAlpha)
{
    auto source = makeDib(2, 1, [](int x, int) { return x ? bgra(0, 0, 0, 0) : bgra(10, 20, 30, 255); });
    Canvas canvas(4, 2, 0xFF405060);
    ASSERT_TRUE(source->AlphaBlendToDC(canvas.dc, nullptr, 0, 0, 1, 1, 2, 1, 255, nullptr, ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, 0));
    // This is the source colour with a zero alpha byte: blue 10, green 20 and red 30 are 0A, 14
    // and 1E in hexadecimal.
    EXPECT_EQ(canvas.px(1, 1), 0x001E140Au);
    EXPECT_EQ(canvas.px(2, 1), 0x00405060u) << "rewritten with its own colour";
    EXPECT_EQ(canvas.px(0, 1), 0xFF405060u) << "outside the rectangle: untouched";
    // Only what the DC shows is captured: past its right edge, and wholly outside it.
    ASSERT_TRUE(source->AlphaBlendToDC(canvas.dc, nullptr, 0, 0, 3, 0, 2, 1, 255, nullptr, ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, 0));
    EXPECT_EQ(canvas.px(3, 0), 0x001E140Au);
    EXPECT_FALSE(source->AlphaBlendToDC(canvas.dc, nullptr, 0, 0, 4, 0, 2, 1, 255, nullptr, ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, 0));
}
