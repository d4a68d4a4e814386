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
