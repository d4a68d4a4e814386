#include <gtest/gtest.h>

#include "testing/GdiCanvas.h"
#include "platform/gdi/Gdi.h"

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
