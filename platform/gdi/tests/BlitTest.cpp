#include <gtest/gtest.h>

#include <cstring>

#include "testing/GdiCanvas.h"
#include "platform/gdi/Gdi.h"
#include "platform/runtime/FastPaths.h"

using namespace plat;

TEST(Blit, EachRasterOperationOnKnownPixels)
{
    constexpr uint32_t S = 0x00F0CC0F, D = 0x00AA33C3, P = 0x0055AA96;
    struct Case {
        uint32_t rop;
        uint32_t want;
    };
    const Case cases[] = {
        {SRCCOPY, S},
        {SRCAND, S & D},
        {SRCPAINT, S | D},
        {SRCINVERT, S ^ D},
        {MERGEPAINT, (~S | D) & 0xFFFFFF},
        {NOTSRCCOPY, ~S & 0xFFFFFF},
        {SRCERASE, S & ~D & 0xFFFFFF},
        {NOTSRCERASE, ~(S | D) & 0xFFFFFF},
        {MERGECOPY, P & S},
        {PATCOPY, P},
        {PATINVERT, P ^ D},
        {PATPAINT, (P | ~S | D) & 0xFFFFFF},
        {DSTINVERT, ~D & 0xFFFFFF},
        {BLACKNESS, 0},
        {WHITENESS, 0xFFFFFF},
        {0x00220326, D & ~S & 0xFFFFFF}, // destination AND NOT source
        {0x00B8074A, ((P & ~S) | (D & S)) & 0xFFFFFF}, // through the general table
    };
    Canvas src(2, 2, 0xFF000000 | S), dst(2, 2);
    HBRUSH brush = CreateSolidBrush(pixelToColor(P));
    SelectObject(dst.dc, brush);
    for (const Case& c : cases) {
        dst.fillAll(0xFF000000 | D);
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, c.rop));
        EXPECT_EQ(dst.px(1, 1), c.want) << std::hex << c.rop; // alpha written as 0
    }
    SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST(Blit, MonochromeConversionsFollowTheDcColours)
{
    // Colour to mono: pixels of the source DC's background colour become 1.
    Canvas colour(4, 1, 0);
    colour.px(1, 0) = 0x00FF00FF; // magenta
    colour.px(3, 0) = 0x00FF00FF;
    HDC monoDc = CreateCompatibleDC(0);
    HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(monoDc, mono);
    SetBkColor(colour.dc, RGB(255, 0, 255));
    BitBlt(monoDc, 0, 0, 4, 1, colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(monoDc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(monoDc, 1, 0), RGB(255, 255, 255));
    // Mono to colour: 0 takes the destination's text colour, 1 its background.
    Canvas out(4, 1);
    SetTextColor(out.dc, RGB(0, 0, 255));
    SetBkColor(out.dc, RGB(0, 255, 0));
    BitBlt(out.dc, 0, 0, 4, 1, monoDc, 0, 0, SRCCOPY);
    EXPECT_EQ(out.px(0, 0), 0x000000FFu); // blue
    EXPECT_EQ(out.px(1, 0), 0x0000FF00u); // green
    SelectObject(monoDc, old);
    DeleteObject(mono);
    DeleteDC(monoDc);
}

TEST(Blit, StretchMirrorsAndCopiesOntoItself)
{
    Canvas c(4, 2, 0);
    for (int x = 0; x < 4; ++x)
        c.px(x, 0) = 0x10u * uint32_t(x + 1);
    // Mirrored onto the second row of the same surface; a negative extent
    // runs left from its start pixel.
    StretchBlt(c.dc, 3, 1, -4, 1, c.dc, 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(c.px(0, 1), 0x40u);
    EXPECT_EQ(c.px(3, 1), 0x10u);
    // In place, overlapping: the source is read before it is overwritten.
    StretchBlt(c.dc, 0, 0, 4, 1, c.dc, 3, 0, -4, 1, SRCCOPY);
    EXPECT_EQ(c.px(0, 0), 0x40u);
    EXPECT_EQ(c.px(1, 0), 0x30u);
    EXPECT_EQ(c.px(3, 0), 0x10u);
    // Overlapping plain copy shifted by one.
    c.px(0, 1) = 1;
    c.px(1, 1) = 2;
    c.px(2, 1) = 3;
    c.px(3, 1) = 4;
    BitBlt(c.dc, 1, 1, 3, 1, c.dc, 0, 1, SRCCOPY);
    EXPECT_EQ(c.px(1, 1), 1u);
    EXPECT_EQ(c.px(3, 1), 3u);
    // Doubling repeats each pixel.
    Canvas big(8, 1, 0);
    StretchBlt(big.dc, 0, 0, 8, 1, c.dc, 0, 1, 4, 1, SRCCOPY);
    EXPECT_EQ(big.px(0, 0), 1u);
    EXPECT_EQ(big.px(1, 0), 1u);
    EXPECT_EQ(big.px(2, 0), 1u);
    EXPECT_EQ(big.px(7, 0), 3u);
}

TEST(Blit, StretchModesWhenShrinking)
{
    Canvas src(4, 2, 0x00FFFFFF);
    src.px(0, 0) = 0; // one black pixel in each 2 x 2 block on the left
    src.px(3, 1) = 0x00000000;
    src.px(2, 1) = 0x00202020;
    Canvas dst(2, 1);
    SetStretchBltMode(dst.dc, HALFTONE);
    StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 2, SRCCOPY);
    EXPECT_EQ(dst.px(0, 0), 0x00BFBFBFu); // (0 + 3 * 255) / 4 rounded
    EXPECT_EQ(dst.px(1, 0), 0x00888888u); // (2 * 255 + 32 + 0) / 4
    SetStretchBltMode(dst.dc, BLACKONWHITE);
    StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 2, SRCCOPY);
    EXPECT_EQ(dst.px(0, 0), 0u); // the AND of the block keeps the black pixel
    SetStretchBltMode(dst.dc, WHITEONBLACK);
    StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 2, SRCCOPY);
    EXPECT_EQ(dst.px(0, 0), 0x00FFFFFFu);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 2, SRCCOPY);
    EXPECT_EQ(dst.px(0, 0) & 0xFFFFFF, 0x00FFFFFFu); // one sample per block

    // Halftone mirrored: a 2 x 1 ramp reversed.
    Canvas ramp(4, 1, 0);
    ramp.px(2, 0) = ramp.px(3, 0) = 0x00FFFFFF;
    SetStretchBltMode(dst.dc, HALFTONE);
    StretchBlt(dst.dc, 1, 0, -2, 1, ramp.dc, 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(dst.px(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(dst.px(1, 0), 0u);
}

TEST(Blit, AlphaBlendOfPremultipliedPixels)
{
    Canvas src(2, 1, 0);
    src.px(0, 0) = 0x80404040; // half-transparent grey, premultiplied
    src.px(1, 0) = 0x00000000; // fully transparent
    Canvas dst(2, 1, 0xFFFFFFFF);
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 2, 1, bf));
    // 0x40 + 255 * (255 - 128) / 255 = 64 + 127; alpha 128 + 127.
    EXPECT_EQ(dst.px(0, 0), 0xFFBFBFBFu);
    EXPECT_EQ(dst.px(1, 0), 0xFFFFFFFFu);
    // Constant alpha on top of per-pixel alpha: source scaled by 0.5 first.
    dst.fillAll(0xFF000000);
    bf.SourceConstantAlpha = 128;
    AlphaBlend(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 2, 1, bf);
    EXPECT_EQ(dst.px(0, 0), 0xFF202020u); // alpha 64 + 255 * 191 / 255
    // Constant alpha alone mixes the straight values.
    Canvas white(1, 1, 0x00FFFFFF);
    Canvas black(1, 1, 0x00000000);
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    AlphaBlend(black.dc, 0, 0, 1, 1, white.dc, 0, 0, 1, 1, half);
    EXPECT_EQ(black.px(0, 0), 0x00808080u);
    // A source rectangle outside the source fails; so does AC_SRC_ALPHA from a 24-bit source.
    EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 2, 1, src.dc, 1, 0, 2, 1, bf));
}

TEST(Blit, GradientFillEndColours)
{
    Canvas c(4, 3);
    TRIVERTEX v[2];
    v[0] = {0, 0, 0xFF00, 0x0000, 0x0000, 0};
    v[1] = {4, 3, 0x0000, 0x0000, 0xFF00, 0};
    GRADIENT_RECT gr{0, 1};
    ASSERT_TRUE(GradientFill(c.dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(c.px(0, 0), 0x00FF0000u); // first colour exactly, alpha 0
    EXPECT_EQ(c.px(0, 2), 0x00FF0000u);
    EXPECT_EQ(c.px(2, 1), 0x007F007Fu); // halfway
    EXPECT_EQ(c.px(3, 0), 0x003F00BFu); // three quarters: the second colour lies just past the end
    ASSERT_TRUE(GradientFill(c.dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_V));
    EXPECT_EQ(c.px(3, 0), 0x00FF0000u);
    EXPECT_EQ(c.px(0, 2), 0x005500AAu);
    GRADIENT_RECT bad{0, 5};
    EXPECT_FALSE(GradientFill(c.dc, v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
}

TEST(Blit, TransparentBltKeepsKeyColouredPixelsOut)
{
    Canvas src(2, 2, 0x00FF00FF);
    src.px(1, 1) = 0x00112233;
    Canvas dst(4, 4, 0x00ABCDEF);
    ASSERT_TRUE(TransparentBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, RGB(255, 0, 255)));
    EXPECT_EQ(dst.px(0, 0), 0x00ABCDEFu);
    EXPECT_EQ(dst.px(2, 2), 0x00112233u);
    EXPECT_EQ(dst.px(3, 3), 0x00112233u);
}

TEST(Bitmaps, PaddedBottomUpRowsRoundTrip)
{
    // 3 pixels of 24 bits: 9 bytes padded to 12 per row, bottom row first.
    BITMAPINFO bi;
    bi.bmiHeader.biWidth = 3;
    bi.bmiHeader.biHeight = 2;
    bi.bmiHeader.biBitCount = 24;
    const uint8_t rows[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0};
    HBITMAP bmp = CreateCompatibleBitmap(GetScreenDC(), 3, 2);
    ASSERT_EQ(SetDIBits(0, bmp, 0, 2, rows, &bi, DIB_RGB_COLORS), 2);
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, bmp);
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(3, 2, 1)); // the first row is the bottom one
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(18, 17, 16));
    uint8_t back[24];
    std::memset(back, 0xEE, sizeof back);
    EXPECT_EQ(GetDIBits(dc, bmp, 0, 2, back, &bi, DIB_RGB_COLORS), 2);
    EXPECT_EQ(std::memcmp(back, rows, sizeof rows), 0);
    // Header only.
    BITMAPINFO q;
    q.bmiHeader.biBitCount = 0;
    EXPECT_NE(GetDIBits(dc, bmp, 0, 0, nullptr, &q, DIB_RGB_COLORS), 0);
    EXPECT_EQ(q.bmiHeader.biWidth, 3);
    EXPECT_EQ(q.bmiHeader.biBitCount, 32);

    // An 8-bit section with a palette, drawn through SetDIBitsToDevice.
    BITMAPINFO pal;
    pal.bmiHeader.biWidth = 2;
    pal.bmiHeader.biHeight = -1;
    pal.bmiHeader.biBitCount = 8;
    pal.bmiColors[0] = {0, 0, 255, 0};
    pal.bmiColors[1] = {255, 0, 0, 0};
    const uint8_t idx[4] = {1, 0, 0, 0};
    Canvas c(2, 1);
    EXPECT_EQ(SetDIBitsToDevice(c.dc, 0, 0, 2, 1, 0, 0, 0, 1, idx, &pal, DIB_RGB_COLORS), 1);
    EXPECT_EQ(c.px(0, 0), 0x000000FFu);
    EXPECT_EQ(c.px(1, 0), 0x00FF0000u);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
}

TEST(Icons, MaskAndImageModes)
{
    // Mask: left column transparent (1), right column opaque (0).
    const uint8_t maskBits[4] = {0x80, 0, 0x80, 0};
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, maskBits);
    Canvas colour(2, 2, 0x000000FF);
    colour.px(0, 0) = colour.px(0, 1) = 0; // black under the transparent part
    HBITMAP col = CreateBitmapFromSurface([&] {
        Surface s(2, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                s.setPixel(x, y, colour.px(x, y));
        return s;
    }());
    ICONINFO ii{true, 0, 0, mask, col};
    HICON icon = CreateIconIndirect(&ii);
    ASSERT_NE(icon, 0u);
    DeleteObject(mask);
    DeleteObject(col); // the icon keeps its own copies
    Canvas dst(2, 2, 0x0000FF00);
    ASSERT_TRUE(DrawIconEx(dst.dc, 0, 0, icon, 0, 0, 0, 0, DI_NORMAL));
    EXPECT_EQ(dst.px(0, 0), 0x0000FF00u);
    EXPECT_EQ(dst.px(1, 0), 0x000000FFu);
    dst.fillAll(0x0000FF00);
    DrawIconEx(dst.dc, 0, 0, icon, 0, 0, 0, 0, DI_MASK);
    EXPECT_EQ(dst.px(0, 0), 0x0000FF00u);
    EXPECT_EQ(dst.px(1, 0), 0u);
    DestroyIcon(icon);
    EXPECT_FALSE(DrawIconEx(dst.dc, 0, 0, icon, 0, 0, 0, 0, DI_NORMAL));
}

TEST(Blit, FastPathsMatchThePlainRules)
{
    // Halftone from a 32-bit source (the two-pass path) equals the same
    // pixels from a 24-bit source (the general path).
    Canvas src32(37, 23, 0);
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 37 * 23; ++i)
        src32.bits[i] = next() & 0x00FFFFFF;
    BITMAPINFO bi;
    bi.bmiHeader.biWidth = 37;
    bi.bmiHeader.biHeight = -23;
    bi.bmiHeader.biBitCount = 24;
    HDC dc24 = CreateCompatibleDC(0);
    void* p = nullptr;
    HBITMAP bmp24 = CreateDIBSection(dc24, &bi, DIB_RGB_COLORS, &p);
    HGDIOBJ old = SelectObject(dc24, bmp24);
    BitBlt(dc24, 0, 0, 37, 23, src32.dc, 0, 0, SRCCOPY);
    Canvas a(15, 11), b(15, 11);
    SetStretchBltMode(a.dc, HALFTONE);
    SetStretchBltMode(b.dc, HALFTONE);
    StretchBlt(a.dc, 14, 0, -15, 11, src32.dc, 1, 2, 35, 20, SRCCOPY);
    StretchBlt(b.dc, 14, 0, -15, 11, dc24, 1, 2, 35, 20, SRCCOPY);
    EXPECT_TRUE(std::equal(a.bits, a.bits + 15 * 11, b.bits));
    SelectObject(dc24, old);
    DeleteObject(bmp24);
    DeleteDC(dc24);

    // The 1:1 per-pixel blend against the formula, on the vector and the
    // plain paths: every source alpha (a row each) over every destination
    // byte (a column each, a different byte in each channel), the channel
    // scaled by 255 - alpha and rounded to nearest.
    for (bool fast : {true, false}) {
        setFastPaths(fast);
        Canvas s(256, 256, 0), d(256, 256, 0);
        std::vector<uint32_t> want(256 * 256);
        for (uint32_t a8 = 0; a8 < 256; ++a8)
            for (uint32_t x = 0; x < 256; ++x) {
                const size_t i = a8 * 256 + x;
                const uint32_t sc[4] = {0, a8, x * a8 / 255, a8}; // premultiplied: no channel above alpha
                const uint32_t dc[4] = {x, 255 - x, x ^ 0x5A, (x * 7) & 0xFF};
                uint32_t r = 0;
                for (int c = 0; c < 4; ++c) {
                    s.bits[i] |= sc[c] << (8 * c);
                    d.bits[i] |= dc[c] << (8 * c);
                    r |= (sc[c] + (dc[c] * (255 - a8) + 127) / 255) << (8 * c);
                }
                want[i] = r;
            }
        BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ASSERT_TRUE(AlphaBlend(d.dc, 0, 0, 256, 256, s.dc, 0, 0, 256, 256, bf));
        for (size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ(d.bits[i], want[i]) << (fast ? "fast" : "plain") << " path, alpha " << i / 256 << ", destination byte " << i % 256;
    }
    setFastPaths(true);
}

TEST(Blit, HugeExtentsOnlyWorkOnWhatCanBeDrawn)
{
    Canvas src(4, 4, 0x00FF0000), dst(8, 8, 0);
    SetStretchBltMode(dst.dc, HALFTONE);
    EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, 1 << 30, 1 << 30, src.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(dst.px(7, 7), 0x00FF0000u);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    EXPECT_TRUE(StretchBlt(dst.dc, -(1 << 29), 0, 1 << 30, 8, src.dc, 0, 0, 4, 4, SRCCOPY));
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 128, 0};
    EXPECT_TRUE(AlphaBlend(dst.dc, 0, 0, INT32_MAX, INT32_MAX, src.dc, 0, 0, 4, 4, bf));
}
