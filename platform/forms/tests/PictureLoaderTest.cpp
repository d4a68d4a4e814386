// The picture loader: ImageMagick's BMP, JPEG and ICO files into picture
// objects, with the GDI+ stand-in switched off.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/forms/PictureLoader.h"
#include "platform/forms/Units.h"
#include "testing/GdiCanvas.h"
#include "testing/ImageTools.h"

using namespace plat::forms;

namespace {

// Sets VIDLARK_GDIPLUS to "off" for as long as the object lives, then puts the earlier state back
// so that later tests in the same process don't inherit it.
class GdiPlusOff {
public:
    GdiPlusOff() : m_previous(qgetenv("VIDLARK_GDIPLUS")) { qputenv("VIDLARK_GDIPLUS", "off"); }
    ~GdiPlusOff()
    {
        // A variable that was not set reads as a null array, which is not the same as one set to
        // an empty text; it has to be removed again, as writing the null array back would leave it
        // defined.
        if (m_previous.isNull())
            qunsetenv("VIDLARK_GDIPLUS");
        else
            qputenv("VIDLARK_GDIPLUS", m_previous);
    }

private:
    QByteArray m_previous;
};

PictureRef load(const QByteArray& b) { return OleLoadPicture({reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size())}); }

} // namespace

class PictureLoaderFiles : public ::testing::Test {
protected:
    // ImageMagick's file of a 5 x 3 colour ramp whose left column is see-through.
    QByteArray make(const QString& name, const QStringList& options)
    {
        const QString file = m_dir.filePath(name);
        // The -fx step works on the alpha channel only and gives 0 in column 0 and 1 elsewhere;
        // +channel lifts that restriction for what follows. The caller's options come after these,
        // so "-alpha off" there still drops the see-through column.
        const QStringList source{QStringLiteral("-size"), QStringLiteral("5x3"), QStringLiteral("xc:"), QStringLiteral("-sparse-color"),
                                 QStringLiteral("bilinear"), QStringLiteral("0,0 red 4,0 yellow 0,2 blue 4,2 lime"), QStringLiteral("-alpha"),
                                 QStringLiteral("set"), QStringLiteral("-channel"), QStringLiteral("A"), QStringLiteral("-fx"),
                                 QStringLiteral("i==0?0:1"), QStringLiteral("+channel")};
        // A failed convert gives an empty array, as does a file that cannot be opened, so callers
        // have to tell that apart from a real picture file.
        if (!testing_support::runImageTool(QStringLiteral("convert"), source + options + QStringList{file}))
            return {};
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    GdiPlusOff m_off;
    QTemporaryDir m_dir;
};

TEST_F(PictureLoaderFiles, BmpJpegAndIconFilesBecomePictures)
{
    const QStringList opaque{QStringLiteral("-alpha"), QStringLiteral("off")};
    const struct {
        const char* name;
        QStringList options;
        PictureType type;
    } cases[] = {
        {"a.bmp", opaque + QStringList{QStringLiteral("-type"), QStringLiteral("Palette"), QStringLiteral("-compress"), QStringLiteral("RLE")}, PictureType::Bitmap},
        {"a.jpg", opaque, PictureType::Bitmap},
        {"a.ico", {QStringLiteral("-type"), QStringLiteral("PaletteAlpha")}, PictureType::Icon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = make(QLatin1String(c.name), c.options);
        ASSERT_FALSE(file.isEmpty()) << "ImageMagick's convert is needed";
        const PictureRef picture = load(file);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->Type(), c.type);
        EXPECT_EQ(picture->widthPixels(), 5);
        EXPECT_EQ(picture->heightPixels(), 3);
        // Width() is in himetric: 5 pixels are 5 * 2540 / 96 = 132.29, kept as 132, and 132 * 96 /
        // 2540 = 4.99 rounds back to 5.
        EXPECT_EQ(himetricToPixels(picture->Width()), 5);
        ASSERT_NE(picture->Handle(), 0u);

        // Drawn upright over green as the bitmap reader draws pictures.
        Canvas canvas(5, 3, 0x0000FF00);
        // The target rectangle is in pixels, the source in himetric with its y axis pointing up.
        // The source therefore starts at Height() and runs by minus Height(); a positive height
        // from 0 would turn the picture over.
        ASSERT_TRUE(picture->Render(canvas.dc, 0, 0, 5, 3, 0, picture->Height(), picture->Width(), -picture->Height()));
        if (c.type == PictureType::Bitmap && QByteArray(c.name).endsWith("jpg"))
            continue; // JPEG pixels are checked against djpeg in the GDI tests
        const auto theirs = testing_support::magickDecode(path(QLatin1String(c.name)));
        ASSERT_TRUE(theirs);
        int wrong = 0;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const uint32_t t = theirs->at(x, y);
                // A pixel with alpha 0 must let the green through, and one with another alpha must
                // show its own colour: 0x00FF0000 expects 0x00FF00, 0xFFFF0000 expects 0xFF0000.
                // This either-or holds because the ramp has no half-transparent pixels.
                wrong += (canvas.px(x, y) & 0xFFFFFF) != ((t >> 24) ? (t & 0xFFFFFF) : 0x00FF00u);
            }
        EXPECT_EQ(wrong, 0);
        if (c.type == PictureType::Icon) {
            // The left column is see-through, the rest opaque.
            EXPECT_EQ(picture->pixels().pixel(0, 1) >> 24, 0u);
            EXPECT_EQ(picture->pixels().pixel(1, 1) >> 24, 255u);
        }
    }
}

TEST_F(PictureLoaderFiles, OtherDataGivesNoPicture)
{
    // A header of zeros except for record type 1 at the start and the signature " EMF" at offset
    // 40, which mark it as an enhanced metafile.
    QByteArray emf(88, '\0');
    emf[0] = 1;
    emf[40] = ' ';
    emf[41] = 'E';
    emf[42] = 'M';
    emf[43] = 'F';
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"placeable metafile", QByteArray::fromHex("D7CDC69A0000000000000A000A00A0050000") + QByteArray(40, '\0')},
        {"enhanced metafile", emf},
        {"PNG", make(QStringLiteral("a.png"), {})},
        {"BMP cut short", make(QStringLiteral("b.bmp"), {}).chopped(4)},
        {"nothing", QByteArray()},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(load(c.bytes)) << c.name;
    // The counterpart to the rows above: if convert did not run or BMP files were refused
    // altogether, those rows would prove nothing, and this check fails.
    EXPECT_TRUE(load(make(QStringLiteral("c.bmp"), {}))) << "the same BMP whole";
}
