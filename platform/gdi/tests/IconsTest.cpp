#include <gtest/gtest.h>

#include "testing/GdiCanvas.h"
#include "platform/gdi/Gdi.h"

#include <vector>

using namespace plat;

// A colour bitmap of another size than the mask is stretched over the icon,
// not read beyond its end.
TEST(Icons, ColourBitmapOfAnotherSizeIsSampledByItsOwnSize)
{
    const uint8_t opaque[4 * 2] = {}; // 4 rows, all 0: every pixel opaque
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, opaque);
    Surface one(1, 1);
    one.setPixel(0, 0, 0x000000FF);
    HBITMAP col = CreateBitmapFromSurface(one);
    ICONINFO ii{true, 0, 0, mask, col};
    HICON icon = CreateIconIndirect(&ii);
    ASSERT_NE(icon, 0u);
    Canvas dst(4, 4, 0x0000FF00);
    ASSERT_TRUE(DrawIconEx(dst.dc, 0, 0, icon, 0, 0, 0, 0, DI_NORMAL));
    EXPECT_EQ(dst.mask(0x000000FF), "####\n####\n####\n####\n");
    DestroyIcon(icon);
    DeleteObject(mask);
    DeleteObject(col);
}

namespace {

// A 4 x 2 icon resource: header, `table` (BGRA entries), colour rows and
// mask rows as given (bottom row first).
std::vector<uint8_t> iconResource(int bits, const std::vector<uint32_t>& table, const std::vector<uint8_t>& colourRows,
                                  const std::vector<uint8_t>& maskRows)
{
    std::vector<uint8_t> r(40, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            r[at + i] = uint8_t(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, 4);
    put32(8, 4); // two rows of colour, two of mask
    r[12] = 1;
    r[14] = uint8_t(bits);
    put32(32, uint32_t(table.size()));
    for (uint32_t c : table)
        for (int i = 0; i < 4; ++i)
            r.push_back(uint8_t(c >> (8 * i)));
    r.insert(r.end(), colourRows.begin(), colourRows.end());
    r.insert(r.end(), maskRows.begin(), maskRows.end());
    return r;
}

} // namespace

// Every depth reads its rows bottom-up through the colour table; the mask
// makes pixels see-through when the icon is drawn, and GetIconInfo hands the
// same pixels back.
TEST(Icons, FromResourceAtEveryDepth)
{
    // Top row: red, green, blue, white; bottom row: black and three see-through.
    const std::vector<uint8_t> maskRows = {0x70, 0, 0, 0, 0x00, 0, 0, 0};
    const std::vector<uint32_t> table = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    struct Case {
        int bits;
        std::vector<uint32_t> table;
        std::vector<uint8_t> rows;
    };
    const std::vector<Case> cases = {
        {4, table, {0x00, 0x00, 0, 0, 0x12, 0x34, 0, 0}},
        {8, table, {0, 0, 0, 0, 1, 2, 3, 4}},
        {24, {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF}},
        {32, {}, {0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                  0, 0, 0xFF, 0xFF, 0, 0xFF, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> res = iconResource(c.bits, c.table, c.rows, maskRows);
        HICON icon = CreateIconFromResourceEx(res.data(), uint32_t(res.size()), true, 0x00030000, 0, 0, LR_DEFAULTCOLOR);
        ASSERT_NE(icon, 0u) << c.bits;
        Canvas dst(4, 2, 0x00808080);
        ASSERT_TRUE(DrawIconEx(dst.dc, 0, 0, icon, 0, 0, 0, 0, DI_NORMAL));
        EXPECT_EQ(dst.px(0, 0) & 0xFFFFFF, 0xFF0000u) << c.bits;
        EXPECT_EQ(dst.px(1, 0) & 0xFFFFFF, 0x00FF00u) << c.bits;
        EXPECT_EQ(dst.px(2, 0) & 0xFFFFFF, 0x0000FFu) << c.bits;
        EXPECT_EQ(dst.px(3, 0) & 0xFFFFFF, 0xFFFFFFu) << c.bits;
        EXPECT_EQ(dst.px(0, 1) & 0xFFFFFF, 0x000000u) << c.bits;
        EXPECT_EQ(dst.px(1, 1) & 0xFFFFFF, 0x808080u) << c.bits; // masked: background shows

        ICONINFO info;
        ASSERT_TRUE(GetIconInfo(icon, &info));
        std::optional<Surface> colour = GetBitmapSurface(info.hbmColor);
        ASSERT_TRUE(colour);
        EXPECT_EQ(colour->pixel(2, 0) & 0xFFFFFF, 0x0000FFu);
        DeleteObject(info.hbmMask);
        DeleteObject(info.hbmColor);
        DestroyIcon(icon);
    }
}

TEST(Icons, FromResourceRefusesWhatTheBytesDoNotHold)
{
    std::vector<uint8_t> res = iconResource(8, {0, 0xFFFFFF}, std::vector<uint8_t>(8, 1), std::vector<uint8_t>(8, 0));
    EXPECT_NE(CreateIconFromResourceEx(res.data(), uint32_t(res.size()), true, 0x00030000, 0, 0, 0), 0u);
    // One byte short, a wrong version, an odd doubled height, a depth of 16.
    EXPECT_EQ(CreateIconFromResourceEx(res.data(), uint32_t(res.size() - 1), true, 0x00030000, 0, 0, 0), 0u);
    EXPECT_EQ(CreateIconFromResourceEx(res.data(), uint32_t(res.size()), true, 0x00020000, 0, 0, 0), 0u);
    std::vector<uint8_t> odd = res;
    odd[8] = 5;
    EXPECT_EQ(CreateIconFromResourceEx(odd.data(), uint32_t(odd.size()), true, 0x00030000, 0, 0, 0), 0u);
    std::vector<uint8_t> deep = res;
    deep[14] = 16;
    EXPECT_EQ(CreateIconFromResourceEx(deep.data(), uint32_t(deep.size()), true, 0x00030000, 0, 0, 0), 0u);
    EXPECT_EQ(CreateIconFromResourceEx(nullptr, 0, true, 0x00030000, 0, 0, 0), 0u);
}
