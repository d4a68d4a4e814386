// The program's icon: the checked-in file is what the generator draws.
#include <gtest/gtest.h>

#include <QFile>

#include "glimra/artwork/GlimraIcon.h"
#include "platform/forms/PictureCodec.h"

TEST(GlimraIcon, TheCheckedInFileIsWhatTheGeneratorDraws)
{
    const plat::Surface drawn = glimra::artwork::glimraIcon(32);
    QFile file(QStringLiteral(GLIMRA_ICON));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "run the target glimra-artwork";
    const auto decoded = plat::forms::decodePictureFile(file.readAll());
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width(), 32);
    ASSERT_EQ(decoded->height(), 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(decoded->pixel(x, y), drawn.pixel(x, y)) << "run the target glimra-artwork; at " << x << "," << y;

    // Clear corners, an opaque square, a white sign in the middle.
    EXPECT_EQ(drawn.pixel(0, 0) >> 24, 0u);
    EXPECT_EQ(drawn.pixel(4, 16) >> 24, 255u);
    EXPECT_EQ(drawn.pixel(17, 16), 0xFFFFFFFFu);
    EXPECT_TRUE(glimra::artwork::glimraIcon(8).isNull());
}
