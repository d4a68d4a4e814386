/*
 * Follows an image list from empty to filled, cleared and filled again, comparing the object's own
 * counts and sizes with what its native handle reports. Pictures in one solid colour make a drawn
 * or extracted image easy to recognise by its pixels.
 */
#include <gtest/gtest.h>

#include "platform/forms/ImageList.h"
#include "platform/gdi/SystemColors.h"
#include "testing/GdiCanvas.h"

using namespace plat;
using namespace plat::forms;

namespace imagelistobjecttest {

// A w x h picture in one opaque colour (0xRRGGBB).
PictureRef solid(int w, int h, uint32_t color)
{
    Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.setPixel(x, y, 0xFF000000u | color);
    return StdPicture::fromSurface(std::move(s));
}

} // namespace imagelistobjecttest

TEST(ImageListObjectTest, PicturesAreNumberedFromOneAndDrawAtTwips)
{
    using imagelistobjecttest::solid;
    ImageList list;
    EXPECT_STREQ(ImageList::TypeName, "ImageList");
    EXPECT_EQ(list.hImageList(), 0u);
    ASSERT_NE(list.listImages().Add(solid(3, 2, 0xFF0000), QStringLiteral("red")), nullptr);
    EXPECT_EQ(list.ImageWidth(), 3) << "the first picture sizes an unsized list";
    EXPECT_EQ(list.ImageHeight(), 2);
    list.setImageWidth(16);
    EXPECT_EQ(list.ImageWidth(), 3) << "fixed while pictures are held";
    EXPECT_EQ(list.listImages().Add(solid(3, 2, 0x00FF00), QStringLiteral("RED")), nullptr) << "keys ignore case";
    ListImage* blue = list.listImages().Add(solid(6, 4, 0x0000FF));
    ASSERT_NE(blue, nullptr);
    // The refused duplicate used up no number, so blue is 2. Item takes 1 to Count and gives null
    // on either side, here for 0 and 3.
    EXPECT_EQ(blue->Index(), 2);
    EXPECT_EQ(list.listImages().Count(), 2);
    EXPECT_EQ(ImageList_GetImageCount(list.hImageList()), 2) << "the handle holds what the object counts";
    EXPECT_EQ(list.listImages().Item(0), nullptr);
    EXPECT_EQ(list.listImages().Item(3), nullptr);
    EXPECT_EQ(list.listImages().Add(StdPicture::empty()), nullptr);

    Canvas c(5, 3, 0x00FFFFFF);
    ASSERT_TRUE(list.listImages().Item(2)->Draw(c.dc, 15.0f, 15.0f, 1)); // (1, 1) pixels
    // The blue picture was 6 x 4, but the list holds 3 x 2 images. Drawn from pixel (1, 1), it
    // covers columns 1 to 3 of rows 1 and 2.
    EXPECT_EQ(c.mask(0x000000FF), ".....\n.###.\n.###.\n") << "drawn at the list's size";

    PictureRef icon = list.listImages().Item(1)->ExtractIcon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->Type(), PictureType::Icon);
    EXPECT_EQ(icon->widthPixels(), 3);
    EXPECT_EQ(icon->pixels().pixel(1, 1) & 0xFFFFFF, 0xFF0000u);

    const HIMAGELIST handle = list.hImageList();
    list.listImages().Clear();
    EXPECT_EQ(ImageList_GetImageCount(handle), 0) << "the old handle is gone";
    // With the list empty the size can be set again. It then stays: the 3 x 2 picture added next
    // does not bring the list back to its own size.
    list.setImageWidth(16);
    list.setImageHeight(16);
    ASSERT_NE(list.listImages().Add(solid(3, 2, 0xFF0000)), nullptr);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list.hImageList(), &cx, &cy));
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);
}
