/*
 * Checks image lists and mono state drawing with small icons built in memory. One test follows a
 * list from creation through adding, measuring, drawing and extracting icons to its destruction,
 * after which the old handle must be refused. The other draws an icon's shape with a shared system
 * brush. Both draw on a canvas and compare its pixels, so expected positions follow from the
 * drawing offset plus the icon's opaque 2 x 2 corner.
 */
#include <gtest/gtest.h>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/SystemColors.h"
#include "testing/GdiCanvas.h"

using namespace plat;

namespace imagelisttest {

// A 4 x 4 icon whose top-left 2 x 2 pixels are opaque `color` (0xRRGGBB
// pixel), the rest see-through by alpha.
HICON cornerIcon(uint32_t color)
{
    // A zero mask bit means opaque, so the mask hides nothing and the colour bitmap's alpha alone
    // decides what shows.
    const uint8_t opaque[4 * 4] = {};
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, opaque);
    Surface pixels(4, 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            pixels.setPixel(x, y, 0xFF000000u | color);
    HBITMAP colour = CreateBitmapFromSurface(pixels);
    ICONINFO ii{true, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&ii);
    // CreateIconIndirect copies both bitmaps, so they are still the caller's to delete; the caller
    // of this helper must destroy the icon.
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

} // namespace imagelisttest

TEST(ImageListTest, ImagesAreKeptInOrderAndDrawnSeeThrough)
{
    using imagelisttest::cornerIcon;
    const HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32, 2, 2);
    ASSERT_NE(list, 0u);
    const HICON red = cornerIcon(0xFF0000), blue = cornerIcon(0x0000FF);
    EXPECT_EQ(ImageList_AddIcon(list, red), 0);
    EXPECT_EQ(ImageList_AddIcon(list, blue), 1);
    DestroyIcon(red); // the list keeps its own copy
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    RECT r;
    ASSERT_TRUE(ImageList_GetImageRect(list, 1, &r));
    // Images lie side by side: index 1 at width 4 spans x from 4 to 8.
    EXPECT_EQ(r, (RECT{4, 0, 8, 4}));
    EXPECT_FALSE(ImageList_GetImageRect(list, 2, &r));

    Canvas c(6, 4, 0x00FFFFFF);
    ASSERT_TRUE(ImageList_Draw(list, 0, c.dc, 1, 1, ILD_TRANSPARENT));
    EXPECT_EQ(c.mask(0x00FF0000), "......\n.##...\n.##...\n......\n");
    // Drawn at (1, 1), this is image pixel (3, 2), outside the opaque corner.
    EXPECT_EQ(c.px(4, 3), 0x00FFFFFFu) << "see-through beside the picture";
    EXPECT_FALSE(ImageList_Draw(list, 5, c.dc, 0, 0, ILD_TRANSPARENT));
    EXPECT_FALSE(ImageList_Draw(list, -1, c.dc, 0, 0, ILD_TRANSPARENT));

    const HICON again = ImageList_GetIcon(list, 1, ILD_NORMAL);
    ASSERT_NE(again, 0u);
    EXPECT_EQ(GetIconPicture(again).pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
    DestroyIcon(again);
    DestroyIcon(blue);

    EXPECT_TRUE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_FALSE(ImageList_Draw(list, 0, c.dc, 0, 0, ILD_TRANSPARENT));
    EXPECT_EQ(ImageList_GetIcon(list, 0, ILD_NORMAL), 0u);
    EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR32, 1, 1), 0u);
}

TEST(ImageListTest, MonoStateDrawsTheIconsShapeInTheBrushColour)
{
    const HICON icon = imagelisttest::cornerIcon(0xFF0000);
    const HBRUSH shadow = GetSysColorBrush(COLOR_BTNSHADOW);
    ASSERT_NE(shadow, 0u);
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNSHADOW), shadow) << "one shared brush";
    EXPECT_EQ(GetSysColorBrush(99), 0u);
    Canvas c(4, 4, 0x00FFFFFF);
    ASSERT_TRUE(DrawState(c.dc, shadow, icon, 2, 2, 4, 4, DST_ICON | DSS_MONO));
    const uint32_t grey = colorToPixel(GetSysColor(COLOR_BTNSHADOW));
    // The corner lands at (2, 2) to (3, 3) in the brush's grey, not the icon's red.
    EXPECT_EQ(c.mask(grey), "....\n....\n..##\n..##\n");
    DeleteObject(shadow);
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNSHADOW), shadow) << "deleting a shared brush does nothing";
    EXPECT_FALSE(DrawState(c.dc, shadow, 0, 0, 0, 4, 4, DST_ICON | DSS_MONO));
    // The icon is valid here, but the type bits are 1 instead of DST_ICON, so the call must fail.
    EXPECT_FALSE(DrawState(c.dc, shadow, icon, 0, 0, 4, 4, DSS_MONO | 1));
    DestroyIcon(icon);
}
