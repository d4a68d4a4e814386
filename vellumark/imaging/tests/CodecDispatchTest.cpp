// The GIF, JPEG and TGA codecs as the bitmap's load and save members reach them.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ImagingFixture.h"
#include "vellumark/imaging/c32bppDIB.h"

using namespace vellumark;
using namespace imaging_test;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The second luminance quantiser of a JPEG (zigzag position 1): 12 in our
// quality-50 table, 11 in the one libjpeg makes for the GDI+ stand-in.
int lumaQuantiser1(const QByteArray& jpeg)
{
    const qsizetype dqt = jpeg.indexOf(QByteArray::fromHex("ffdb0043"));
    return dqt < 0 ? -1 : uint8_t(jpeg[dqt + 6]);
}

void expectSamePixels(const c32bppDIB& a, const c32bppDIB& b)
{
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            EXPECT_EQ(px(a, x, y), px(b, x, y)) << x << "," << y;
}

class CodecDispatch : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<c32bppDIB> picture = makeDib(23, 17, [](int x, int y) {
        return (x + y) % 7 == 0 ? 0u : bgra(uint32_t(x % 4 * 60), uint32_t(y % 5 * 50), 200, 255);
    });
};

} // namespace

TEST_F(CodecDispatch, GifLoadsAfterPngAndSavesThroughItsOwnWriter)
{
    const QString path = dir.filePath(QStringLiteral("p.gif"));
    bool palette = true;
    ASSERT_TRUE(picture->SaveToFile_GIF(path, palette));
    EXPECT_FALSE(palette);
    QByteArray stream;
    palette = false;
    ASSERT_TRUE(picture->SaveToStream_GIF(stream, palette));
    EXPECT_EQ(readAll(path), stream);

    c32bppDIB back;
    ASSERT_TRUE(back.LoadPicture_File(path));
    EXPECT_EQ(back.ImageType(), ENUM_IMAGE_FORMAT::ImageGIF);
    EXPECT_EQ(back.Alpha(), ENUM_ALPHA_TYPE::AlphaSimple);
    expectSamePixels(back, *picture);

    // Cut short, the data is a GIF without picture.
    EXPECT_FALSE(back.LoadPicture_Stream(stream.left(stream.size() - 4)));
    EXPECT_EQ(back.Handle(), 0);

    // Too wide for the format: refused, and the file there stays as it was.
    auto wide = makeDib(65536, 1, [](int, int) { return bgra(1, 2, 3, 255); });
    ASSERT_TRUE(wide);
    EXPECT_FALSE(wide->SaveToFile_GIF(path, palette));
    EXPECT_EQ(readAll(path), stream);
}

TEST_F(CodecDispatch, JpegFilesUseTheOwnEncoderWhenGdiPlusFails)
{
    const QString path = dir.filePath(QStringLiteral("p.jpg"));
    ASSERT_TRUE(picture->SaveToFile_JPG(path, 50, plat::RGB(0, 255, 0)));
    const QByteArray ours = readAll(path);
    EXPECT_TRUE(ours.startsWith(QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000")));
    EXPECT_EQ(lumaQuantiser1(ours), 12);
    ASSERT_TRUE(picture->SaveToFile_JPG(path, 0));
    EXPECT_EQ(lumaQuantiser1(readAll(path)), 255) << "quality 0 counts as 1";
    // A byte array has only the GDI+ route.
    QByteArray stream = "untouched";
    EXPECT_FALSE(picture->SaveToStream_JPG(stream, 50));
    EXPECT_EQ(stream, "untouched");

    // A failed save keeps the file there.
    writeAll(path, "old");
    auto wide = makeDib(65536, 1, [](int, int) { return bgra(1, 2, 3, 255); });
    EXPECT_FALSE(wide->SaveToFile_JPG(path, 50));
    EXPECT_EQ(readAll(path), "old");
}

TEST_F(CodecDispatch, JpegFilesGoToGdiPlusFirstWhenItIsThere)
{
    GdiPlusSwitch on(true);
    c32bppDIB dib;
    ASSERT_TRUE(dib.isGDIplusEnabled());
    ASSERT_TRUE(dib.InitializeDIB(16, 16));
    const QString path = dir.filePath(QStringLiteral("g.jpg"));
    ASSERT_TRUE(dib.SaveToFile_JPG(path, 50));
    EXPECT_EQ(lumaQuantiser1(readAll(path)), 11);
}

TEST_F(CodecDispatch, TgaIsTriedLastAndSavesToFilesAndArrays)
{
    const QString path = dir.filePath(QStringLiteral("p.tga"));
    QByteArray stream;
    ASSERT_TRUE(picture->SaveToStream_TGA(stream, true, false, true));
    ASSERT_TRUE(picture->SaveToFile_TGA(path, true, false, true));
    // The two saves may fall on either side of a second: compare them
    // without the extension area's time stamp.
    const auto withoutStamp = [](QByteArray tga) {
        if (tga.size() < 26)
            return tga;
        const uchar* footer = reinterpret_cast<const uchar*>(tga.constData() + tga.size() - 26);
        const qsizetype area = footer[0] | footer[1] << 8 | footer[2] << 16 | qsizetype(footer[3]) << 24;
        if (area > 0 && area + 379 <= tga.size())
            tga.replace(area + 367, 12, QByteArray(12, '\0'));
        return tga;
    };
    EXPECT_EQ(withoutStamp(readAll(path)), withoutStamp(stream));
    EXPECT_TRUE(stream.endsWith(QByteArray("TRUEVISION-XFILE.", 17) + '\0'));

    c32bppDIB back;
    ASSERT_TRUE(back.LoadPicture_File(path));
    EXPECT_EQ(back.ImageType(), ENUM_IMAGE_FORMAT::ImageTGA);
    EXPECT_EQ(back.Alpha(), ENUM_ALPHA_TYPE::AlphaSimple);
    expectSamePixels(back, *picture);
    // The same bytes 100 into an array.
    const QByteArray array = QByteArray(100, 'x') + stream;
    ASSERT_TRUE(back.LoadPicture_Stream(array, 0, 0, 100, int32_t(stream.size())));
    EXPECT_EQ(px(back, 22, 16), px(*picture, 22, 16));
    // Data no reader takes.
    EXPECT_FALSE(back.LoadPicture_Stream(QByteArray(40, '\x07')));
    EXPECT_EQ(back.Handle(), 0);

    auto wide = makeDib(65536, 1, [](int, int) { return bgra(1, 2, 3, 255); });
    stream = "untouched";
    EXPECT_FALSE(wide->SaveToStream_TGA(stream));
    EXPECT_EQ(stream, "untouched");
}
