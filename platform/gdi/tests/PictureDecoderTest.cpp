// The picture loader's decoding: files into bitmap and icon handles.
#include "platform/gdi/PictureDecoder.h"
#include "testing/MagickFixture.h"
#include "testing/GdiCanvas.h"

using namespace plat;
using namespace testing_support;

namespace {

DecodedPicture decode(const QByteArray& b) { return DecodePicture(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size())); }

} // namespace

TEST_F(ImageMagickFiles, PictureLoaderMakesBitmapsOfBmpAndJpegFiles)
{
    // Asks for a 16-colour, run-length compressed bitmap, so the test goes through palette lookup
    // and run expansion instead of a plain copy of pixels.
    const QByteArray bmp = make(QStringLiteral("a.bmp"), {QStringLiteral("-alpha"), QStringLiteral("off"), QStringLiteral("-colors"), QStringLiteral("16"),
                                                          QStringLiteral("-compress"), QStringLiteral("RLE")}, QStringLiteral("BMP3:"));
    const QByteArray jpg = make(QStringLiteral("a.jpg"), {QStringLiteral("-alpha"), QStringLiteral("off")});
    for (const auto& [name, file] : {std::pair{"a.bmp", bmp}, std::pair{"a.jpg", jpg}}) {
        SCOPED_TRACE(name);
        const DecodedPicture p = decode(file);
        // Type 1 comes with a bitmap handle, 3 with an icon or cursor handle and 0 with no
        // picture.
        ASSERT_EQ(p.type, 1);
        BITMAP bm;
        // GetObject returns the number of bytes it stored: four 4-byte fields, two 2-byte ones and
        // a 4-byte bits field make 24.
        ASSERT_EQ(GetObject(p.handle, &bm), 24);
        EXPECT_EQ(bm.bmWidth, 37);
        EXPECT_EQ(bm.bmHeight, 11);
        // The bitmap has 32 bits a pixel whatever the file held, the 16-colour one included.
        EXPECT_EQ(bm.bmBitsPixel, 32);
        // Drawn as a GDI bitmap is: the colours ImageMagick reads, alpha 0.
        const auto theirs = testing_support::magickDecode(path(QLatin1String(name)));
        ASSERT_TRUE(theirs);
        Canvas c(37, 11);
        HDC src = CreateCompatibleDC(c.dc);
        HGDIOBJ old = SelectObject(src, p.handle);
        ASSERT_TRUE(BitBlt(c.dc, 0, 0, 37, 11, src, 0, 0, SRCCOPY));
        // The bitmap has to leave the DC before it is deleted, as GDI does not delete a bitmap
        // that is still selected.
        SelectObject(src, old);
        DeleteDC(src);
        // Only the BMP is compared pixel by pixel, and with its top byte, so a nonzero alpha
        // counts as wrong. JPEG decoders may round differently; for that file the type, size and
        // blit are what is checked.
        if (QByteArray(name).endsWith("bmp")) {
            int wrong = 0;
            for (int y = 0; y < 11; ++y)
                for (int x = 0; x < 37; ++x)
                    wrong += c.px(x, y) != (theirs->at(x, y) & 0xFFFFFF);
            EXPECT_EQ(wrong, 0);
        }
        DeleteObject(p.handle);
    }
}

TEST_F(ImageMagickFiles, PictureLoaderMakesIconsAndCursorsOfIconFiles)
{
    const QString ico = path(QStringLiteral("a.ico"));
    // The threshold makes each pixel's alpha either full or zero, which a one-bit AND mask can
    // hold without loss.
    ASSERT_TRUE(testing_support::runImageTool(QStringLiteral("convert"), {m_source, QStringLiteral("-resize"), QStringLiteral("32x32!"), QStringLiteral("-channel"), QStringLiteral("A"),
                                                                          QStringLiteral("-threshold"), QStringLiteral("50%"), QStringLiteral("+channel"), QStringLiteral("-colors"),
                                                                          QStringLiteral("16"), QStringLiteral("-type"), QStringLiteral("PaletteAlpha"), ico}));
    QByteArray file = readFile(ico);
    const auto theirs = testing_support::magickDecode(ico);
    ASSERT_TRUE(theirs);
    DecodedPicture p = decode(file);
    ASSERT_EQ(p.type, 3);
    // Drawn over green: the AND mask lets it through, the rest is the icon's.
    Canvas c(32, 32, 0x0000FF00);
    // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size, here 32 x 32, so
    // canvas and file pixels match one to one.
    ASSERT_TRUE(DrawIconEx(c.dc, 0, 0, p.handle, 0, 0, 0, 0, DI_NORMAL));
    int wrong = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint32_t t = theirs->at(x, y);
            // A pixel with alpha 0 has to show the canvas's green, 0x00FF00; one with alpha 255
            // has to show its own colour.
            wrong += (c.px(x, y) & 0xFFFFFF) != ((t >> 24) ? (t & 0xFFFFFF) : 0x00FF00u);
        }
    EXPECT_EQ(wrong, 0);
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(p.handle, &info));
    EXPECT_TRUE(info.fIcon);
    // GetIconInfo hands out new copies of both bitmaps, which the caller must delete apart from
    // the icon.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    DestroyIcon(p.handle);

    // As a cursor (type 2, hot spot 3, 4 in the directory).
    put16(file, 2, 2);
    // The first directory entry starts at byte 6. Its words at bytes 10 and 12 are planes and bit
    // count in an icon file, but the hot spot's x and y in a cursor file.
    put16(file, 10, 3);
    put16(file, 12, 4);
    p = decode(file);
    // A cursor is also type 3; only fIcon tells the two apart.
    ASSERT_EQ(p.type, 3);
    ASSERT_TRUE(GetIconInfo(p.handle, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 4u);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    DestroyIcon(p.handle);
}

TEST_F(ImageMagickFiles, PictureLoaderRefusesMetafilesAndOtherData)
{
    // Just enough of a header to be recognisable: record type 1, its size of 88 bytes and the
    // signature at byte 40.
    QByteArray emf(88, '\0');
    put32(emf, 0, 1);
    put32(emf, 4, 88);
    put32(emf, 40, 0x464D4520); // " EMF"
    // The text case begins with the bitmap signature "BM", so those two letters alone must not
    // make a bitmap.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"placeable metafile", QByteArray::fromHex("D7CDC69A0000000000000A000A00A0050000") + QByteArray(40, '\0')},
        {"enhanced metafile", emf},
        {"GIF", make(QStringLiteral("a.gif"), {})},
        {"PNG", readFile(m_source)},
        {"text", QByteArray("BM is not enough")},
        {"nothing", QByteArray()},
    };
    for (const auto& c : cases) {
        const DecodedPicture p = decode(c.bytes);
        EXPECT_EQ(p.type, 0) << c.name;
        EXPECT_EQ(p.handle, 0u) << c.name;
    }
    // A null pointer is refused even when the size claims 10 bytes.
    EXPECT_EQ(DecodePicture(nullptr, 10).handle, 0u);
}
