// The PNG reader and writer in the bitmap's load and save dispatch, with
// the GDI+ stand-in off (one routing test switches it on), and the Huffman
// packer's bitmap mode.
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ImagingFixture.h"
#include "vellumark/imaging/ZlibBinding.h"
#include "vellumark/imaging/cICOparser.h"
#include "vellumark/imaging/huffman/cHuffman.h"
#include "vellumark/imaging/png/cPNGparser.h"
#include "testing/Waits.h"

using namespace vellumark;
using namespace imaging_test;

namespace {

// A 16-bit RGBA PNG of one pixel whose green sample is 0x10FF: its high
// byte is 0x10, while a conversion that rounds gives 0x11.
QByteArray sixteenBitPng()
{
    QImage image(1, 1, QImage::Format_RGBA64);
    image.setPixelColor(0, 0, QColor::fromRgba64(0x80FF, 0x10FF, 0x2000, 0xFFFF));
    return encode(image, "png");
}

std::span<const uint8_t> span(const QByteArray& b)
{
    return {reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size())};
}

int colorType(const QByteArray& png)
{
    return png.size() > 25 ? uint8_t(png[25]) : -1;
}

class PngDispatch : public ::testing::Test {
protected:
    void TearDown() override { ZlibBinding::setAbsentForTests(false); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(PngDispatch, TheReaderAsksGdiPlusFirstWhenItIsThere)
{
    const QByteArray png = sixteenBitPng();
    ASSERT_EQ(int(uint8_t(png[24])), 16);
    {
        GdiPlusSwitch on(true);
        c32bppDIB dib;
        ASSERT_TRUE(dib.LoadPicture_Stream(png));
        EXPECT_EQ((px(dib, 0, 0) >> 8) & 0xFF, 0x11u) << "decoded by the stand-in";
        EXPECT_EQ(dib.ImageType(), ENUM_IMAGE_FORMAT::ImagePNG);
    }
    c32bppDIB dib;
    ASSERT_TRUE(dib.LoadPicture_Stream(png));
    EXPECT_EQ(px(dib, 0, 0), bgra(0x20, 0x10, 0x80, 0xFF)) << "decoded by the own reader";
    EXPECT_EQ(dib.ImageType(), ENUM_IMAGE_FORMAT::ImagePNG);
    EXPECT_EQ(dib.Alpha(), ENUM_ALPHA_TYPE::AlphaComplex);
}

// A 16-bit RGB PNG with a tRNS colour key, which the stand-in's decoder
// would scramble, is left to the own reader also with GDI+ there.
TEST_F(PngDispatch, SixteenBitColourKeysAreTheOwnReaders)
{
    GdiPlusSwitch on(true);
    c32bppDIB dib;
    ASSERT_TRUE(dib.isGDIplusEnabled());
    // 4 x 2, 16-bit RGB, keyed 1234 5678 9ABC (made with Python's zlib):
    // key, FF00 8000 0040, 0102 0304 0506, key /
    // 0000 FFFF 0000, key, FFFF FFFF FFFF, 1200 5600 9B00.
    const QByteArray keyed = QByteArray::fromHex(
        "89504e470d0a1a0a0000000d4948445200000004000000021002000000a05a36"
        "770000000674524e53123456789abc89e44ee60000002e4944415478da631032"
        "09ab98b5e73f43030383032313330b2b1b44848181e1ff7f0606a83418083184"
        "31cc66000085ef120e3bc8ada60000000049454e44ae426082");
    ASSERT_TRUE(dib.LoadPicture_Stream(keyed));
    EXPECT_EQ(dib.Alpha(), ENUM_ALPHA_TYPE::AlphaSimple);
    const uint32_t expected[2][4] = {{0, bgra(0x00, 0x80, 0xFF, 0xFF), bgra(0x05, 0x03, 0x01, 0xFF), 0},
                                     {bgra(0x00, 0xFF, 0x00, 0xFF), 0, bgra(0xFF, 0xFF, 0xFF, 0xFF), bgra(0x9B, 0x56, 0x12, 0xFF)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(px(dib, x, y), expected[y][x]) << x << "," << y;
}

TEST_F(PngDispatch, LoadsAndSavesThroughTheOwnCodecs)
{
    // A few colours with transparency: the own writer makes a palette PNG.
    auto picture = makeDib(5, 3, [](int x, int y) { return x == 0 ? 0u : y == 1 ? bgra(128, 0, 128, 128) : bgra(200, 100, x * 10, 255); });
    picture->Alpha(ENUM_ALPHA_TYPE::AlphaComplex);
    QByteArray png;
    ASSERT_TRUE(picture->SaveToStream_PNG(png));
    EXPECT_EQ(colorType(png), 3);

    for (bool zlib : {true, false}) {
        ZlibBinding::setAbsentForTests(!zlib);
        c32bppDIB back;
        ASSERT_TRUE(back.LoadPicture_Stream(png, 0, 0, 0, 0, true));
        EXPECT_EQ(back.ImageType(), ENUM_IMAGE_FORMAT::ImagePNG);
        EXPECT_EQ(back.Alpha(), ENUM_ALPHA_TYPE::AlphaSimple) << "a palette with tRNS";
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(px(back, x, y), px(*picture, x, y)) << x << "," << y;
        QByteArray kept;
        ASSERT_TRUE(back.GetOrginalFormat(kept));
        EXPECT_EQ(kept, png);
    }
    ZlibBinding::setAbsentForTests(false);

    // A property sends the save through the writer that holds it.
    ASSERT_TRUE(picture->PngPropertySet(PngTitle, QStringLiteral("Fundo")));
    EXPECT_EQ(picture->PngPropertyGet(PngTitle).toString(), QStringLiteral("Fundo"));
    ASSERT_TRUE(picture->SaveToStream_PNG(png));
    EXPECT_TRUE(png.contains(QByteArray("tEXtTitle\0Fundo", 15)));

    // Without zlib nothing is written and the old file stays.
    const QString file = dir.filePath(QStringLiteral("fundo.png"));
    ASSERT_TRUE(picture->SaveToFile_PNG(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    ZlibBinding::setAbsentForTests(true);
    EXPECT_FALSE(picture->SaveToFile_PNG(file));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();

    // The file entry reads the same picture through a descriptor.
    ZlibBinding::setAbsentForTests(false);
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    c32bppDIB fromFile;
    intptr_t token = 0;
    cPNGparser parser;
    EXPECT_TRUE(parser.LoadFile(fd, file, fromFile, token));
    ::close(fd);
    ASSERT_TRUE(fromFile.Handle());
    EXPECT_EQ(px(fromFile, 4, 2), px(*picture, 4, 2));
}

TEST_F(PngDispatch, HuffmanPacksAndUnpacksBitmaps)
{
    auto picture = makeDib(7, 4, [](int x, int y) { return bgra(x * 30, y * 60, 9, 255); });
    cHuffman huffman;
    QByteArray block;
    ASSERT_TRUE(huffman.HuffmanPack(*picture, block));
    c32bppDIB back;
    ASSERT_TRUE(huffman.HuffmanUnpack(span(QByteArray("xx") + block), 2, back));
    ASSERT_EQ(back.Width(), 7);
    ASSERT_EQ(back.Height(), 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(back.BitsPointer()), 7 * 4 * 4),
              QByteArray(reinterpret_cast<const char*>(picture->BitsPointer()), 7 * 4 * 4));

    // A block the buffer does not hold leaves the bitmap as it was; one whose
    // data ends early leaves no half picture behind.
    EXPECT_FALSE(huffman.HuffmanUnpack(span(block.chopped(1)), 0, back));
    EXPECT_EQ(back.Width(), 7);
    QByteArray shortData = block.chopped(3);
    for (int i = 0; i < 4; ++i)
        shortData[16 + i] = char(uint32_t(shortData.size()) >> (8 * i));
    EXPECT_FALSE(huffman.HuffmanUnpack(span(shortData), 0, back));
    EXPECT_FALSE(back.Handle());
}

TEST_F(PngDispatch, IconEntriesStoredAsPngLoadThroughTheIconReader)
{
    // ImageMagick stores the 256-pixel entry of an icon as PNG.
    const QString big = dir.filePath(QStringLiteral("big.png"));
    const QString icon = dir.filePath(QStringLiteral("multi.ico"));
    QProcess convert;
    convert.start(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("256x256"), QStringLiteral("gradient:red-blue"),
                                              QStringLiteral("-alpha"), QStringLiteral("set"), QStringLiteral("-channel"), QStringLiteral("A"),
                                              QStringLiteral("-fx"), QStringLiteral("(i+j)/512"), QStringLiteral("+channel"), big});
    ASSERT_TRUE(convert.waitForFinished(testing_support::patientMs()) && convert.exitCode() == 0);
    convert.start(QStringLiteral("convert"), {big, QStringLiteral("-define"), QStringLiteral("icon:auto-resize=256,48,16"), icon});
    ASSERT_TRUE(convert.waitForFinished(testing_support::patientMs()) && convert.exitCode() == 0);
    convert.start(QStringLiteral("convert"), {big, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgba:-")});
    ASSERT_TRUE(convert.waitForFinished(testing_support::patientMs()) && convert.exitCode() == 0);
    const QByteArray rgba = convert.readAllStandardOutput();
    ASSERT_EQ(rgba.size(), 256 * 256 * 4);

    const auto differing = [&](const c32bppDIB& dib) {
        int count = 0;
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                const auto* s = reinterpret_cast<const uint8_t*>(rgba.constData()) + (y * 256 + x) * 4;
                const uint32_t a = s[3];
                count += px(dib, x, y) != bgra(s[2] * a / 255, s[1] * a / 255, s[0] * a / 255, a);
            }
        }
        return count;
    };
    QFile f(icon);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    for (bool zlib : {true, false}) {
        SCOPED_TRACE(zlib ? "with zlib" : "without zlib");
        ZlibBinding::setAbsentForTests(!zlib);
        // The icon reader itself, and the load dispatch that asks it.
        c32bppDIB direct;
        cICOparser parser;
        int32_t length = 0;
        ASSERT_TRUE(parser.LoadStream(span(bytes), 256, 256, &direct, 0, length, 32, 0));
        EXPECT_TRUE(parser.IsIconPNG(1));
        ASSERT_EQ(direct.Width(), 256);
        EXPECT_EQ(differing(direct), 0);
        c32bppDIB dib;
        ASSERT_TRUE(dib.LoadPicture_File(icon, 256, 256));
        ASSERT_EQ(dib.Width(), 256);
        ASSERT_EQ(dib.Height(), 256);
        EXPECT_EQ(dib.ImageType(), ENUM_IMAGE_FORMAT::ImagePNGIcon);
        EXPECT_EQ(differing(dib), 0);
    }
}
