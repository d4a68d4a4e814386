// The BMP reader and writer through the bitmap's load and save members,
// with the GDI+ stand-in off: files made by ImageMagick and cjpeg load with
// the pixels those tools read, and the files we write open in ImageMagick
// with equal pixels.
#include <QImage>

#include "ImagingFixture.h"
#include "platform/runtime/FastPaths.h"
#include "testing/MagickFixture.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/cBMPparser.h"

using namespace vellumark;
using namespace imaging_test;
using namespace testing_support;

namespace {


// Counts the pixels that differ after the tool's value has been mapped to what our bitmap should
// hold. Different sizes give -1, so a comparison with 0 fails and no pixel outside either picture
// is read.
int differences(const c32bppDIB& dib, const ToolImage& theirs, uint32_t (*expected)(uint32_t))
{
    if (dib.Width() != theirs.width || dib.Height() != theirs.height)
        return -1;
    int wrong = 0;
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x)
            wrong += px(dib, x, y) != expected(theirs.at(x, y));
    return wrong;
}

// For pictures without alpha: our bitmap must hold 255 there, whatever the tool left in that byte.
uint32_t opaque(uint32_t p) { return p | 0xFF000000u; }

// A BMP of a 40-byte header and the given colour table and rows.
QByteArray bmp(int width, int height, int bits, uint32_t compression, const QByteArray& table, const QByteArray& rows)
{
    // 54 bytes are the 14 of the file header and the 40 of the info header. A positive height
    // means that the rows are given bottom row first, already padded to four bytes. Fields not set
    // here stay 0.
    QByteArray b(54, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, uint32_t(54 + table.size() + rows.size()));
    // The rows start right after the table, so a longer table moves them further back.
    put32(b, 10, uint32_t(54 + table.size()));
    put32(b, 14, 40);
    put32(b, 18, uint32_t(width));
    put32(b, 22, uint32_t(height));
    put16(b, 26, 1);
    put16(b, 28, uint16_t(bits));
    put32(b, 30, compression);
    put32(b, 34, uint32_t(rows.size()));
    // Counts four bytes to an entry. A table handed in only as filler is declared as colours too.
    put32(b, 46, uint32_t(table.size() / 4));
    return b + table + rows;
}

// Copies each value as it lies in memory. On a little-endian machine that is blue, green, red,
// alpha, the order a 32-bit BMP has.
QByteArray pixels32(std::initializer_list<uint32_t> px)
{
    QByteArray b;
    for (uint32_t p : px)
        b.append(reinterpret_cast<const char*>(&p), 4);
    return b;
}

// The file with its rows stored top row first.
QByteArray topDown(QByteArray file)
{
    // Expects an uncompressed file with a positive height, since each row must have the same
    // length.
    const int offset = int(get32(file, 10)), width = int(get32(file, 18)), height = int(get32(file, 22));
    const int row = plat::dibRowBytes(width, get16(file, 28));
    // Rows are read from the untouched file and written to the copy. In place, the second half
    // would copy rows that had already been overwritten.
    QByteArray flipped = file;
    for (int y = 0; y < height; ++y)
        std::memcpy(flipped.data() + offset + y * row, file.constData() + offset + (height - 1 - y) * row, size_t(row));
    // A negative height is how a BMP says that its top row comes first.
    put32(flipped, 22, uint32_t(-height));
    return flipped;
}

// A file with a 124-byte (V5) header rewritten with the 108-byte V4 one.
QByteArray asV4(QByteArray file)
{
    // Another header gives an empty array, so the test stops instead of repeating a case without
    // notice.
    if (get32(file, 14) != 124)
        return {};
    // The V4 header is the first 108 bytes of the V5 one, so its last 16 bytes are cut. The file
    // size and the offset of the rows must shrink with it, or a reader would start 16 bytes too
    // late.
    file.remove(14 + 108, 16);
    put32(file, 2, uint32_t(file.size()));
    put32(file, 10, get32(file, 10) - 16);
    put32(file, 14, 108);
    return file;
}

} // namespace

using BmpFiles = ImageMagickFiles;

TEST_F(BmpFiles, EveryDepthAndCompressionLoadsWithThePixelsImageMagickReads)
{
    const QStringList noAlpha{QStringLiteral("-alpha"), QStringLiteral("off")};
    const QStringList palette8 = noAlpha + QStringList{QStringLiteral("-colors"), QStringLiteral("200"), QStringLiteral("-type"), QStringLiteral("Palette")};
    const QStringList alpha32{QStringLiteral("-define"), QStringLiteral("bmp3:alpha=true")};
    // This prefix has ImageMagick write the old 40-byte header; plain BMP: allows the later
    // headers with their alpha mask.
    const QString v3 = QStringLiteral("BMP3:");
    enum class Shape { AsMade, TopDown, V4 };
    // The expected type also decides how pixels are compared: the ARGB type stands for a file with
    // straight alpha, the other for an opaque one.
    const struct {
        const char* name;
        QStringList options;
        QString format;
        Shape shape;
        ENUM_IMAGE_FORMAT type;
    } cases[] = {
        {"1", noAlpha + QStringList{QStringLiteral("-monochrome")}, v3, Shape::AsMade, ENUM_IMAGE_FORMAT::ImageBitmap},
        {"4", noAlpha + QStringList{QStringLiteral("-colors"), QStringLiteral("16"), QStringLiteral("-type"), QStringLiteral("Palette"), QStringLiteral("-compress"), QStringLiteral("None")}, v3, Shape::AsMade, ENUM_IMAGE_FORMAT::ImageBitmap},
        {"8", palette8 + QStringList{QStringLiteral("-compress"), QStringLiteral("None")}, v3, Shape::AsMade, ENUM_IMAGE_FORMAT::ImageBitmap},
        {"rle8", palette8 + QStringList{QStringLiteral("-compress"), QStringLiteral("RLE")}, v3, Shape::AsMade, ENUM_IMAGE_FORMAT::ImageBitmap},
        {"16", noAlpha + QStringList{QStringLiteral("-define"), QStringLiteral("bmp:subtype=RGB565")}, QStringLiteral("BMP:"), Shape::AsMade, ENUM_IMAGE_FORMAT::ImageBitmap},
        {"24", noAlpha + QStringList{QStringLiteral("-type"), QStringLiteral("TrueColor")}, v3, Shape::AsMade, ENUM_IMAGE_FORMAT::ImageBitmap},
        {"24 top-down", noAlpha + QStringList{QStringLiteral("-type"), QStringLiteral("TrueColor")}, v3, Shape::TopDown, ENUM_IMAGE_FORMAT::ImageBitmap},
        // Straight alpha in the file: premultiplied on loading.
        {"32", alpha32, v3, Shape::AsMade, ENUM_IMAGE_FORMAT::ImageBitmapARGB},
        {"32 top-down", alpha32, v3, Shape::TopDown, ENUM_IMAGE_FORMAT::ImageBitmapARGB},
        // Bit fields with an alpha mask (V5 and V4 headers) keep their alpha too.
        {"32 fields", {}, QStringLiteral("BMP:"), Shape::AsMade, ENUM_IMAGE_FORMAT::ImageBitmapARGB},
        {"32 fields V4", {}, QStringLiteral("BMP:"), Shape::V4, ENUM_IMAGE_FORMAT::ImageBitmapARGB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral(".bmp");
        QByteArray file = make(name, c.options, c.format);
        // Nothing beyond the headers would mean that the tool failed; the reshaping below needs a
        // real file.
        ASSERT_GT(file.size(), 54);
        if (c.shape == Shape::TopDown)
            file = topDown(file);
        else if (c.shape == Shape::V4)
            file = asV4(file);
        // Decoded after the reshaping, so that ImageMagick and our reader judge the very same
        // bytes.
        const auto theirs = magickDecode(save(name, file));
        ASSERT_TRUE(theirs);
        c32bppDIB dib;
        ASSERT_TRUE(dib.LoadPicture_Stream(file));
        EXPECT_EQ(dib.ImageType(), c.type);
        const bool alpha = c.type == ENUM_IMAGE_FORMAT::ImageBitmapARGB;
        EXPECT_EQ(dib.Alpha(), alpha ? ENUM_ALPHA_TYPE::AlphaComplex : ENUM_ALPHA_TYPE::AlphaNone);
        // ImageMagick returns straight colours, so for files with alpha they are premultiplied
        // before the comparison; for the rest only the alpha byte is forced to 255.
        EXPECT_EQ(differences(dib, *theirs, alpha ? premultipliedPixel : opaque), 0);
    }

    // RLE4 (ImageMagick writes none): a run of 1, 2 below a literal 3, 4, 3, 4.
    QByteArray table(64, '\0');
    // The third byte of an entry is red, so index 1 becomes red 16, index 2 red 32, and so on up
    // to 240.
    for (int i = 0; i < 16; ++i)
        table[4 * i + 2] = char(i * 16); // red ramp
    c32bppDIB rle4;
    // 04 12 is a run of four pixels alternating 1 and 2, and 00 00 ends that row. 00 04 starts
    // four literal pixels, packed as 34 34, and 00 01 ends the picture. Rows come bottom first, so
    // the run is at y = 1 and the literals at y = 0.
    ASSERT_TRUE(rle4.LoadPicture_Stream(bmp(4, 2, 4, plat::BI_RLE4, table, QByteArray::fromHex("0412" "0000" "00043434" "0001"))));
    EXPECT_EQ(px(rle4, 0, 1), bgra(0, 0, 16, 255));
    EXPECT_EQ(px(rle4, 1, 1), bgra(0, 0, 32, 255));
    EXPECT_EQ(px(rle4, 0, 0), bgra(0, 0, 48, 255));
    EXPECT_EQ(px(rle4, 3, 0), bgra(0, 0, 64, 255));
}

TEST_F(BmpFiles, CjpegFilesLoadAsDjpegDecodesThem)
{
    // Baseline, progressive and single-channel files are different decoding paths and are each
    // compared with djpeg.
    for (const QStringList& options : {QStringList{}, QStringList{QStringLiteral("-progressive")}, QStringList{QStringLiteral("-grayscale")}}) {
        SCOPED_TRACE(options.join(QLatin1Char(' ')).toStdString());
        const QByteArray file = cjpeg(QStringLiteral("a.jpg"), options);
        ASSERT_FALSE(file.isEmpty()) << "cjpeg is needed (scripts/install-deps installs it)";
        const auto theirs = djpegDecode(path(QStringLiteral("a.jpg")));
        ASSERT_TRUE(theirs);
        c32bppDIB dib;
        ASSERT_TRUE(dib.LoadPicture_Stream(file));
        // A JPEG read this way comes out with the plain bitmap type.
        EXPECT_EQ(dib.ImageType(), ENUM_IMAGE_FORMAT::ImageBitmap);
        EXPECT_EQ(dib.Alpha(), ENUM_ALPHA_TYPE::AlphaNone);
        // No tolerance is allowed: one pixel off by a single level fails the test.
        EXPECT_EQ(differences(dib, *theirs, opaque), 0);
    }
}

// 24-bit files of plain rows load straight into the bitmap: the same
// pixels, alpha kind and image type as through the picture loader, for every
// row padding, both row orders, rows stored past the offset, and files that
// either way refuse (rows missing) or take the loader (another header).
TEST(BmpParser, PlainRgb24LoadsAsThroughThePictureLoader)
{
    // A fixed start makes the bytes the same on each run, and the shared seed gives each file
    // different ones. The top byte is taken because the low bits of such a generator repeat after
    // a few steps.
    uint32_t seed = 17;
    auto randomRows = [&](int width, int height) {
        // The padding is random as well, so a loader that took padding for pixels would show a
        // difference.
        QByteArray rows(plat::dibRowBytes(width, 24) * height, Qt::Uninitialized);
        for (char& c : rows) {
            seed = seed * 1664525u + 1013904223u;
            c = char(seed >> 24);
        }
        return rows;
    };
    std::vector<std::pair<std::string, QByteArray>> files;
    // Widths 1 to 4 already give paddings of 1, 2, 3 and 0 bytes; the rest repeat them with longer
    // rows.
    for (int width = 1; width <= 9; ++width)
        for (int height : {1, 2, 7}) {
            const QByteArray file = bmp(width, height, 24, plat::BI_RGB, {}, randomRows(width, height));
            files.emplace_back(std::to_string(width) + " x " + std::to_string(height), file);
            files.emplace_back(std::to_string(width) + " x " + std::to_string(height) + " top-down", topDown(file));
        }
    // The table serves as a gap of 12 bytes, which puts the rows at offset 66 instead of 54. A
    // loader that ignored the offset would read 7F bytes as pixels.
    QByteArray shifted = bmp(5, 3, 24, plat::BI_RGB, QByteArray(12, '\x7F'), randomRows(5, 3));
    files.emplace_back("rows after a gap", shifted);
    QByteArray atZero = bmp(5, 3, 24, plat::BI_RGB, {}, randomRows(5, 3));
    put32(atZero, 10, 0);
    files.emplace_back("offset 0", atZero);
    // Rows here take 16 bytes, so cutting four leaves one row incomplete.
    files.emplace_back("rows missing", bmp(5, 3, 24, plat::BI_RGB, {}, randomRows(5, 3)).chopped(4));
    QByteArray core = bmp(5, 3, 24, plat::BI_RGB, {}, randomRows(5, 3));
    // Only the size field changes; the bytes behind it are still those of the 40-byte header. What
    // the loader makes of them does not matter here, only that both ways agree.
    put32(core, 14, 52); // a longer header: the loader's
    files.emplace_back("52-byte header", core);

    for (const auto& [name, file] : files) {
        SCOPED_TRACE(name);
        c32bppDIB fast, plain;
        plat::setFastPaths(true);
        const bool fastLoaded = fast.LoadPicture_Stream(file);
        plat::setFastPaths(false);
        const bool plainLoaded = plain.LoadPicture_Stream(file);
        // The switch is global, so it goes back on before the first assertion that could leave the
        // test.
        plat::setFastPaths(true);
        ASSERT_EQ(fastLoaded, plainLoaded);
        // Refusing a file both ways counts as agreement, and then there are no pixels to compare.
        if (!plainLoaded)
            continue;
        ASSERT_EQ(fast.Width(), plain.Width());
        ASSERT_EQ(fast.Height(), plain.Height());
        EXPECT_EQ(fast.Alpha(), plain.Alpha());
        EXPECT_EQ(fast.ImageType(), plain.ImageType());
        // Compares the whole pixel memory at once, so row order and alpha bytes count as well as
        // the colours.
        const size_t bytes = size_t(plain.scanWidth()) * size_t(plain.Height());
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(fast.BitsPointer()), qsizetype(bytes)),
                  QByteArray(reinterpret_cast<const char*>(plain.BitsPointer()), qsizetype(bytes)));
    }
}

TEST(BmpParser, ThirtyTwoBitRowsLoadDirectly)
{
    // 200 is above its alpha of 128, which premultiplied colour can never be, so these rows must
    // be straight. Loaded, they become 200 * 128 / 255 = 100, then 50 and 25, and the pixel with
    // alpha 0 becomes 0.
    const QByteArray straight = bmp(2, 1, 32, plat::BI_RGB, {}, pixels32({bgra(200, 100, 50, 128), bgra(9, 9, 9, 0)}));
    // No channel is above its alpha, so the rows can pass as premultiplied and must arrive
    // unchanged.
    const QByteArray premultipliedRows = bmp(2, 1, 32, plat::BI_RGB, {}, pixels32({bgra(100, 50, 25, 128), bgra(0, 0, 0, 0)}));
    // If alpha is 0 throughout, the byte is taken as unused; otherwise the whole picture would be
    // invisible.
    const QByteArray noAlpha = bmp(2, 1, 32, plat::BI_RGB, {}, pixels32({bgra(1, 2, 3, 0), bgra(4, 5, 6, 0)}));
    struct Case {
        const char* name;
        QByteArray file;
        ENUM_IMAGE_FORMAT type;
        ENUM_ALPHA_TYPE alpha;
        uint32_t left, right;
    };
    const Case cases[] = {
        {"straight", straight, ENUM_IMAGE_FORMAT::ImageBitmapARGB, ENUM_ALPHA_TYPE::AlphaComplex, bgra(100, 50, 25, 128), 0},
        {"premultiplied", premultipliedRows, ENUM_IMAGE_FORMAT::ImageBitmapPARGB, ENUM_ALPHA_TYPE::AlphaComplex, bgra(100, 50, 25, 128), 0},
        {"alpha all 0: opaque", noAlpha, ENUM_IMAGE_FORMAT::ImageBitmap, ENUM_ALPHA_TYPE::AlphaNone, bgra(1, 2, 3, 255), bgra(4, 5, 6, 255)},
    };
    for (const Case& c : cases) {
        c32bppDIB dib;
        ASSERT_TRUE(dib.LoadPicture_Stream(c.file)) << c.name;
        EXPECT_EQ(dib.ImageType(), c.type) << c.name;
        EXPECT_EQ(dib.Alpha(), c.alpha) << c.name;
        EXPECT_EQ(px(dib, 0, 0), c.left) << c.name;
        EXPECT_EQ(px(dib, 1, 0), c.right) << c.name;
    }

    // Inside a larger array, through the reader itself: the same picture,
    // and the caller's bytes as they were.
    const QByteArray array = QByteArray(9, 'x') + straight + QByteArray(5, 'y');
    // The picture starts at byte 9, so its rows begin 63 bytes into the array, which is no
    // multiple of four. The reader must also stay clear of the filler on both sides.
    c32bppDIB dib;
    const auto bytes = bytesOf(array);
    ASSERT_TRUE(cBMPparser().LoadStream(bytes, dib, 9, int32_t(straight.size())));
    EXPECT_EQ(px(dib, 0, 0), bgra(100, 50, 25, 128));
    // The length is that of the whole array, so counted from 9 it ends nine bytes past the last
    // one.
    EXPECT_FALSE(cBMPparser().LoadStream(bytes, dib, 9, int32_t(array.size()))) << "a range beyond the array";

    // Refused: no width, no height, rows cut short (the picture loader
    // refuses them too), more pixels than any picture may have.
    QByteArray wide = straight;
    // 2^20 by 2^10 is 2^30 pixels, or 2^32 bytes at 32 bits, a size that would wrap to 0 in 32-bit
    // arithmetic.
    put32(wide, 18, 1u << 20);
    put32(wide, 22, 1u << 10);
    for (const QByteArray& bad : {[&] { QByteArray b = straight; put32(b, 18, 0); return b; }(),
                                  [&] { QByteArray b = straight; put32(b, 22, 0); return b; }(), straight.chopped(1), wide}) {
        c32bppDIB none;
        EXPECT_FALSE(none.LoadPicture_Stream(bad));
        // A refused file must leave no bitmap behind.
        EXPECT_EQ(none.Handle(), 0u);
    }
}

TEST_F(BmpFiles, FilesWeWriteOpenInImageMagickWithEqualPixels)
{
    // Opaque: 24 bits, the colours as they are.
    auto picture = makeDib(5, 3, [](int x, int y) { return bgra(uint32_t(40 * x), uint32_t(80 * y), 200, 255); });
    const QString opaqueFile = path(QStringLiteral("opaque.bmp"));
    ASSERT_TRUE(picture->SaveToFile_Bitmap(opaqueFile));
    QByteArray bytes = readFile(opaqueFile);
    // Five pixels of three bytes make 15, padded to 16 for each of the three rows.
    EXPECT_EQ(bytes.size(), 54 + 16 * 3);
    EXPECT_EQ(get16(bytes, 28), 24);
    QByteArray stream;
    ASSERT_TRUE(picture->SaveToStream_Bitmap(stream));
    EXPECT_EQ(stream, bytes) << "the array holds what the file holds";
    QImage expected(5, 3, QImage::Format_RGB32);
    // The reference is drawn from our own pixels and saved as PNG, which loses nothing, so a
    // difference can only come from the BMP.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            expected.setPixel(x, y, px(*picture, x, y));
    const QString expectedFile = path(QStringLiteral("opaque.png"));
    ASSERT_TRUE(expected.save(expectedFile));
    EXPECT_EQ(magickDifferentPixels(opaqueFile, expectedFile), 0L);

    // With alpha, not kept: flattened over the fill colour, 24 bits.
    auto alpha = makeDib(5, 3, [](int x, int y) {
        // Alpha runs from 0 to 240 across the row. Each colour is a share of its alpha and never
        // above it, so the picture is validly premultiplied.
        const uint32_t a = uint32_t(60 * x);
        return bgra(a * 100 / 255, a * uint32_t(50 + 60 * y) / 255, a, a);
    });
    const plat::COLORREF fill = plat::RGB(10, 250, 30);
    const QString flatFile = path(QStringLiteral("flat.bmp"));
    ASSERT_TRUE(alpha->SaveToFile_Bitmap(flatFile, false, fill));
    EXPECT_EQ(get16(readFile(flatFile), 28), 24);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // The stored colour already carries its alpha, so only the fill is weighted, by k =
            // 255 - a. At x = 1, a is 60 and k is 195: the fill's red gives 10 * 195 / 255 = 7,
            // plus 60 makes 67.
            const uint32_t p = px(*alpha, x, y), a = p >> 24, k = 255 - a;
            // The fill has red in its low byte and a pixel has blue there, so it is converted
            // before channels are paired.
            const uint32_t fillPixel = plat::colorToPixel(fill);
            uint32_t out = 0xFF000000u;
            // A sum cannot pass 255, since the fill part is at most k and the pixel part at most
            // a. No carry reaches the next channel.
            for (int c = 0; c < 24; c += 8)
                out |= ((((fillPixel >> c) & 0xFF) * k) / 255 + ((p >> c) & 0xFF)) << c;
            expected.setPixel(x, y, out);
        }
    ASSERT_TRUE(expected.save(expectedFile));
    EXPECT_EQ(magickDifferentPixels(flatFile, expectedFile), 0L);

    // Kept 32 bits: the premultiplied memory after offset 54, which
    // ImageMagick reads as it stands and we read back equal.
    ASSERT_TRUE(alpha->SaveToStream_Bitmap(stream, true));
    EXPECT_EQ(get16(stream, 28), 32);
    // The rows must be a plain copy of the memory, in the same order and not turned back into
    // straight colours.
    EXPECT_EQ(stream.mid(54), QByteArray(reinterpret_cast<const char*>(alpha->BitsPointer()), alpha->scanWidth() * alpha->Height()));
    const auto theirs = magickDecode(save(QStringLiteral("kept.bmp"), stream));
    ASSERT_TRUE(theirs);
    // The pixels are compared without any conversion, because ImageMagick takes the premultiplied
    // values at face value.
    EXPECT_EQ(differences(*alpha, *theirs, [](uint32_t p) { return p; }), 0);
    c32bppDIB back;
    ASSERT_TRUE(back.LoadPicture_Stream(stream));
    // The file comes back as the premultiplied type. Taken as straight, it would be multiplied by
    // alpha a second time and turn darker.
    EXPECT_EQ(back.ImageType(), ENUM_IMAGE_FORMAT::ImageBitmapPARGB);
    EXPECT_EQ(toImage(back), toImage(*alpha));

    // All transparent: nothing counts as alpha, so it is written and read opaque.
    auto clear = makeDib(2, 2, [](int, int) { return 0u; });
    ASSERT_TRUE(clear->SaveToStream_Bitmap(stream, true));
    // 32 bits were asked for, but 24 are written because the picture has no alpha above 0.
    EXPECT_EQ(get16(stream, 28), 24);
    ASSERT_TRUE(back.LoadPicture_Stream(stream));
    EXPECT_EQ(back.Alpha(), ENUM_ALPHA_TYPE::AlphaNone);
    EXPECT_EQ(px(back, 1, 1), bgra(0, 0, 0, 255));
}

TEST(BmpParser, BitmapHandlesAndPicturesConvert)
{
    // A 32-bit section with straight alpha: its memory, premultiplied.
    plat::BITMAPINFO info;
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const plat::HBITMAP section = plat::CreateDIBSection(0, &info, plat::DIB_RGB_COLORS, &bits);
    ASSERT_NE(section, 0u);
    // Written straight into the section's memory, which stays valid until the section is deleted
    // below.
    static_cast<uint32_t*>(bits)[0] = bgra(200, 100, 50, 128);
    static_cast<uint32_t*>(bits)[1] = bgra(1, 2, 3, 255);
    c32bppDIB dib;
    ASSERT_TRUE(dib.LoadPicture_ByHandle(section));
    EXPECT_EQ(dib.ImageType(), ENUM_IMAGE_FORMAT::ImageBitmapARGB);
    EXPECT_EQ(px(dib, 0, 0), bgra(100, 50, 25, 128));
    // Deleted only after the checks, so they hold whether or not the bitmap still refers to the
    // section.
    plat::DeleteObject(section);

    // A 1-bit device bitmap is copied by GDI: opaque.
    const uint8_t rows[4] = {0x40, 0, 0, 0}; // second pixel of the top row set
    const plat::HBITMAP mono = plat::CreateBitmap(2, 2, 1, 1, rows);
    // The same object is loaded again, so the new picture must replace the old one along with its
    // type.
    ASSERT_TRUE(dib.LoadPicture_ByHandle(mono));
    EXPECT_EQ(dib.ImageType(), ENUM_IMAGE_FORMAT::ImageBitmap);
    // A clear bit becomes black and a set bit white, both with alpha 255.
    EXPECT_EQ(px(dib, 0, 0), bgra(0, 0, 0, 255));
    EXPECT_EQ(px(dib, 1, 0), bgra(255, 255, 255, 255));
    plat::DeleteObject(mono);

    // A bitmap picture object: its pixels, opaque.
    auto picture = plat::forms::StdPicture::fromSurface(plat::Surface(3, 2, bgra(7, 8, 9, 0)));
    ASSERT_TRUE(dib.LoadPicture_StdPicture(picture));
    EXPECT_EQ(dib.Width(), 3);
    // The far corner, last column and last row, would be wrong if the size or the row order were.
    EXPECT_EQ(px(dib, 2, 1), bgra(7, 8, 9, 255));
}

TEST_F(BmpFiles, WithGdiPlusOnBmpAndJpegStillGoThroughTheBmpReader)
{
    GdiPlusSwitch on(true);
    const QByteArray file = make(QStringLiteral("a.bmp"), {QStringLiteral("-alpha"), QStringLiteral("off"), QStringLiteral("-colors"), QStringLiteral("50"),
                                                           QStringLiteral("-compress"), QStringLiteral("RLE")}, QStringLiteral("BMP3:"));
    const QByteArray jpeg = cjpeg(QStringLiteral("a.jpg"), {});
    for (const QByteArray& bytes : {file, jpeg}) {
        c32bppDIB dib;
        // Makes sure that GDI+ is really available; without it the type check below would prove
        // nothing about which reader was chosen.
        ASSERT_TRUE(dib.isGDIplusEnabled());
        ASSERT_TRUE(dib.LoadPicture_Stream(bytes));
        // The type tells which way a file went: pictures that GDI+ reads carry the PNG type.
        EXPECT_EQ(dib.ImageType(), ENUM_IMAGE_FORMAT::ImageBitmap) << "not GDI+'s PNG kind";
        EXPECT_EQ(dib.Width(), 37);
    }
    // A CMYK JPEG, which the picture loader does not read, is GDI+'s.
    const QByteArray cmyk = make(QStringLiteral("cmyk.jpg"), {QStringLiteral("-colorspace"), QStringLiteral("CMYK")});
    c32bppDIB dib;
    ASSERT_TRUE(dib.LoadPicture_Stream(cmyk));
    EXPECT_EQ(dib.ImageType(), ENUM_IMAGE_FORMAT::ImagePNG) << "GDI+'s kind";
    EXPECT_EQ(dib.Width(), 37);
}
