// ICO and CUR entries of every depth (ImageMagick's files) decode as
// ImageMagick reads them; directories that break a rule are refused.
#include "platform/gdi/IconDecoder.h"
#include "testing/MagickFixture.h"

using namespace plat;
using namespace plat::gdi;
using namespace testing_support;

namespace {

// Pixels that differ from ImageMagick's reading of the entry: colours where
// it is not see-through, and the see-through pixels themselves (alpha for
// 32-bit entries, the AND mask for the others).
int differences(const IconPlanes& ours, const testing_support::ToolImage& theirs, int bits)
{
    int wrong = 0;
    for (int y = 0; y < theirs.height; ++y)
        for (int x = 0; x < theirs.width; ++x) {
            const uint32_t t = theirs.at(x, y), o = ours.color.at(x, y);
            const bool clear = (t >> 24) == 0;
            const bool ourClear = bits == 32 ? (o >> 24) == 0 : ours.mask[size_t(y) * size_t(theirs.width) + size_t(x)] == 1;
            if (clear != ourClear || (bits == 32 && (o >> 24) != (t >> 24)) || (!clear && (o & 0xFFFFFF) != (t & 0xFFFFFF)))
                ++wrong;
        }
    return wrong;
}

} // namespace

class IconFiles : public ImageMagickFiles {
protected:
    void SetUp() override
    {
        ImageMagickFiles::SetUp();
        for (int n : {16, 32, 48, 128}) {
            const QString size = QStringLiteral("%1x%1!").arg(n);
            ASSERT_FALSE(make(QStringLiteral("s%1.png").arg(n), {QStringLiteral("-resize"), size}).isEmpty());
        }
    }
    // An icon file of the 32 x 32 picture with see-through pixels at half
    // alpha and below, in `colors` colours.
    QByteArray paletteIcon(const QString& name, int colors)
    {
        const QString file = path(name);
        testing_support::runImageTool(QStringLiteral("convert"),
                                      {path(QStringLiteral("s32.png")), QStringLiteral("-channel"), QStringLiteral("A"), QStringLiteral("-threshold"),
                                       QStringLiteral("50%"), QStringLiteral("+channel"), QStringLiteral("-colors"), QString::number(colors),
                                       QStringLiteral("-type"), QStringLiteral("PaletteAlpha"), file});
        return readFile(file);
    }
    QByteArray multiIcon()
    {
        const QString file = path(QStringLiteral("multi.ico"));
        testing_support::runImageTool(QStringLiteral("convert"), {path(QStringLiteral("s16.png")), path(QStringLiteral("s32.png")),
                                                                  path(QStringLiteral("s48.png")), path(QStringLiteral("s128.png")), file});
        return readFile(file);
    }
};

TEST_F(IconFiles, EntriesOfEveryDepthUpTo128PixelsDecodeAsImageMagickReadsThem)
{
    const struct {
        QString name;
        QByteArray file;
        std::vector<int> bits; // of the entries, as ImageMagick writes them
    } files[] = {
        {QStringLiteral("multi.ico"), multiIcon(), {32, 32, 32, 32}},
        {QStringLiteral("p1.ico"), paletteIcon(QStringLiteral("p1.ico"), 2), {1}},
        {QStringLiteral("p4.ico"), paletteIcon(QStringLiteral("p4.ico"), 16), {4}},
        {QStringLiteral("p8.ico"), paletteIcon(QStringLiteral("p8.ico"), 100), {8}},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name.toStdString());
        const auto dir = parseIconDirectory(bytesOf(f.file));
        ASSERT_TRUE(dir);
        ASSERT_EQ(dir->entries.size(), f.bits.size());
        for (size_t i = 0; i < f.bits.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& e = dir->entries[i];
            const QByteArray data = f.file.mid(e.offset, e.bytes);
            ASSERT_EQ(get16(data, 14), f.bits[i]);
            const auto ours = decodeIconEntry(bytesOf(data));
            ASSERT_TRUE(ours);
            const auto theirs = testing_support::magickDecode(path(f.name) + QStringLiteral("[%1]").arg(i));
            ASSERT_TRUE(theirs);
            ASSERT_EQ(ours->color.width, theirs->width);
            ASSERT_EQ(ours->color.height, theirs->height);
            EXPECT_EQ(differences(*ours, *theirs, f.bits[i]), 0);
            if (f.bits[i] < 32) {
                // Half of the pictures' pixels are see-through.
                EXPECT_GT(std::count(ours->mask.begin(), ours->mask.end(), 1), 0);
                EXPECT_GT(std::count(ours->mask.begin(), ours->mask.end(), 0), 0);
            }
        }
    }
}

TEST_F(IconFiles, LoaderTakesTheEntryNearest32PixelsAndCursorsKeepTheirHotSpot)
{
    QByteArray file = multiIcon();
    auto planes = decodeIconFile(bytesOf(file));
    ASSERT_TRUE(planes);
    EXPECT_EQ(planes->color.width, 32);
    EXPECT_TRUE(planes->isIcon);

    // The same file as a cursor: type 2, the hot spot where an icon's
    // directory holds planes and depth.
    put16(file, 2, 2);
    put16(file, 6 + 16 + 4, 5);
    put16(file, 6 + 16 + 6, 7);
    planes = decodeIconFile(bytesOf(file));
    ASSERT_TRUE(planes);
    EXPECT_FALSE(planes->isIcon);
    EXPECT_EQ(planes->hotspotX, 5);
    EXPECT_EQ(planes->hotspotY, 7);
}

TEST_F(IconFiles, DirectoriesAndEntriesThatBreakARuleAreRefused)
{
    const QByteArray good = paletteIcon(QStringLiteral("p4.ico"), 16);
    ASSERT_TRUE(decodeIconFile(bytesOf(good)));
    const uint32_t offset = get32(good, 18), bytes = get32(good, 14);
    auto with16 = [&](int at, uint16_t v) {
        QByteArray b = good;
        put16(b, at, v);
        return b;
    };
    auto with32 = [&](int at, uint32_t v) {
        QByteArray b = good;
        put32(b, at, v);
        return b;
    };
    QByteArray png = good;
    png.replace(int(offset), 8, QByteArray::fromHex("89504E470D0A1A0A"));
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"reserved 1", with16(0, 1)},
        {"type 3", with16(2, 3)},
        {"no entries", with16(4, 0)},
        {"directory longer than the file", with16(4, 100)},
        {"entry longer than the file", with32(14, bytes + 1)},
        {"entry past the end", with32(18, uint32_t(good.size()))},
        {"entry offset wrapping round", with32(18, 0xFFFFFFF0u)},
        {"empty entry", with32(14, 0)},
        {"only a PNG entry", png},
        {"entry of no known header", with32(int(offset), 41)},
        {"top-down entry", with32(int(offset) + 8, uint32_t(-64))},
        {"colour rows past the entry", with32(int(offset) + 4, 64)},
        {"too short", good.left(5)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(decodeIconFile(bytesOf(c.file))) << c.name;

    // An entry whose AND mask is missing is opaque.
    const QByteArray noMask = good.mid(int(offset), int(bytes) - 32 * 4);
    const auto planes = decodeIconEntry(bytesOf(noMask));
    ASSERT_TRUE(planes);
    EXPECT_EQ(std::count(planes->mask.begin(), planes->mask.end(), 1), 0);
}

// A colour table shorter than the depth allows (biClrUsed 3 at 4 bits): the
// rows start right after its three entries.
TEST(IconDecoder, ShortColourTableOfAnEntry)
{
    QByteArray e(40, '\0');
    put32(e, 0, 40);
    put32(e, 4, 2);
    put32(e, 8, 4); // two rows of colours, two of mask
    put16(e, 12, 1);
    put16(e, 14, 4);
    put32(e, 32, 3);
    e += QByteArray::fromHex("00000000" "0A141E00" "28323C00");  // the three colours
    e += QByteArray::fromHex("12000000" "21000000");              // bottom row 1,2; top row 2,1
    e += QByteArray::fromHex("40000000" "00000000");              // bottom right pixel masked
    const auto planes = decodeIconEntry(bytesOf(e));
    ASSERT_TRUE(planes);
    EXPECT_EQ(planes->color.at(0, 0), 0x3C3228u);
    EXPECT_EQ(planes->color.at(1, 0), 0x1E140Au);
    EXPECT_EQ(planes->color.at(0, 1), 0x1E140Au);
    EXPECT_EQ(planes->color.at(1, 1), 0x3C3228u);
    EXPECT_EQ(planes->mask, (std::vector<uint8_t>{0, 0, 0, 1}));
}
