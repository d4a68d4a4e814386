// JPEG files made by cjpeg decode to exactly what djpeg makes of them.
#include "platform/gdi/JpegDecoder.h"
#include "testing/MagickFixture.h"

using namespace plat::gdi;
using namespace testing_support;

using JpegFiles = ImageMagickFiles;

TEST_F(JpegFiles, DecodeAsDjpegDoes)
{
    const struct {
        const char* name;
        QStringList options;
    } cases[] = {
        {"baseline", {}},
        {"quality 40, 4:4:4", {QStringLiteral("-quality"), QStringLiteral("40"), QStringLiteral("-sample"), QStringLiteral("1x1")}},
        {"progressive", {QStringLiteral("-progressive")}},
        {"grey", {QStringLiteral("-grayscale")}},
        {"restart markers", {QStringLiteral("-restart"), QStringLiteral("1")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".jpg");
        const QByteArray file = cjpeg(name, c.options);
        ASSERT_FALSE(file.isEmpty()) << "cjpeg is needed (scripts/install-deps installs it)";
        const auto theirs = testing_support::djpegDecode(path(name));
        ASSERT_TRUE(theirs);
        const auto ours = decodeJpeg(bytesOf(file));
        ASSERT_TRUE(ours);
        ASSERT_EQ(ours->width, 37);
        ASSERT_EQ(ours->height, 11);
        ASSERT_EQ(theirs->width, 37);
        ASSERT_EQ(theirs->height, 11);
        int wrong = 0;
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 37; ++x)
                wrong += ours->at(x, y) != (theirs->at(x, y) & 0xFFFFFF);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(JpegFiles, CutShortDecodesWhatIsThereAndOtherDataIsRefused)
{
    const QByteArray file = cjpeg(QStringLiteral("a.jpg"), {});
    ASSERT_GT(file.size(), 200);
    // libjpeg ends a file cut short inside its picture data as if it were complete.
    const qsizetype scan = file.indexOf(QByteArray::fromHex("FFDA"));
    ASSERT_GT(scan, 0);
    const auto cut = decodeJpeg(bytesOf(file.left((scan + file.size()) / 2)));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->width, 37);

    const QByteArray cmyk = make(QStringLiteral("cmyk.jpg"), {QStringLiteral("-colorspace"), QStringLiteral("CMYK")});
    ASSERT_FALSE(cmyk.isEmpty());
    const struct {
        const char* name;
        QByteArray bytes;
        DibLimits limits;
    } cases[] = {
        {"no start marker", file.mid(2), {}},
        {"start marker then noise", QByteArray::fromHex("FFD8FF") + QByteArray(100, '\x11'), {}},
        {"header only", file.left(20), {}},
        {"CMYK", cmyk, {}},
        {"larger than the cap", file, DibLimits{37 * 11 - 1}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(decodeJpeg(bytesOf(c.bytes), c.limits)) << c.name;
    EXPECT_TRUE(decodeJpeg(bytesOf(file), DibLimits{37 * 11}));
}

namespace {

// A progressive JPEG of `width` x `height` grey pixels whose `scans` scans
// (DC, first pass) carry no data at all: 10 bytes a scan.
QByteArray emptyProgressiveScans(int width, int height, int scans)
{
    const auto segment = [](uint8_t marker, const QByteArray& body) {
        const int length = int(body.size()) + 2;
        return QByteArray("\xFF", 1) + char(marker) + char(length >> 8) + char(length & 0xFF) + body;
    };
    QByteArray frame(1, 8); // 8-bit samples
    for (int v : {height, width})
        frame.append(char(v >> 8)).append(char(v & 0xFF));
    frame += QByteArray::fromHex("01011100"); // one component, 1 x 1 sampling, table 0
    QByteArray jpeg = QByteArray::fromHex("FFD8");
    jpeg += segment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\1'));
    jpeg += segment(0xC2, frame);
    jpeg += segment(0xC4, QByteArray::fromHex("00" "01000000000000000000000000000000" "00")); // one DC code of 1 bit
    for (int i = 0; i < scans; ++i)
        jpeg += segment(0xDA, QByteArray::fromHex("010100000000"));
    return jpeg + QByteArray::fromHex("FFD9");
}

} // namespace

// 10 KB of empty scans over a 16384 x 16384 picture: every scan would visit
// all its 4 million blocks. Refused once the scans' blocks pass the bound,
// long before the thousandth scan.
TEST(JpegDecoder, ScansOfMoreWorkThanAnyEncoderNeedsAreRefused)
{
    const QByteArray hostile = emptyProgressiveScans(16384, 16384, 1000);
    EXPECT_LT(hostile.size(), 10300);
    EXPECT_FALSE(decodeJpeg(bytesOf(hostile)));
    // The same scans over a small picture are little work: it decodes.
    const auto small = decodeJpeg(bytesOf(emptyProgressiveScans(16, 8, 1000)));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 16);
}
