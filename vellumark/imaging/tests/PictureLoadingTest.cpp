/*
 * Loads pictures into c32bppDIB objects from byte arrays, files, the clipboard, drops and resource
 * files, saves some of them again, and checks pixels, return values and kept bytes. Stream and
 * file loads go through the readers registered in PictureCodecs, handles and picture objects
 * through its converters. That registry is shared between tests, so the fixture copies the readers
 * and converters before a test and puts them back after it. Some tests plug in recording readers
 * or tiny writers to watch the routing; others switch GDI+ on and decode real image data. A test
 * that replaces a writer must restore it itself.
 */
#include <array>
#include <cstring>
#include <optional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ImagingFixture.h"
#include "platform/forms/DataObject.h"
#include "platform/shell/Clipboard.h"
#include "platform/win/DropFiles.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "vellumark/imaging/PictureCodecs.h"
#include "vellumark/imaging/modParsers.h"

using namespace vellumark;
using namespace imaging_test;

namespace {

// A kind's enum value indexes the name table below and the saved slots in the fixture, so a new
// kind needs an entry here, a name at its position and a larger slot array.
constexpr PictureReaderKind kAllReaders[] = {PictureReaderKind::Png, PictureReaderKind::Gif, PictureReaderKind::Icon, PictureReaderKind::Bmp,
                                             PictureReaderKind::Tga};

const char* name(PictureReaderKind kind)
{
    static const char* const names[] = {"png", "gif", "icon", "bmp", "tga"};
    return names[static_cast<int>(kind)];
}

// A 3 x 2 GIF: red, lime, blue over white, black, yellow.
const QByteArray kGif = QByteArray::fromHex("474946383961030002" "00f20500000000ff000000ff00ffff000000ffffffff000000000000"
                                            "21f90400000000002c00000000030002000003041842059300" "3b");

// A 32-bit bitmap handle read into the target with its alpha, as the BMP
// reader's converter does; the tests plug it in where that reader is absent.
bool convertBitmap(plat::HBITMAP bitmap, c32bppDIB& target)
{
    // GetObject fills in the size and fails for a handle that is no bitmap, so the target is not
    // touched until the handle has proved readable.
    plat::BITMAP bm;
    if (!plat::GetObject(bitmap, &bm) || !target.InitializeDIB(bm.bmWidth, bm.bmHeight))
        return false;
    plat::BITMAPINFO info;
    // The positive height asks for the rows bottom-up, and 32 bits per pixel keeps the alpha byte
    // that is examined below.
    info.bmiHeader.biWidth = bm.bmWidth;
    info.bmiHeader.biHeight = bm.bmHeight;
    info.bmiHeader.biBitCount = 32;
    // The DIB has to be in its DC while GetDIBits runs, because that DC is the one passed in; the
    // next line takes it out again.
    plat::GetDIBits(target.LoadDIBinDC(true), bitmap, 0, unsigned(bm.bmHeight), target.BitsPointer(), &info, plat::DIB_RGB_COLORS);
    target.LoadDIBinDC(false);
    ENUM_ALPHA_TYPE kind;
    ENUM_IMAGE_FORMAT type = ENUM_IMAGE_FORMAT::ImageNone;
    // The alpha kind can be worked out only now that the pixels are in place. The check looks
    // through an overlay on the target's own bits, and its two results are then stored on the
    // target.
    modParsers::CheckAlphaChannel(modParsers::OverlayDIBBits(target), true, kind, type);
    target.Alpha(kind);
    target.ImageType(type);
    return true;
}

// Keeps registry changes inside one test. Tests can replace readers and converters freely, even if
// an assertion ends them early, because TearDown still runs.
class PictureLoading : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A kind without a reader gives a null pointer and leaves its slot empty, which TearDown
        // must be able to tell from a saved reader.
        for (PictureReaderKind kind : kAllReaders)
            if (const PictureReader* r = PictureCodecs::reader(kind))
                m_savedReaders[static_cast<size_t>(kind)] = *r;
        m_savedConverters = PictureCodecs::converters();
    }
    void TearDown() override
    {
        // An empty slot becomes an empty PictureReader, so a kind that had no reader before the
        // test has none after it, whatever the test plugged in.
        for (PictureReaderKind kind : kAllReaders)
            PictureCodecs::setReader(kind, m_savedReaders[static_cast<size_t>(kind)].value_or(PictureReader{}));
        PictureCodecs::setBitmapHandleConverter(m_savedConverters.bitmapHandle);
        PictureCodecs::setIconHandleConverter(m_savedConverters.iconHandle);
        PictureCodecs::setPictureObjectConverter(m_savedConverters.picture);
    }

    // Every reader records what it was given; `accepting` decodes bytes that
    // start with "ok" into a 2 x 1 picture.
    void recordReaders(std::optional<PictureReaderKind> accepting)
    {
        // The lambdas capture the fixture's address, so they must not stay registered once it is
        // gone; TearDown replaces them before that happens.
        for (PictureReaderKind kind : kAllReaders)
            PictureCodecs::setReader(kind, [this, kind, accepting](std::span<const uint8_t> bytes, c32bppDIB& target, const PictureLoadRequest& r) {
                // The call is noted before the decision, so readers that refuse show up too. The
                // bytes are copied into `seen`, which therefore stays valid after the span's
                // storage has gone.
                calls.push_back(name(kind));
                seen = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
                request = r;
                // With no accepting kind the comparison with the empty optional is true for every
                // kind, and all readers refuse.
                if (kind != accepting || !seen.startsWith("ok"))
                    return false;
                target.InitializeDIB(2, 1);
                target.ImageType(ENUM_IMAGE_FORMAT::ImageBitmap);
                target.Alpha(ENUM_ALPHA_TYPE::AlphaNone);
                return true;
            });
    }

    // `calls` grows until a test clears it, while `seen` and `request` hold only what the last
    // reader asked was given.
    QStringList calls;
    QByteArray seen;
    PictureLoadRequest request;
    QTemporaryDir dir;

private:
    // Indexed by the enum value of the kind; an empty optional means that no reader was registered
    // when the test began.
    std::array<std::optional<PictureReader>, 5> m_savedReaders;
    PictureConverters m_savedConverters;
};

} // namespace

TEST_F(PictureLoading, ReadersAreAskedInOrderWithExactlyTheCallersRange)
{
    recordReaders(PictureReaderKind::Bmp);
    c32bppDIB dib;
    const QByteArray array = "headerok-picture-bytes-trailer";
    // "header" is 6 bytes and "ok-picture-bytes" is 16, so offset 6 and length 16 cut out exactly
    // the part the reader accepts. One byte more or less at the front would lose the leading "ok"
    // and fail the load.
    ASSERT_TRUE(dib.LoadPicture_Stream(array, -3, 20, 6, 16, true, 48));
    // The BMP reader accepts, so the search ends there and "tga" is missing from the list.
    EXPECT_EQ(calls, (QStringList{"png", "gif", "icon", "bmp"}));
    EXPECT_EQ(seen, "ok-picture-bytes");
    EXPECT_EQ(request.iconWidth, 0) << "a negative size is 0";
    EXPECT_EQ(request.iconHeight, 20);
    EXPECT_EQ(request.iconBitDepth, 32) << "48 bits is taken as 32";
    QByteArray kept;
    ASSERT_TRUE(dib.GetOrginalFormat(kept));
    EXPECT_EQ(kept, "ok-picture-bytes") << "exactly the loaded range is kept";
    EXPECT_EQ(array, "headerok-picture-bytes-trailer");

    calls.clear();
    // Loading again from the kept bytes must not use them up: they can still be fetched
    // afterwards.
    ASSERT_TRUE(dib.LoadPicture_FromOrignalFormat());
    EXPECT_EQ(seen, "ok-picture-bytes");
    EXPECT_TRUE(dib.GetOrginalFormat(kept));

    // Nothing reads it: TGA is asked last, and the object is left empty.
    calls.clear();
    EXPECT_FALSE(dib.LoadPicture_Stream("not a picture"));
    EXPECT_EQ(calls, (QStringList{"png", "gif", "icon", "bmp", "tga"}));
    EXPECT_EQ(dib.Handle(), 0u);
    // The failed load has dropped the bytes kept from the earlier picture as well, so there is
    // nothing to load again.
    EXPECT_FALSE(dib.LoadPicture_FromOrignalFormat());
}

TEST_F(PictureLoading, RangesOutsideTheArrayAreRefusedAndKeepThePicture)
{
    recordReaders(PictureReaderKind::Png);
    c32bppDIB dib;
    const QByteArray array = "ok34567890";
    // Length 0 means everything from the offset on, here all 10 bytes.
    ASSERT_TRUE(dib.LoadPicture_Stream(array, 0, 0, -5, 0)) << "a negative offset starts at the first byte";
    EXPECT_EQ(seen, array);
    struct Case {
        int offset, length;
    };
    // The array has 10 bytes. Offset 10 leaves nothing to read, 5 + 6 and 0 + 11 end at byte 11,
    // and a negative length is not taken as "the rest". The last pair has a sum that does not fit
    // in 32 bits, so a plain int32 addition could not be relied on to catch it.
    for (Case c : {Case{10, 0}, Case{11, 1}, Case{5, 6}, Case{0, 11}, Case{2, -1}, Case{INT32_MAX, INT32_MAX}}) {
        calls.clear();
        EXPECT_FALSE(dib.LoadPicture_Stream(array, 0, 0, c.offset, c.length)) << c.offset << "+" << c.length;
        // The range is checked before any reader is asked. That is why the old picture survives
        // here, while data that all readers refuse empties the object.
        EXPECT_TRUE(calls.isEmpty());
        EXPECT_NE(dib.Handle(), 0u) << "a refusal keeps the previous picture";
    }
    EXPECT_FALSE(dib.LoadPicture_Stream(QByteArray()));
    // Short data goes to the readers: they decide by their headers.
    ASSERT_TRUE(dib.LoadPicture_Stream("ok"));
    EXPECT_FALSE(dib.GetOrginalFormat(seen)) << "kept only when asked";

    const QString file = dir.filePath(QStringLiteral("tiny.bin"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ok");
    // QFile buffers its writes, so the file is closed before it is read back by name.
    f.close();
    ASSERT_TRUE(dib.LoadPicture_File(file, 0, 0, true));
    QByteArray kept;
    ASSERT_TRUE(dib.GetOrginalFormat(kept));
    EXPECT_EQ(kept, "ok");
    // A file that cannot be opened behaves like a bad range: the load fails and the previous
    // picture stays.
    EXPECT_FALSE(dib.LoadPicture_File(dir.filePath(QStringLiteral("missing.png"))));
    EXPECT_NE(dib.Handle(), 0u);
}

// Routing through the GDI+ stand-in.
TEST_F(PictureLoading, GdiPlusLoadsWhatNoReaderTakesAndSavesPngAndJpeg)
{
    GdiPlusSwitch on(true);
    c32bppDIB dib;
    ASSERT_TRUE(dib.isGDIplusEnabled());

    // A PNG with alpha, 100 bytes into a larger array.
    QImage image(4, 3, QImage::Format_ARGB32);
    // Column 0 is fully clear, the corner (3, 2) is opaque with 51 * 5 = 255, and the rest lies
    // between. This mix of values is what makes the alpha complex rather than simple.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, qRgba(60 * x, 80 * y, 200, x == 0 ? 0 : 51 * (x + y)));
    const QByteArray png = encode(image, "png");
    // The padding on both sides is no image data, so the load works only if both the offset and
    // the length are respected.
    QByteArray array = QByteArray(100, 'x') + png + QByteArray(7, 'y');
    const QByteArray before = array;
    ASSERT_TRUE(dib.LoadPicture_Stream(array, 0, 0, 100, png.size(), true));
    EXPECT_EQ(array, before) << "the caller's bytes never change";
    EXPECT_EQ(dib.ImageType(), ENUM_IMAGE_FORMAT::ImagePNG);
    EXPECT_EQ(dib.Alpha(), ENUM_ALPHA_TYPE::AlphaComplex);
    // The DIB holds premultiplied colours, so the straight source is converted before comparing.
    // Pixel (1, 0) has red 60, blue 200 and alpha 51, and becomes red 12 and blue 40.
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(px(dib, x, y), premultiplied.pixel(x, y)) << x << "," << y;
    // Only GDI+ read it: the kept bytes are its PNG encoding of the picture.
    QByteArray kept;
    ASSERT_TRUE(dib.GetOrginalFormat(kept));
    EXPECT_TRUE(kept.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(kept).convertToFormat(QImage::Format_ARGB32_Premultiplied), premultiplied);

    // PNG into an array and a file, and back.
    QByteArray saved;
    ASSERT_TRUE(dib.SaveToStream_PNG(saved));
    EXPECT_TRUE(saved.endsWith(QByteArray::fromHex("49454e44ae426082"))) << "nothing after IEND";
    const QString pngFile = dir.filePath(QStringLiteral("round.png"));
    ASSERT_TRUE(dib.SaveToFile_PNG(pngFile));
    c32bppDIB back;
    ASSERT_TRUE(back.LoadPicture_File(pngFile));
    EXPECT_EQ(toImage(back), toImage(dib));

    // JPEG: the transparent picture is written over the fill colour.
    const QString jpgFile = dir.filePath(QStringLiteral("round.jpg"));
    ASSERT_TRUE(dib.SaveToFile_JPG(jpgFile, 100, plat::RGB(0, 255, 0)));
    ASSERT_TRUE(back.LoadPicture_File(jpgFile));
    // JPEG is the BMP reader's picture loader's before it is GDI+'s.
    EXPECT_EQ(back.ImageType(), ENUM_IMAGE_FORMAT::ImageBitmap);
    EXPECT_EQ(back.Alpha(), ENUM_ALPHA_TYPE::AlphaNone);
    // The value is laid out as alpha, red, green, blue from the high byte down. Shifting by 8
    // gives green, which may lie between 225 and 255; shifting by 16 gives red, which may reach
    // 30.
    const uint32_t corner = px(back, 0, 0); // transparent: the fill colour (JPEG blurs its colours a little)
    EXPECT_NEAR(int((corner >> 8) & 0xFF), 255, 30);
    EXPECT_NEAR(int((corner >> 16) & 0xFF), 0, 30);
    QByteArray jpg;
    ASSERT_TRUE(dib.SaveToStream_JPG(jpg, 10));
    EXPECT_TRUE(jpg.startsWith("\xFF\xD8"));

    // GIF loads; its saving has no GDI+ route, only the library's own writer.
    ASSERT_TRUE(back.LoadPicture_Stream(kGif));
    EXPECT_EQ(back.Width(), 3);
    // The arguments of bgra run blue, green, red, alpha, so this is the red first pixel of the
    // GIF, and the next line is its yellow last one.
    EXPECT_EQ(px(back, 0, 0), bgra(0, 0, 255, 255));
    EXPECT_EQ(px(back, 2, 1), bgra(0, 255, 255, 255));
    // Starts as true so that the false checked below must have been written by the save.
    bool palette = true;
    ASSERT_TRUE(back.SaveToStream_GIF(saved, palette));
    EXPECT_TRUE(saved.startsWith("GIF89a"));
    EXPECT_FALSE(palette) << "its own colours";
}

// GDI+ serves only formats the own readers are not for: what they refuse as
// broken stays refused, and TGA is theirs before GDI+ is asked.
TEST_F(PictureLoading, GdiPlusDoesNotUndoTheOwnReaders)
{
    GdiPlusSwitch on(true);
    QImage image(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgba(50 * x, 80 * y, 200, 255));
    // Pixels said to start past the end of the file; a directory of 200
    // icons in a file of one.
    QByteArray bmp = encode(image, "bmp");
    ASSERT_TRUE(bmp.startsWith("BM"));
    QByteArray ico = encode(image, "ico");
    ASSERT_EQ(ico.left(4), QByteArray("\0\0\1\0", 4));
    c32bppDIB dib;
    ASSERT_TRUE(dib.isGDIplusEnabled());
    // Both files must load while intact; otherwise the refusals further down would prove nothing
    // about the damage done to them.
    ASSERT_TRUE(dib.LoadPicture_Stream(bmp));
    ASSERT_TRUE(dib.LoadPicture_Stream(ico));
    const int32_t past = int32_t(bmp.size()) + 100;
    // Bytes 10 to 13 of a BMP hold the offset of its pixels, and byte 4 of an icon file is the low
    // byte of its image count. Only these fields change, so both files still have valid
    // signatures.
    bmp.replace(10, 4, QByteArray(reinterpret_cast<const char*>(&past), 4));
    ico[4] = char(200);
    EXPECT_FALSE(dib.LoadPicture_Stream(bmp));
    EXPECT_FALSE(dib.LoadPicture_Stream(ico));

    // A TGA with premultiplied alpha (said so in its extension area) and a
    // one-byte image ID reads as the pixels it was written from; the
    // stand-in's decoder would take it (it takes one without an ID for a
    // cursor and fails) and read its alpha as straight.
    auto picture = makeDib(6, 4, [](int x, int y) { return x == 0 ? 0u : bgra(uint32_t(10 * x), uint32_t(20 * y), 60, uint32_t(60 + 30 * x)); });
    picture->Alpha(ENUM_ALPHA_TYPE::AlphaComplex);
    QByteArray tga;
    ASSERT_TRUE(picture->SaveToStream_TGA(tga, false, false, true));
    // A TGA header is 18 bytes long and the image ID follows it directly. Byte 0 of the header
    // gives the length of the ID, so it is set to 1 to match the inserted byte.
    tga.insert(18, 'x');
    tga[0] = 1;
    uint32_t extension = 0;
    // The last 26 bytes of the file are the TGA footer, which starts with the file offset of the
    // extension area. The inserted byte moved that area by one, so the offset has to grow by one
    // or the alpha type would be read from the wrong place.
    std::memcpy(&extension, tga.constData() + tga.size() - 26, 4);
    ASSERT_GT(extension, 0u);
    ++extension;
    tga.replace(tga.size() - 26, 4, QByteArray(reinterpret_cast<const char*>(&extension), 4));
    ASSERT_TRUE(dib.LoadPicture_Stream(tga));
    EXPECT_EQ(dib.ImageType(), ENUM_IMAGE_FORMAT::ImageTGA);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(px(dib, x, y), px(*picture, x, y)) << x << "," << y;
}

TEST_F(PictureLoading, WithoutGdiPlusNothingReadsOrWritesUntilTheCodecsAreThere)
{
    // The PNG codecs are taken out here (the fixture puts the readers back).
    const PictureWriter* installed = PictureCodecs::writer(PictureWriterKind::Png);
    // The writer is copied before its slot is overwritten, so the restore at the end does not
    // depend on what the pointer refers to by then.
    const PictureWriter pngWriter = installed ? *installed : PictureWriter{};
    PictureCodecs::setReader(PictureReaderKind::Png, {});
    PictureCodecs::setWriter(PictureWriterKind::Png, {});
    c32bppDIB dib;
    EXPECT_FALSE(dib.LoadPicture_Stream(encode(QImage(2, 2, QImage::Format_RGB32), "png")));
    auto picture = makeDib(2, 2, [](int, int) { return bgra(1, 2, 3, 255); });
    // The text shows that a failed save leaves the caller's array as it was, instead of clearing
    // it first.
    QByteArray out = "untouched";
    EXPECT_FALSE(picture->SaveToStream_JPG(out));
    EXPECT_FALSE(picture->SaveToStream_PNG(out));
    EXPECT_EQ(out, "untouched");
    PictureCodecs::setWriter(PictureWriterKind::Png, pngWriter);
}

TEST_F(PictureLoading, FileSavesAreAtomic)
{
    auto picture = makeDib(2, 2, [](int, int) { return bgra(1, 2, 3, 255); });
    const QString target = dir.filePath(QStringLiteral("picture.bmp"));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old contents");
    f.close();
    auto readBack = [&] {
        QFile r(target);
        return r.open(QIODevice::ReadOnly) ? r.readAll() : QByteArray();
    };
    const PictureWriter* previous = PictureCodecs::writer(PictureWriterKind::Bmp);
    const PictureWriter saved = previous ? *previous : PictureWriter{};
    // Covers two failures with one writer: with keep32Bit set it reports success but leaves the
    // output empty, and without it it reports failure. Neither may touch the existing file.
    PictureCodecs::setWriter(PictureWriterKind::Bmp, [](const c32bppDIB&, PictureWriteOptions& o, QByteArray&) { return o.keep32Bit; });
    EXPECT_FALSE(picture->SaveToFile_Bitmap(target, true)) << "a writer that gives no bytes fails";
    EXPECT_FALSE(picture->SaveToFile_Bitmap(target, false));
    EXPECT_EQ(readBack(), "old contents");
    PictureCodecs::setWriter(PictureWriterKind::Bmp, [](const c32bppDIB& s, PictureWriteOptions& o, QByteArray& out) {
        // The picture is 2 wide, so a 32-bit save gives "BM2/32", which also shows that the flag
        // reaches the writer.
        out = "BM" + QByteArray::number(s.Width()) + (o.keep32Bit ? "/32" : "/24");
        return true;
    });
    EXPECT_TRUE(picture->SaveToFile_Bitmap(target, true));
    EXPECT_EQ(readBack(), "BM2/32");
    EXPECT_FALSE(picture->SaveToFile_Bitmap(QString()));
    EXPECT_FALSE(c32bppDIB().SaveToFile_Bitmap(target));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"picture.bmp"}) << "no temporary file is left";
    PictureCodecs::setWriter(PictureWriterKind::Bmp, saved);
}

TEST_F(PictureLoading, ClipboardAndPictureObjectsGoThroughTheConverters)
{
    if (!PictureCodecs::converters().bitmapHandle)
        PictureCodecs::setBitmapHandleConverter(convertBitmap);
    std::vector<plat::HICON> icons;
    // Stands in for a real icon conversion: it notes the handle and makes a 1 x 1 picture, so a
    // width of 3 later proves that the bitmap converter ran instead. `icons` is a local captured
    // by reference; TearDown removes this converter before another test can call it.
    PictureCodecs::setIconHandleConverter([&](plat::HICON icon, c32bppDIB& target) {
        icons.push_back(icon);
        return target.InitializeDIB(1, 1);
    });

    plat::Surface pixels(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            pixels.setPixel(x, y, bgra(10 * x, 20 * y, 30, 255));
    ASSERT_TRUE(plat::setClipboardPicture(pixels));
    c32bppDIB dib;
    ASSERT_TRUE(dib.LoadPicture_ClipBoard());
    ASSERT_EQ(dib.Width(), 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(px(dib, x, y), pixels.pixel(x, y));
    plat::setClipboardText(QStringLiteral("no picture"));
    EXPECT_FALSE(dib.LoadPicture_ClipBoard());

    auto bitmapPicture = plat::forms::StdPicture::fromSurface(pixels);
    ASSERT_TRUE(dib.LoadPicture_StdPicture(bitmapPicture));
    EXPECT_EQ(px(dib, 2, 1), pixels.pixel(2, 1));
    auto iconPicture = plat::forms::StdPicture::fromSurface(pixels, plat::forms::PictureType::Icon);
    ASSERT_TRUE(dib.LoadPicture_StdPicture(iconPicture));
    // Exactly one entry means that the bitmap loads above did not go through the icon converter.
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0], iconPicture->Handle());
    ASSERT_TRUE(dib.LoadPicture_ByHandle(iconPicture->Handle()));
    EXPECT_EQ(icons.size(), 2u);
    // No type is passed along with the handle, so the load has to find out for itself whether it
    // is a bitmap or an icon.
    ASSERT_TRUE(dib.LoadPicture_ByHandle(bitmapPicture->Handle()));
    EXPECT_EQ(dib.Width(), 3);
    EXPECT_NE(plat::GetObjectType(bitmapPicture->Handle()), 0) << "the handle stays the caller's";
    EXPECT_FALSE(dib.LoadPicture_StdPicture(plat::forms::StdPicture::empty()));
    EXPECT_FALSE(dib.LoadPicture_StdPicture(nullptr));
    EXPECT_FALSE(dib.LoadPicture_ByHandle(0));
    EXPECT_EQ(dib.Handle(), 0u);
}

TEST_F(PictureLoading, DroppedAndPastedFiles)
{
    GdiPlusSwitch on(true);
    QStringList files;
    // File number i is i pixels wide with red 10 * i, so width and colour tell which file was
    // loaded.
    for (int i = 1; i <= 2; ++i) {
        QImage image(i, 1, QImage::Format_RGB32);
        image.fill(qRgb(10 * i, 0, 0));
        files << dir.filePath(QStringLiteral("p%1.png").arg(i));
        ASSERT_TRUE(image.save(files.last()));
    }

    plat::testing::resetWindowLayer();
    std::shared_ptr<plat::forms::DataObject> data;
    plat::CreateWindowOptions options;
    options.className = QStringLiteral("DropTarget");
    options.style = plat::WS_VISIBLE | plat::WS_POPUP;
    options.width = options.height = 100;
    options.procedure = [&](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) -> plat::LRESULT {
        if (m == plat::WM_DROPFILES) {
            // The names must be read before DragFinish, which releases the drop handle carried in
            // the message's first parameter.
            data = plat::forms::DataObject::fromDrop(w);
            plat::DragFinish(w);
            return 0;
        }
        return plat::DefWindowProc(h, m, w, l);
    };
    const plat::HWND window = plat::CreateWindowEx(options);
    plat::DragAcceptFiles(window, true);
    ASSERT_TRUE(plat::DeliverFileDrop({10, 10}, files));
    // The drop arrives as a window message, so `data` is set only once the pending messages have
    // been dispatched.
    plat::DoEvents();
    ASSERT_TRUE(data);
    data->Files().Clear(); // a handler may have changed the list: the drop's names come back

    c32bppDIB dib;
    // File numbers start at 1: number 2 is the second file, while 0 and 3 are refused below.
    ASSERT_TRUE(dib.LoadPicture_DropedFiles(data.get(), 2));
    EXPECT_EQ(data->Files().Count(), 2);
    EXPECT_EQ(dib.Width(), 2);
    EXPECT_EQ(px(dib, 0, 0), bgra(0, 0, 20, 255));
    EXPECT_FALSE(dib.LoadPicture_DropedFiles(data.get(), 3));
    EXPECT_FALSE(dib.LoadPicture_DropedFiles(data.get(), 0));
    EXPECT_FALSE(dib.LoadPicture_DropedFiles(nullptr, 1));
    plat::forms::DataObject nothing;
    EXPECT_FALSE(dib.GetDroppedFileNames(&nothing));
    // The window procedure refers to the local `data`, so the window is destroyed before that goes
    // out of scope.
    plat::DestroyWindow(window);
    plat::testing::resetWindowLayer();

    ASSERT_TRUE(plat::setClipboardFiles(files));
    int32_t count = -1;
    // Unlike for dropped files, number 0 is accepted here and yields the file count. Starting at
    // -1 shows that the call wrote it.
    EXPECT_TRUE(dib.LoadPicture_PastedFiles(0, 0, 0, false, 32, count));
    EXPECT_EQ(count, 2);
    ASSERT_TRUE(dib.LoadPicture_PastedFiles(1, 0, 0, false, 32, count));
    EXPECT_EQ(dib.Width(), 1);
    EXPECT_FALSE(dib.LoadPicture_PastedFiles(3, 0, 0, false, 32, count));
    plat::clearClipboard();
    EXPECT_FALSE(dib.LoadPicture_PastedFiles(1, 0, 0, false, 32, count));
    EXPECT_EQ(count, 0);
}

TEST_F(PictureLoading, ResourcesAreFilesBesideTheLibrary)
{
    recordReaders(PictureReaderKind::Gif);
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("PICS")));
    QFile f(dir.filePath(QStringLiteral("PICS/101.gif")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("..ok-resource");
    f.close();
    c32bppDIB dib;
    // The number 101 names the file and "PICS" its folder; the extension is not passed in. The
    // final 2 is the byte offset that skips the two dots, so the data begins with "ok".
    ASSERT_TRUE(dib.LoadPicture_Resource(101, QStringLiteral("PICS"), dir.path(), 0, 0, 2));
    EXPECT_EQ(seen, "ok-resource");
    EXPECT_FALSE(dib.LoadPicture_Resource(102, QStringLiteral("PICS"), dir.path()));
    // This name would lead back to the same existing file, so the refusal comes from the path
    // inside the name and not from a missing file.
    EXPECT_FALSE(dib.LoadPicture_Resource(QStringLiteral("../PICS/101"), QStringLiteral("PICS"), dir.path()));
    EXPECT_FALSE(dib.LoadPicture_Resource(101, 7, dir.path()));
}
