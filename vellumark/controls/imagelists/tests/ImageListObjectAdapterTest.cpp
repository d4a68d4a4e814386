// The common controls' ImageList object seen through the grid's image-list
// face: numbers and keys, pictures, drawing at pixel positions.

#include <gtest/gtest.h>

#include "platform/forms/ImageList.h"
#include "platform/forms/StdPicture.h"
#include "testing/GdiCanvas.h"
#include "vellumark/controls/imagelists/ImageListObjectAdapter.h"

namespace image_list_object_adapter_test {

plat::forms::PictureRef solid16(uint32_t bgra) { return plat::forms::StdPicture::fromSurface(plat::Surface(16, 16, bgra)); }

} // namespace image_list_object_adapter_test

using namespace image_list_object_adapter_test;

TEST(ImageListObjectAdapter, NumbersKeysPicturesAndDrawing)
{
    auto object = std::make_shared<plat::forms::ImageList>();
    const plat::forms::PictureRef open = solid16(0xFF3366CCu), save = solid16(0xFF22AA44u);
    ASSERT_TRUE(object->listImages().Add(open, QStringLiteral("Abrir")));
    ASSERT_TRUE(object->listImages().Add(save, QStringLiteral("Salvar")));
    const vellumark::ImageListObjectAdapter list(object);
    EXPECT_EQ(list.imageWidth(), 16);
    EXPECT_EQ(list.imageHeight(), 16);

    // Each row is tried by number and by key, and both must agree. "salvar" matches in another
    // letter case, but "abrir " with its trailing blank does not, so keys are not trimmed.
    const struct {
        int32_t number;
        const char* key;
        int16_t index; // 0: none
    } cases[] = {{1, "Abrir", 1}, {2, "salvar", 2}, {0, "", 0}, {3, "Fechar", 0}, {-1, "abrir ", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto byNumber = list.ListImages(c.number);
        const auto byKey = list.ListImages(QString::fromLatin1(c.key));
        // These have to stop the test on failure, because the results are dereferenced below.
        ASSERT_EQ(byNumber.has_value(), c.index != 0);
        ASSERT_EQ(byKey.has_value(), c.index != 0);
        if (!c.index)
            continue;
        EXPECT_EQ(byNumber->Index, c.index);
        EXPECT_EQ(byKey->Index, c.index);
        // The key comes back as it was stored, not as it was asked for.
        EXPECT_EQ(byKey->Key, c.index == 1 ? QStringLiteral("Abrir") : QStringLiteral("Salvar"));
        EXPECT_EQ(byKey->Picture, c.index == 1 ? open : save);
    }

    Canvas canvas(40, 30, 0xFFFFFFFFu);
    ASSERT_TRUE(list.Draw(2, canvas.dc, 5, 3, 1));
    // Drawn at (5, 3), a 16 x 16 image covers columns 5 to 20 and rows 3 to 18. So (5, 3) and (20,
    // 18) are its first and last pixels, while (21, 18) and (4, 3) lie just outside and stay
    // white.
    EXPECT_EQ(canvas.px(5, 3) & 0xFFFFFFu, 0x22AA44u);
    EXPECT_EQ(canvas.px(20, 18) & 0xFFFFFFu, 0x22AA44u);
    EXPECT_EQ(canvas.px(21, 18) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(canvas.px(4, 3) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_FALSE(list.Draw(3, canvas.dc, 0, 0, 1));
    // An adapter around no object answers that there is no image.
    EXPECT_FALSE(vellumark::ImageListObjectAdapter(nullptr).ListImages(1).has_value());
}
