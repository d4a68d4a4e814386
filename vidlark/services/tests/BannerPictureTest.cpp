// The banner's pictures, in every format the picture loader reads: the
// size their header states, read before anything is decoded (pictures made
// by ImageMagick, and headers made by hand where a format hides its size),
// and the decoding within a bound.

#include <gtest/gtest.h>

#include <QByteArray>

#include "testing/ImageTools.h"
#include "vidlark/services/BannerPicture.h"
#include "vidlark/services/BannerPictureHeader.h"

using namespace vidlark;

namespace {

std::span<const uint8_t> bytesOf(const QByteArray& bytes)
{
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
}

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

} // namespace

TEST(BannerPicture, TheHeaderStatesFormatAndSize)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<BannerPictureFormat> format; // none: refused
        int64_t width, height;
    };
    const Case cases[] = {
        {"PNG of 8000 x 8000", hex("89504e470d0a1a0a0000000d49484452") + hex("00001f4000001f40") + hex("0806000000"),
         BannerPictureFormat::Png, 8000, 8000},
        {"PNG cut short", hex("89504e470d0a1a0a0000000d494844520000"), std::nullopt, 0, 0},
        {"PNG of width 0", hex("89504e470d0a1a0a0000000d494844520000000000000001"), std::nullopt, 0, 0},
        {"PNG whose first chunk is no IHDR", hex("89504e470d0a1a0a0000000d74455874000000010000000108"), std::nullopt, 0, 0},
        // The first image, past an extension, is larger than the screen.
        {"GIF", QByteArray("GIF89a") + hex("0400040000 0000") + hex("21f9040100000000") + hex("2c 00000000 2823 0a00 00"),
         BannerPictureFormat::Gif, 9000, 10},
        {"GIF without an image", QByteArray("GIF87a") + hex("04000400000000") + hex("3b"), std::nullopt, 0, 0},
        // An application segment whose data looks like a frame marker.
        {"JPEG", hex("ffd8 ffe1 0008 ffc0 0011 0800 ffc0 0011 08 0002 0003 03"), BannerPictureFormat::Jpeg, 3, 2},
        {"JPEG whose data comes before any frame", hex("ffd8 ffda 0008 0000000000 ffc0 0011 08 0002 0003 03"), std::nullopt, 0, 0},
        {"BMP with a core header", QByteArray("BM") + hex("000000000000000000000000 0c000000 0500 0600"),
         BannerPictureFormat::Bmp, 5, 6},
        {"BMP of rows from the top", QByteArray("BM") + hex("000000000000000000000000 28000000 01000000 f9ffffff"),
         BannerPictureFormat::Bmp, 1, 7},
        {"BMP of height -2^31", QByteArray("BM") + hex("000000000000000000000000 28000000 01000000 00000080"), std::nullopt, 0, 0},
        // The largest entry bounds the icon; a size byte of 0 is 256.
        {"ICO", hex("000001000200") + hex("1008 0000 0100 2000 04000000 26000000") + hex("0000 0000 0100 2000 04000000 2a000000")
                    + hex("0000000000000000"),
         BannerPictureFormat::Ico, 256, 256},
        // A PNG entry states its own size, which the directory may belie.
        {"ICO of a PNG entry", hex("000001000100") + hex("1010 0000 0100 2000 18000000 16000000")
                                   + hex("89504e470d0a1a0a0000000d49484452") + hex("0000138800000fa0"),
         BannerPictureFormat::Ico, 5000, 4000},
        {"cursor", hex("000002000100") + hex("0304 0000 0100 0100 01000000 16000000") + hex("00"), BannerPictureFormat::Ico, 3, 4},
        {"ICO whose entry lies past the end", hex("000001000100") + hex("0304 0000 0100 2000 10000000 16000000") + hex("00"),
         std::nullopt, 0, 0},
        // Packed, the header alone may state any size.
        {"TGA packed, of 65535 x 65535", hex("00000a00000000000000 0000 ffff ffff 2000") + hex("00"), BannerPictureFormat::Tga, 65535, 65535},
        // Its first bytes are an icon's, with no entry.
        {"TGA", hex("000002000000000000000000 0300 0200 1800") + QByteArray(18, '\x7f'), BannerPictureFormat::Tga, 3, 2},
        {"TGA cut short", hex("000002000000000000000000 0300 0200 1800") + QByteArray(17, '\x7f'), std::nullopt, 0, 0},
        {"WebP", QByteArray("RIFF\x10\x00\x00\x00WEBPVP8 ", 16), std::nullopt, 0, 0},
        {"nothing", QByteArray(), std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto header = readBannerPictureHeader(bytesOf(c.bytes));
        ASSERT_EQ(header.has_value(), c.format.has_value());
        if (header) {
            EXPECT_EQ(header->format, *c.format);
            EXPECT_EQ(header->width, c.width);
            EXPECT_EQ(header->height, c.height);
        }
    }
}

TEST(BannerPicture, EachFormatDecodesWithinTheBoundAndNotBeyond)
{
    for (const char* format : {"png", "gif", "jpg", "bmp", "ico", "tga"}) {
        SCOPED_TRACE(format);
        const auto file = testing_support::runImageTool(
            QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("7x5"), QStringLiteral("xc:#2050e0"), QString::fromLatin1(format) + QStringLiteral(":-")});
        ASSERT_TRUE(file && !file->isEmpty());
        const auto header = readBannerPictureHeader(bytesOf(*file));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->pixels(), 35);
        EXPECT_EQ(decodeBannerPicture(bytesOf(*file), 34), nullptr);
        const auto picture = decodeBannerPicture(bytesOf(*file), 35);
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->width(), 7);
        ASSERT_EQ(picture->height(), 5);
        // Opaque, and the colour within JPEG's loss.
        const uint32_t p = picture->pixel(3, 2);
        EXPECT_EQ(p >> 24, 0xFFu);
        EXPECT_NEAR(int((p >> 16) & 0xFF), 0x20, 4);
        EXPECT_NEAR(int((p >> 8) & 0xFF), 0x50, 4);
        EXPECT_NEAR(int(p & 0xFF), 0xE0, 4);
    }
}
