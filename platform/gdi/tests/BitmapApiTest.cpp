#include <algorithm>
#include <climits>

#include <gtest/gtest.h>

#include "testing/GdiCanvas.h"
#include "platform/gdi/Gdi.h"

using namespace plat;

// Source positions far outside any image, counted from the bottom of a
// bottom-up image, fail cleanly instead of wrapping round into the image.
TEST(BitmapApi, BottomUpSourceRowsBeyondAnyCoordinateFail)
{
    Canvas c(2, 2, 0x00ABCDEF);
    BITMAPINFO bi;
    bi.bmiHeader.biWidth = 2;
    bi.bmiHeader.biHeight = 2; // bottom-up
    bi.bmiHeader.biBitCount = 32;
    const uint32_t pixels[4] = {0x00FF0000, 0x00FF0000, 0x00FF0000, 0x00FF0000};
    EXPECT_EQ(SetDIBitsToDevice(c.dc, 0, 0, 2, 2, 0, INT_MIN, 0, 2, pixels, &bi, DIB_RGB_COLORS), 0);
    EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 2, 2, 0, INT_MIN, 2, 2, pixels, &bi, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(c.mask(0x00ABCDEF), "##\n##\n");
    // The same image in range still draws.
    EXPECT_EQ(SetDIBitsToDevice(c.dc, 0, 0, 2, 2, 0, 0, 0, 2, pixels, &bi, DIB_RGB_COLORS), 2);
    EXPECT_EQ(c.mask(0x00FF0000), "##\n##\n");
}

TEST(BitmapApi, HeaderWithTheMostNegativeHeightIsRefused)
{
    BITMAPINFO bi;
    bi.bmiHeader.biWidth = 2;
    bi.bmiHeader.biHeight = INT_MIN;
    bi.bmiHeader.biBitCount = 32;
    const uint32_t pixels[4] = {};
    Canvas c(2, 2);
    EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 2, 2, 0, 0, 2, 2, pixels, &bi, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(CreateDIBitmap(c.dc, &bi.bmiHeader, CBM_INIT, pixels, &bi, DIB_RGB_COLORS), 0u);
    EXPECT_EQ(CreateDIBSection(c.dc, &bi, DIB_RGB_COLORS, nullptr, nullptr, 0), 0u);
}

// A new section starts all zero, even where a freed one lay written over.
TEST(BitmapApi, NewSectionsStartZero)
{
    BITMAPINFO bi;
    bi.bmiHeader.biWidth = 37;
    bi.bmiHeader.biHeight = 23;
    bi.bmiHeader.biBitCount = 32;
    for (int round = 0; round < 3; ++round) {
        void* bits = nullptr;
        const HBITMAP section = CreateDIBSection(0, &bi, DIB_RGB_COLORS, &bits);
        ASSERT_NE(section, 0u);
        const auto* p = static_cast<const uint32_t*>(bits);
        EXPECT_TRUE(std::all_of(p, p + 37 * 23, [](uint32_t v) { return v == 0; })) << round;
        std::fill_n(static_cast<uint32_t*>(bits), 37 * 23, 0xDEADBEEFu);
        DeleteObject(section);
    }
}
