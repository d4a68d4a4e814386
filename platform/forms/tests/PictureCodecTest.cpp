/*
 * Swaps the picture decoder and encoder for a pair of lambdas, sends pictures through both, and
 * then checks that an empty pair restores Qt's PNG handling. The installed pair is shared by the
 * calls that follow, so it has to be reset at the end.
 */
#include <gtest/gtest.h>

#include "platform/forms/PictureCodec.h"
#include "platform/forms/StdPicture.h"

using namespace plat::forms;

TEST(PictureCodec, AnInstalledCodecServesThePairUntilQtIsBroughtBack)
{
    std::vector<uint32_t> encoded;
    setPictureCodec({[](const QByteArray& bytes) -> std::optional<plat::Surface> {
                         if (bytes != "mine")
                             return std::nullopt;
                         return plat::Surface(2, 1, 0xFF112233u);
                     },
                     [&](const plat::Surface& s) {
                         // Keeps the pixels as the encoder gets them. The lambda holds encoded by
                         // reference, so it must not stay installed once the test returns.
                         encoded.assign(s.bits(), s.bits() + s.pixelCount());
                         return QByteArray("mine");
                     }});
    PictureRef picture = StdPicture::fromFileBytes("mine");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels().pixel(1, 0), 0xFF112233u);
    // A surface drawn by GDI (alpha all 0) reaches the encoder opaque; one
    // with alpha as it is.
    EXPECT_EQ(StdPicture::fromSurface(plat::Surface(1, 1, 0x00405060u))->toPng(), "mine");
    // All alpha bytes are 0, so 0x00405060 arrives as 0xFF405060; 0x80202020 below has alpha and
    // passes unchanged.
    EXPECT_EQ(encoded, std::vector<uint32_t>{0xFF405060u});
    StdPicture::fromSurface(plat::Surface(1, 1, 0x80202020u))->toPng();
    EXPECT_EQ(encoded, std::vector<uint32_t>{0x80202020u});

    setPictureCodec({});
    const QByteArray png = StdPicture::fromSurface(plat::Surface(3, 2, 0xFF00FF00u))->toPng();
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    picture = StdPicture::fromFileBytes(png);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels().pixel(2, 1), 0xFF00FF00u);
    EXPECT_EQ(StdPicture::fromFileBytes("mine"), nullptr);
}
