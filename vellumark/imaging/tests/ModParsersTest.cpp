/*
 * Checks the low-level helpers beneath the bitmap class: looking up library exports, the zlib
 * binding, alpha classification, flattening, palette search, row arithmetic and file handles. The
 * helpers are called directly on small hand-made inputs, and results are compared with values that
 * can be worked out by hand. The zlib test changes process-wide switches, so it has to set them
 * back before it ends.
 */
#include "vellumark/imaging/ZlibBinding.h"
#include "vellumark/imaging/modParsers.h"

#include <gtest/gtest.h>

using vellumark::ZlibBinding;
using vellumark::modParsers::IsDLLFunctionAvailable;

// Loads real libraries by name, so it needs libz.so.1 on the machine. An empty library or function
// name has to give false, just as an unknown one does.
TEST(IsDLLFunctionAvailable, NeedsBothTheLibraryAndTheExport)
{
    EXPECT_TRUE(IsDLLFunctionAvailable(QStringLiteral("libz.so.1"), QStringLiteral("crc32")));
    EXPECT_FALSE(IsDLLFunctionAvailable(QStringLiteral("libz.so.1"), QStringLiteral("no_such_export")));
    EXPECT_FALSE(IsDLLFunctionAvailable(QStringLiteral("libnosuchlibrary.so.9"), QStringLiteral("crc32")));
    EXPECT_FALSE(IsDLLFunctionAvailable(QString(), QStringLiteral("crc32")));
    EXPECT_FALSE(IsDLLFunctionAvailable(QStringLiteral("libz.so.1"), QString()));
}

TEST(ZlibBinding, CompressesAndChecksumsAndCanBeSwitchedOff)
{
    const ZlibBinding* zlib = ZlibBinding::get();
    ASSERT_NE(zlib, nullptr);
    const QByteArray text = QByteArray("abc").repeated(1000);
    // 0x352441C2 is the standard CRC-32 of "abc", which proves that the resolved function is the
    // real one and takes 0 as its starting value.
    EXPECT_EQ(zlib->crc32(0, reinterpret_cast<const unsigned char*>("abc"), 3), 0x352441C2ul);

    QByteArray packed(int(text.size()) + 64, '\0');
    // Goes in as the room in the buffer and comes back as the bytes written, so it must be set
    // before the call. The 3000 repeating input bytes shrink to under 100.
    unsigned long packedSize = packed.size();
    ASSERT_EQ(zlib->compress2(reinterpret_cast<unsigned char*>(packed.data()), &packedSize,
                              reinterpret_cast<const unsigned char*>(text.constData()), text.size(), 9),
              0);
    EXPECT_LT(packedSize, 100ul);
    QByteArray back(text.size(), '\0');
    unsigned long backSize = back.size();
    ASSERT_EQ(zlib->uncompress(reinterpret_cast<unsigned char*>(back.data()), &backSize,
                               reinterpret_cast<const unsigned char*>(packed.constData()), packedSize),
              0);
    EXPECT_EQ(back, text);

    // Both switches act although the library was already in use above, so the answer is not fixed
    // by the first call. Each is undone at once because later tests share the process.
    ZlibBinding::setAbsentForTests(true);
    EXPECT_EQ(ZlibBinding::get(), nullptr);
    ZlibBinding::setAbsentForTests(false);
    qputenv("VIDLARK_ZLIB", "off");
    EXPECT_FALSE(ZlibBinding::available());
    qunsetenv("VIDLARK_ZLIB");
    EXPECT_TRUE(ZlibBinding::available());
}

#include <QFile>
#include <QTemporaryDir>

#include "ImagingFixture.h"

using namespace vellumark;
using namespace vellumark::modParsers;
using imaging_test::bgra;

// Each case gives the pixels before and after, the type passed in, and the type and alpha kind
// that must come out.
TEST(CheckAlphaChannel, DecidesAlphaAndPremultiplication)
{
    struct Case {
        std::vector<uint32_t> pixels;
        bool premultiply;
        ENUM_IMAGE_FORMAT typeIn;
        ENUM_IMAGE_FORMAT type;
        ENUM_ALPHA_TYPE kind;
        std::vector<uint32_t> after;
    };
    // A colour above its alpha proves straight alpha: blue 5 at alpha 0 does so in the second
    // case. In the first, 10, 20 and 30 all fit under 40, so the pixels count as premultiplied
    // already. Premultiplying truncates: 200 * 128 / 255 gives 100. When all alphas are 0 but
    // colours are present, the picture counts as opaque and its alphas are raised to 255.
    const Case cases[] = {
        {{bgra(0, 0, 0, 0), bgra(10, 20, 30, 40)}, true, ENUM_IMAGE_FORMAT::ImageNone, ENUM_IMAGE_FORMAT::ImageBitmapPARGB,
         ENUM_ALPHA_TYPE::AlphaComplex, {bgra(0, 0, 0, 0), bgra(10, 20, 30, 40)}},
        {{bgra(5, 0, 0, 0), bgra(10, 20, 30, 255)}, true, ENUM_IMAGE_FORMAT::ImageNone, ENUM_IMAGE_FORMAT::ImageBitmapARGB,
         ENUM_ALPHA_TYPE::AlphaSimple, {bgra(0, 0, 0, 0), bgra(10, 20, 30, 255)}},
        {{bgra(200, 100, 50, 128)}, true, ENUM_IMAGE_FORMAT::ImageNone, ENUM_IMAGE_FORMAT::ImageBitmapARGB, ENUM_ALPHA_TYPE::AlphaComplex,
         {bgra(100, 50, 25, 128)}},
        // Without premultiplying, the kind is not counted again past the proof.
        {{bgra(200, 100, 50, 128)}, false, ENUM_IMAGE_FORMAT::ImageNone, ENUM_IMAGE_FORMAT::ImageBitmapARGB, ENUM_ALPHA_TYPE::AlphaSimple,
         {bgra(200, 100, 50, 128)}},
        {{bgra(1, 2, 3, 0), bgra(4, 5, 6, 0)}, true, ENUM_IMAGE_FORMAT::ImageNone, ENUM_IMAGE_FORMAT::ImageBitmap, ENUM_ALPHA_TYPE::AlphaNone,
         {bgra(1, 2, 3, 255), bgra(4, 5, 6, 255)}},
        {{bgra(1, 2, 3, 0), bgra(4, 5, 6, 0)}, true, ENUM_IMAGE_FORMAT::ImageError, ENUM_IMAGE_FORMAT::ImageBitmap, ENUM_ALPHA_TYPE::AlphaNone,
         {bgra(1, 2, 3, 255), bgra(4, 5, 6, 255)}},
        {{bgra(9, 9, 9, 255), bgra(9, 9, 9, 255)}, false, ENUM_IMAGE_FORMAT::ImageNone, ENUM_IMAGE_FORMAT::ImageBitmap, ENUM_ALPHA_TYPE::AlphaNone,
         {bgra(9, 9, 9, 255), bgra(9, 9, 9, 255)}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> pixels = c.pixels;
        // One row as wide as the case has pixels, at 4 bytes each. The view points into the local
        // copy, so changes made through it show up in pixels.
        PixelView view{reinterpret_cast<uint8_t*>(pixels.data()), int(pixels.size()), 1, int(pixels.size() * 4)};
        ENUM_ALPHA_TYPE kind;
        ENUM_IMAGE_FORMAT type = c.typeIn;
        CheckAlphaChannel(view, c.premultiply, kind, type);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(pixels, c.after);
    }
}

TEST(ImageHelpers, FlatteningPaletteSearchAndArithmetic)
{
    auto dib = imaging_test::makeDib(3, 1, [](int x, int) { return x == 0 ? bgra(0, 0, 64, 128) : bgra(0, 0, 0, 0); });
    // Half-covered red over a red back: 64 + 255 * (255 - 128) / 255 = 191, or 0xbf. Bytes run
    // blue, green, red, and the 9 pixel bytes are filled up to 12.
    const QByteArray rows24 = FlattenToBackColor(*dib, plat::RGB(255, 0, 0), true);
    ASSERT_EQ(rows24.size(), 12);
    EXPECT_EQ(rows24, QByteArray::fromHex("0000bf0000ff0000ff000000"));
    const QByteArray rows32 = FlattenToBackColor(*dib, plat::RGB(255, 0, 0), false);
    EXPECT_EQ(rows32, QByteArray::fromHex("0000bfff0000ffff0000ffff"));
    EXPECT_TRUE(FlattenToBackColor(vellumark::c32bppDIB(), 0, true).isEmpty());

    const std::vector<int32_t> list = {3, 7, 9};
    struct Search {
        int32_t colour, index;
        bool notFound;
    };
    // Positions count from 1 in a sorted list. For a missing colour the result is where it would
    // be inserted: 8 belongs before 9, so 3, and 10 belongs after the end, so 4.
    for (Search s : {Search{7, 2, false}, Search{8, 3, true}, Search{1, 1, true}, Search{10, 4, true}}) {
        bool notFound = false;
        EXPECT_EQ(FindPaletteIndex(list, s.colour, 3, notFound), s.index) << s.colour;
        EXPECT_EQ(notFound, s.notFound);
    }
    bool notFound = false;
    EXPECT_EQ(FindPaletteIndex({}, 5, 0, notFound), 1);
    EXPECT_TRUE(notFound);
    EXPECT_EQ(FindPaletteIndex(list, 9, 99, notFound), 3) << "the count never reaches past the list";

    // Rows are rounded up to 4 bytes: 24 bits * 3 is 9 bytes, so 12, and 33 single bits need 8. A
    // width whose byte count overflows gives 0.
    EXPECT_EQ(RowByteWidth(24, 3), 12);
    EXPECT_EQ(RowByteWidth(1, 33), 8);
    EXPECT_EQ(RowByteWidth(32, 5), 20);
    EXPECT_EQ(RowByteWidth(32, INT32_MAX), 0);
    EXPECT_EQ(SwapLongBytes(0x44332211), 0x11223344);
    EXPECT_EQ(uint32_t(SwapLongBytes(255)), 0xFF000000u);
    float r, g, b;
    // 9 is no listed formula and must fall back to the 0.299, 0.587, 0.114 weights.
    GetGrayScaleWeights(static_cast<ENUM_GRAY_SCALE_FORMULAS>(9), r, g, b);
    EXPECT_FLOAT_EQ(r, 0.299f);
    EXPECT_FLOAT_EQ(g, 0.587f);
    EXPECT_FLOAT_EQ(b, 0.114f);
    GetGrayScaleWeights(ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, r, g, b);
    EXPECT_EQ(r + g + b, 3.0f);
}

TEST(ImageHelpers, FilePrimitives)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("kept.bin"));
    int fd = OpenFileHandle(name, false, true);
    ASSERT_GE(fd, 0);
    CloseFileHandle(fd);
    // Made read-only so that both the reopening and the deletion below meet a file without write
    // permission.
    ASSERT_TRUE(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup));
    EXPECT_TRUE(FileExists(name, true));
    // Writing over it keeps its permissions (as root the open succeeds anyway).
    fd = OpenFileHandle(name, false, false);
    if (fd >= 0) {
        CloseFileHandle(fd);
        EXPECT_EQ(QFile::permissions(name) & (QFile::WriteOwner | QFile::ReadOwner), QFile::ReadOwner);
    }
    EXPECT_TRUE(RemoveFile(name, true)) << "a read-only file is deleted";
    EXPECT_FALSE(FileExists(name, true));
    // With the second argument true a missing file is not created, unlike in the first call of
    // this test.
    EXPECT_EQ(OpenFileHandle(name, true, true), -1);
    EXPECT_FALSE(RemoveFile(name, true));
    EXPECT_FALSE(FileExists(QString(), true));
}
