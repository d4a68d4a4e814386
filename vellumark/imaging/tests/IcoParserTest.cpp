// The ICO and CUR reader through the bitmap's load members, with the GDI+
// stand-in off: ImageMagick's icons of every depth up to 128 pixels load
// with the pixels it reads, the best entry is chosen, the directory is
// checked, and icon handles convert.
#include <QImage>

#include "ImagingFixture.h"
#include "platform/gdi/PictureDecoder.h"
#include "testing/MagickFixture.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/cICOparser.h"

using namespace vellumark;
using namespace imaging_test;
using namespace testing_support;

namespace {


// The answer is the number of pixels that differ, or -1 when the sizes do, so a comparison with 0
// fails in both cases. The tool's straight colours are premultiplied first, because the bitmap
// holds premultiplied ones.
int differences(const c32bppDIB& dib, const ToolImage& theirs)
{
    if (dib.Width() != theirs.width || dib.Height() != theirs.height)
        return -1;
    int wrong = 0;
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x)
            wrong += px(dib, x, y) != premultipliedPixel(theirs.at(x, y));
    return wrong;
}

// An icon file of the given entries' data, directory sizes from their headers.
QByteArray iconFile(const std::vector<QByteArray>& entries, uint16_t type = 1)
{
    // Zero filling leaves the reserved word at 0, as the reader demands, and also the colour count
    // and reserved byte of each record.
    QByteArray b(6 + 16 * int(entries.size()), '\0');
    put16(b, 2, type);
    put16(b, 4, uint16_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const int at = 6 + 16 * int(i);
        const QByteArray& e = entries[i];
        const bool png = e.startsWith("\x89PNG");
        // A directory size is one byte in which 0 means 256, so PNG entries get 0 and a width of
        // 256 would wrap to the same value. The height in a bitmap entry's header counts colour
        // rows and mask rows together, hence the halving.
        b[at] = png ? 0 : char(get32(e, 4));
        b[at + 1] = png ? 0 : char(get32(e, 8) / 2);
        put16(b, at + 4, 1);
        // Bitmap entries repeat the bit count at offset 14 of their own header. A PNG entry has no
        // such header, so 32 is written for it.
        put16(b, at + 6, png ? 32 : get16(e, 14));
        put32(b, at + 8, uint32_t(e.size()));
        put32(b, at + 12, uint32_t(b.size()));
        b += e;
    }
    // Offsets were taken before each entry was appended: fix them up.
    int offset = 6 + 16 * int(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        // The data follows the whole directory without gaps: with three entries the first starts
        // at 6 + 48 = 54, and each next one where the one before ends.
        put32(b, 6 + 16 * int(i) + 12, uint32_t(offset));
        offset += int(entries[i].size());
    }
    return b;
}

// One bitmap entry: a 40-byte header (twice the height), table, rows, mask.
QByteArray iconEntry(int width, int height, int bits, uint32_t compression, uint32_t clrUsed, const QByteArray& table, const QByteArray& rows,
                     const QByteArray& mask)
{
    // Fields not set below stay 0, among them the image size at offset 20, so the extent of the
    // rows has to follow from the other fields or from where the mask begins.
    QByteArray h(40, '\0');
    put32(h, 0, 40);
    put32(h, 4, uint32_t(width));
    // An icon's header gives the height of colour rows plus mask rows: a 2 x 1 picture is stored
    // as 2 x 2.
    put32(h, 8, uint32_t(2 * height));
    put16(h, 12, 1);
    put16(h, 14, uint16_t(bits));
    put32(h, 16, compression);
    put32(h, 32, clrUsed);
    return h + table + rows + mask;
}

// The entries of a file of ImageMagick's, in order.
std::vector<QByteArray> entriesOf(const QByteArray& file)
{
    std::vector<QByteArray> out;
    // Record i starts at 6 + 16 * i, with the data's length at +8 and its offset at +12. Nothing
    // is range checked, so this is for well-formed files only.
    for (int i = 0; i < get16(file, 4); ++i)
        out.push_back(file.mid(int(get32(file, 6 + 16 * i + 12)), int(get32(file, 6 + 16 * i + 8))));
    return out;
}

} // namespace

// Builds the source icons once per test. The order of the entries in the multi-size file matters:
// the tests address them by index, both in ImageMagick's "[n]" file names and in the result of
// entriesOf.
class IconFiles : public ImageMagickFiles {
protected:
    void SetUp() override
    {
        ImageMagickFiles::SetUp();
        // The "!" makes ImageMagick ignore the aspect ratio. Without it a source that is not
        // square would give entries that are not n x n, and the size checks would fail.
        for (int n : {16, 32, 48, 128})
            ASSERT_FALSE(make(QStringLiteral("s%1.png").arg(n), {QStringLiteral("-resize"), QStringLiteral("%1x%1!").arg(n)}).isEmpty());
        m_multi = path(QStringLiteral("multi.ico"));
        // The tool writes one entry per input in the order given, so index 0 is 16 pixels, 1 is
        // 32, 2 is 48 and 3 is 128.
        ASSERT_TRUE(runImageTool(QStringLiteral("convert"), {path(QStringLiteral("s16.png")), path(QStringLiteral("s32.png")), path(QStringLiteral("s48.png")),
                                                             path(QStringLiteral("s128.png")), m_multi}));
    }
    // The 32 x 32 picture in `colors` colours, see-through at half alpha and below.
    QByteArray paletteIcon(const QString& name, int colors)
    {
        // The threshold leaves alpha either 0 or full, which is what a one-bit AND mask can
        // express. It runs on the alpha channel alone, before the colours are reduced, and the
        // .ico ending of the name selects the output format.
        const QString file = path(name);
        runImageTool(QStringLiteral("convert"), {path(QStringLiteral("s32.png")), QStringLiteral("-channel"), QStringLiteral("A"), QStringLiteral("-threshold"),
                                                 QStringLiteral("50%"), QStringLiteral("+channel"), QStringLiteral("-colors"), QString::number(colors),
                                                 QStringLiteral("-type"), QStringLiteral("PaletteAlpha"), file});
        return readFile(file);
    }
    QString m_multi;
};

TEST_F(IconFiles, EntriesOfEveryDepthUpTo128PixelsLoadWithThePixelsImageMagickReads)
{
    const QByteArray multi = readFile(m_multi);
    // One index picks both the wanted size and ImageMagick's entry, so this loop depends on the
    // order in which SetUp lists the sizes.
    for (int i = 0; i < 4; ++i) {
        const int size = std::array{16, 32, 48, 128}[size_t(i)];
        SCOPED_TRACE(size);
        c32bppDIB dib;
        ASSERT_TRUE(dib.LoadPicture_Stream(multi, size, size));
        EXPECT_EQ(dib.ImageType(), ENUM_IMAGE_FORMAT::ImageIconARGB);
        EXPECT_EQ(dib.Alpha(), ENUM_ALPHA_TYPE::AlphaComplex);
        const auto theirs = magickDecode(m_multi + QStringLiteral("[%1]").arg(i));
        ASSERT_TRUE(theirs);
        EXPECT_EQ(differences(dib, *theirs), 0);
    }
    // These counts lead to palette entries of different depths: the later tests rely on 16 colours
    // giving 4 bits and 100 giving 8. Their transparency comes from the mask, hence the simple
    // alpha expected here.
    for (const int colors : {2, 16, 100}) {
        SCOPED_TRACE(colors);
        const QString name = QStringLiteral("p%1.ico").arg(colors);
        QByteArray file = paletteIcon(name, colors);
        ASSERT_FALSE(file.isEmpty());
        const auto theirs = magickDecode(path(name));
        ASSERT_TRUE(theirs);
        c32bppDIB dib;
        ASSERT_TRUE(dib.LoadPicture_Stream(file));
        EXPECT_EQ(dib.ImageType(), ENUM_IMAGE_FORMAT::ImageIcon);
        EXPECT_EQ(dib.Alpha(), ENUM_ALPHA_TYPE::AlphaSimple);
        EXPECT_EQ(differences(dib, *theirs), 0);
        // The same as a cursor.
        put16(file, 2, 2);
        // Only the type word at offset 2 has changed from 1 to 2. In a cursor's record the words
        // at +4 and +6 are the hot spot, not planes and bit count, so the depth has to come from
        // the entry's own header.
        ASSERT_TRUE(dib.LoadPicture_Stream(file));
        EXPECT_EQ(dib.ImageType(), ENUM_IMAGE_FORMAT::ImageCursor);
    }
    QByteArray cursor = multi;
    put16(cursor, 2, 2);
    c32bppDIB dib;
    ASSERT_TRUE(dib.LoadPicture_Stream(cursor));
    EXPECT_EQ(dib.ImageType(), ENUM_IMAGE_FORMAT::ImageCursorARGB);
}

TEST_F(IconFiles, TheEntryThatFitsTheWantedSizeAndDepthIsChosen)
{
    const QByteArray multi = readFile(m_multi);
    const struct {
        int want, got;
    } sizes[] = {{32, 32}, {24, 32}, {64, 128}, {48, 48}, {0, 32}, {200, 128}};
    // An exact size wins, otherwise the next larger one, otherwise the largest. Nearness does not
    // decide: 64 is only 16 away from 48, yet 128 is expected. A wanted size of 0 ends at the 32
    // pixel entry.
    for (const auto& s : sizes) {
        c32bppDIB dib;
        ASSERT_TRUE(dib.LoadPicture_Stream(multi, s.want, s.want));
        EXPECT_EQ(dib.Width(), s.got) << "wanted " << s.want;
    }

    // 32 x 32 at 4, 8 and 32 bits: a wanted depth of 0 takes the lowest,
    // an exact depth wins.
    const QByteArray p4 = paletteIcon(QStringLiteral("p4.ico"), 16), p8 = paletteIcon(QStringLiteral("p8.ico"), 100);
    // All three entries are 32 x 32, so the depth alone can decide between them. Index 1 of the
    // multi-size file is its 32 pixel entry.
    const QByteArray mixed = iconFile({entriesOf(p4)[0], entriesOf(p8)[0], entriesOf(multi)[1]});
    const auto four = magickDecode(path(QStringLiteral("p4.ico"))), eight = magickDecode(path(QStringLiteral("p8.ico")));
    ASSERT_TRUE(four && eight);
    c32bppDIB dib;
    ASSERT_TRUE(dib.LoadPicture_Stream(mixed, 32, 32, 0, 0, false, 0));
    EXPECT_EQ(differences(dib, *four), 0);
    ASSERT_TRUE(dib.LoadPicture_Stream(mixed, 32, 32, 0, 0, false, 8));
    EXPECT_EQ(differences(dib, *eight), 0);
    ASSERT_TRUE(dib.LoadPicture_Stream(mixed, 32, 32, 0, 0, false, 32));
    // The type is enough to prove the choice, as the two palette entries would load as ImageIcon.
    EXPECT_EQ(dib.ImageType(), ENUM_IMAGE_FORMAT::ImageIconARGB);
}

TEST_F(IconFiles, DirectoryIsCheckedAndAnsweredForEveryEntry)
{
    const QByteArray multi = readFile(m_multi);
    const auto span = bytesOf(multi);
    cICOparser parser;
    // The length goes in and comes out: 0 asks for everything from the offset on and is replaced
    // by the count used. It must therefore be set to 0 again before each further call that wants
    // the whole array.
    int32_t length = 0;
    ASSERT_TRUE(parser.LoadStream(span, 32, 32, nullptr, 0, length, 32, 0));
    EXPECT_EQ(length, multi.size()) << "a length of 0 comes back as the count";
    ASSERT_EQ(parser.IconCount(), 4);
    // Entries are numbered from 1, so 4 is the last one.
    EXPECT_EQ(parser.Width(4), 128);
    EXPECT_EQ(parser.Height(1), 16);
    EXPECT_EQ(parser.bitDepth(2), 32);
    EXPECT_FALSE(parser.IsIconPNG(2));
    // Numbers outside 1 to IconCount are answered, not refused: depth 0, width 256 (what a stored
    // size of 0 reads as) and no PNG.
    EXPECT_EQ(parser.bitDepth(5), 0);
    EXPECT_EQ(parser.Width(0), 256);
    EXPECT_FALSE(parser.IsIconPNG(9));

    // A 256 x 256 PNG entry: sizes 0 in the directory read as 256.
    make(QStringLiteral("s256.png"), {QStringLiteral("-resize"), QStringLiteral("256x256!")});
    runImageTool(QStringLiteral("convert"), {path(QStringLiteral("s256.png")), path(QStringLiteral("big.ico"))});
    const QByteArray big = readFile(path(QStringLiteral("big.ico")));
    // With a single entry the data begins at 6 + 16 = 22.
    ASSERT_TRUE(big.mid(22).startsWith("\x89PNG"));
    length = 0;
    ASSERT_TRUE(parser.LoadStream(bytesOf(big), 32, 32, nullptr, 0, length, 32, 0));
    EXPECT_TRUE(parser.IsIconPNG(1));
    EXPECT_EQ(parser.Width(1), 256);
    EXPECT_EQ(parser.Height(1), 256);

    // Each helper patches one field in a fresh copy, so a rejected case differs from the good file
    // only where its name says.
    auto with16 = [&](int at, uint16_t v) {
        QByteArray b = multi;
        put16(b, at, v);
        return b;
    };
    auto with32 = [&](int at, uint32_t v) {
        QByteArray b = multi;
        put32(b, at, v);
        return b;
    };
    const int last = 6 + 16 * 3; // the last entry's record
    QByteArray badPng = big;
    // Inside the entry come 8 bytes of PNG signature and 4 of chunk length, so offset 12 is the
    // first letter of the first chunk's type.
    badPng[22 + 12] = 'X'; // no IHDR
    const struct {
        const char* name;
        QByteArray file;
    } rejected[] = {
        {"reserved 1", with16(0, 1)},
        {"type 3", with16(2, 3)},
        {"no entries", with16(4, 0)},
        {"directory longer than the data", with16(4, 2000)},
        {"data longer than the file", with32(last + 8, get32(multi, last + 8) + 1)},
        {"last entry past the end", with32(last + 12, uint32_t(multi.size()) - 8)},
        {"last entry without a header", with32(last + 8, 8)},
        {"last entry without a bit count", [&] {
             // The depth can be read from the bitmap header at +14 or from the directory record at
             // +6. Both must be cleared, or the other one could still supply it.
             QByteArray b = with16(int(get32(multi, last + 12)) + 14, 0);
             put16(b, last + 6, 0);
             return b;
         }()},
        {"PNG entry without IHDR", badPng},
        {"too short", multi.left(5)},
    };
    // (The load members then ask the next readers, whose picture loader may
    // still make something of the good entries.)
    for (const auto& r : rejected) {
        length = 0;
        EXPECT_FALSE(parser.LoadStream(bytesOf(r.file), 32, 32, nullptr, 0, length, 32, 0)) << r.name;
    }

    // At an offset inside a larger array: the same picture, the caller's
    // bytes untouched.
    const QByteArray array = QByteArray(13, 'x') + multi + QByteArray(3, 'y');
    const QByteArray before = array;
    c32bppDIB atOffset, alone;
    // The directory's offsets count from the start of the icon data, not of the array, so the
    // reader has to add the 13 bytes in front to each of them. The explicit length keeps the 3
    // bytes behind out.
    ASSERT_TRUE(atOffset.LoadPicture_Stream(array, 32, 32, 13, int32_t(multi.size())));
    ASSERT_TRUE(alone.LoadPicture_Stream(multi, 32, 32));
    EXPECT_EQ(toImage(atOffset), toImage(alone));
    EXPECT_EQ(array, before);
    // The array holds 13 + size + 3 bytes, while this range ends at 13 + size + 4, one byte too
    // far.
    length = int32_t(multi.size()) + 4;
    EXPECT_FALSE(parser.LoadStream(bytesOf(array), 32, 32, nullptr, 13, length, 32, 0)) << "a range past the array";
}

TEST_F(IconFiles, SourceIconSizesListTheKeptIconsEntries)
{
    const QByteArray mixed = iconFile({entriesOf(paletteIcon(QStringLiteral("p4.ico"), 16))[0], entriesOf(readFile(m_multi))[0]});
    c32bppDIB dib;
    // The sixth argument asks the bitmap to keep the source bytes. Only then can the entry that
    // was not loaded be listed as well.
    ASSERT_TRUE(dib.LoadPicture_Stream(mixed, 32, 32, 0, 0, true));
    std::vector<std::array<int32_t, 4>> sizes;
    ASSERT_EQ(dib.SourceIconSizes(sizes), 2);
    // Each row is width, height and depth, then 16 (2 to the power 4) for the 4-bit entry and -1
    // for the 32-bit one. The rows keep the directory's order, whichever entry was loaded.
    EXPECT_EQ(sizes[0], (std::array<int32_t, 4>{32, 32, 4, 16}));
    EXPECT_EQ(sizes[1], (std::array<int32_t, 4>{16, 16, 32, -1}));
    // Without kept bytes: the image itself.
    ASSERT_TRUE(dib.LoadPicture_Stream(mixed, 16, 16));
    ASSERT_EQ(dib.SourceIconSizes(sizes), 1);
    EXPECT_EQ(sizes[0], (std::array<int32_t, 4>{16, 16, 32, -1}));
    // Not an icon.
    auto plain = makeDib(2, 2, [](int, int) { return 0xFF000000u; });
    EXPECT_EQ(plain->SourceIconSizes(sizes), 0);
}

// Entries ImageMagick does not write, by hand: the colour table, bit
// fields and RLE rows sit where the header says, and a 32-bit entry whose
// alpha is all 0 takes the AND mask.
TEST(IcoParser, EntriesOfEveryLayoutConvert)
{
    // A mask row is padded to 4 bytes and read from the highest bit: 0x40 is binary 01000000, so
    // the first pixel is opaque and the second see-through.
    const QByteArray mask2x1 = QByteArray::fromHex("40000000"); // second pixel masked
    // Entries are blue, green, red, reserved. Index 2 is 28 32 3C, the colour expected on the left
    // in both palette cases. A reader that assumed 16 entries at 4 bits would look for the rows 13
    // * 4 = 52 bytes too late.
    const QByteArray three = QByteArray::fromHex("00000000" "0A141E00" "28323C00");
    // Little-endian masks for red F800, green 07E0 and blue 001F. The row bytes 00 F8 form F800,
    // pure red, and 1F 00 is blue, which the mask then hides.
    const QByteArray fields565 = QByteArray::fromHex("00F80000" "E0070000" "1F000000");
    // In the RLE row, 02 02 is a run of two pixels of index 2 and 00 01 ends the bitmap. In the
    // last case the mask covers everything but must be ignored, since the entry has alpha of its
    // own.
    const struct {
        const char* name;
        QByteArray entry;
        ENUM_IMAGE_FORMAT type;
        uint32_t left;
    } cases[] = {
        // A table of 3 colours at 4 bits: the rows follow its 3 entries.
        {"short table", iconEntry(2, 1, 4, plat::BI_RGB, 3, three, QByteArray::fromHex("21000000"), mask2x1), ENUM_IMAGE_FORMAT::ImageIcon,
         bgra(0x28, 0x32, 0x3C, 255)},
        // 5-6-5 bit fields: the rows follow the three masks.
        {"bit fields", iconEntry(2, 1, 16, plat::BI_BITFIELDS, 0, fields565, QByteArray::fromHex("00F81F00"), mask2x1), ENUM_IMAGE_FORMAT::ImageIcon,
         bgra(0, 0, 255, 255)},
        // RLE8 rows run up to the mask.
        {"rle8", iconEntry(2, 1, 8, plat::BI_RLE8, 3, three, QByteArray::fromHex("02020001"), mask2x1), ENUM_IMAGE_FORMAT::ImageIcon,
         bgra(0x28, 0x32, 0x3C, 255)},
        {"32 bits without alpha", iconEntry(2, 1, 32, plat::BI_RGB, 0, {}, QByteArray::fromHex("01020300" "04050600"), mask2x1),
         ENUM_IMAGE_FORMAT::ImageIcon, bgra(1, 2, 3, 255)},
        {"32 bits with alpha", iconEntry(2, 1, 32, plat::BI_RGB, 0, {}, QByteArray::fromHex("C8641EFF" "0402067F"), QByteArray(4, '\xFF')),
         ENUM_IMAGE_FORMAT::ImageIconARGB, bgra(200, 100, 30, 255)},
    };
    for (const auto& c : cases) {
        c32bppDIB dib;
        ASSERT_TRUE(dib.LoadPicture_Stream(iconFile({c.entry}))) << c.name;
        EXPECT_EQ(dib.ImageType(), c.type) << c.name;
        EXPECT_EQ(px(dib, 0, 0), c.left) << c.name;
        // The entry with alpha stores its second pixel as 4, 2, 6 with alpha 127. Premultiplying
        // truncates: 4 * 127 / 255 gives 1, 2 * 127 / 255 gives 0 and 6 * 127 / 255 gives 2.
        if (c.type == ENUM_IMAGE_FORMAT::ImageIcon)
            EXPECT_EQ(px(dib, 1, 0), 0u) << c.name << ": masked";
        else
            EXPECT_EQ(px(dib, 1, 0), bgra(1, 0, 2, 127)) << c.name << ": premultiplied";
    }
}

TEST_F(IconFiles, IconHandlesConvert)
{
    // Icons the picture loader makes of files: masked and with alpha.
    const QByteArray p4 = paletteIcon(QStringLiteral("p4.ico"), 16);
    const auto theirs = magickDecode(path(QStringLiteral("p4.ico")));
    ASSERT_TRUE(theirs);
    plat::DecodedPicture icon = plat::DecodePicture(reinterpret_cast<const uint8_t*>(p4.constData()), size_t(p4.size()));
    ASSERT_EQ(icon.type, 3);
    c32bppDIB dib;
    ASSERT_TRUE(dib.LoadPicture_ByHandle(icon.handle));
    EXPECT_EQ(dib.ImageType(), ENUM_IMAGE_FORMAT::ImageIcon);
    EXPECT_EQ(dib.Alpha(), ENUM_ALPHA_TYPE::AlphaSimple);
    EXPECT_EQ(differences(dib, *theirs), 0);
    // The handle belongs to the test, which destroys it only after the bitmap has been loaded from
    // it and compared.
    plat::DestroyIcon(icon.handle);

    const QByteArray multi = readFile(m_multi);
    icon = plat::DecodePicture(reinterpret_cast<const uint8_t*>(multi.constData()), size_t(multi.size()));
    ASSERT_EQ(icon.type, 3);
    ASSERT_TRUE(dib.LoadPicture_StdPicture(plat::forms::PictureFromHandle(icon.handle, plat::forms::PictureType::Icon)));
    EXPECT_EQ(dib.ImageType(), ENUM_IMAGE_FORMAT::ImageIconARGB);
    // No size is given to the picture loader, and the result is compared with index 1, the 32
    // pixel entry.
    const auto theirs32 = magickDecode(m_multi + QStringLiteral("[1]"));
    ASSERT_TRUE(theirs32);
    EXPECT_EQ(differences(dib, *theirs32), 0);

    // A monochrome icon: the AND half above the image half of one bitmap.
    // Top-down rows: AND 01, image 10 (the first pixel white, the second clear).
    const uint8_t rows[4] = {0x40, 0, 0x80, 0};
    // Rows of CreateBitmap are padded to 2 bytes, not 4 as in a DIB, so four bytes make the two
    // rows.
    const plat::HBITMAP mask = plat::CreateBitmap(2, 2, 1, 1, rows);
    // With no colour bitmap the mask holds both halves, so a 2 x 2 mask describes a picture 2 wide
    // and 1 high. The leading false marks a cursor, hence the ImageCursor type below.
    plat::ICONINFO info{false, 0, 0, mask, 0};
    const plat::HICON mono = plat::CreateIconIndirect(&info);
    // CreateIconIndirect works on copies of the bitmaps, so the mask can go before the icon is
    // used.
    plat::DeleteObject(mask);
    ASSERT_TRUE(dib.LoadPicture_ByHandle(mono));
    EXPECT_EQ(dib.ImageType(), ENUM_IMAGE_FORMAT::ImageCursor);
    EXPECT_EQ(dib.Width(), 2);
    EXPECT_EQ(dib.Height(), 1);
    // AND 0 with image 1 gives opaque white, and AND 1 with image 0 leaves the background, which
    // becomes a pixel of all zeros.
    EXPECT_EQ(px(dib, 0, 0), bgra(255, 255, 255, 255));
    EXPECT_EQ(px(dib, 1, 0), 0u);
    plat::DestroyIcon(mono);
}

TEST_F(IconFiles, WithGdiPlusOnAPngEntryLoadsAsAPngIcon)
{
    // The switch has to be made before the load, because the expected type depends on GDI+ being
    // there to take the PNG data.
    GdiPlusSwitch on(true);
    make(QStringLiteral("s256.png"), {QStringLiteral("-resize"), QStringLiteral("256x256!")});
    runImageTool(QStringLiteral("convert"), {path(QStringLiteral("s256.png")), path(QStringLiteral("big.ico"))});
    c32bppDIB dib;
    ASSERT_TRUE(dib.LoadPicture_Stream(readFile(path(QStringLiteral("big.ico"))), 256, 256));
    EXPECT_EQ(dib.ImageType(), ENUM_IMAGE_FORMAT::ImagePNGIcon);
    EXPECT_EQ(dib.Width(), 256);
}
