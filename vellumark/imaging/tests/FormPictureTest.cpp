// With the library loaded, the pictures of form files go through its own
// codec: c32bppDIB's load dispatch and cPNGwriter (the GDI+ stand-in off).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ImagingFixture.h"
#include "testing/MagickFixture.h"
#include "testing/Waits.h"
#include "platform/forms/FormFile.h"
#include "vellumark/imaging/ZlibBinding.h"

using namespace plat::forms;

namespace {

QByteArray runTool(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(testing_support::patientMs());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray("failed");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The picture of a form's first control.
PictureRef pictureOf(const plat::Result<FormDefinition>& form)
{
    return form ? form.value().controls.at(0).properties.readPicture(QStringLiteral("Picture")) : nullptr;
}

// A straight RGBA pixel as the surface holds it (premultiplied BGRA).
uint32_t premultiplied(const uint8_t* rgba)
{
    const uint32_t a = rgba[3];
    return (rgba[2] * a / 255) | (rgba[1] * a / 255) << 8 | (rgba[0] * a / 255) << 16 | a << 24;
}

} // namespace

TEST(FormPictures, APngPictureLoadsAndSavesThroughTheLibrarysCodec)
{
    QTemporaryDir dir;
    const int w = 6, h = 4;
    QByteArray raw;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            raw.append(char(x * 40)).append(char(y * 60)).append('\x80').append(char(x == 0 ? 0 : y == 1 ? 128 : 255));
    writeFile(dir.filePath(QStringLiteral("in.raw")), raw);
    // ImageMagick writes the picture.
    ASSERT_NE(runTool(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("6x4"), QStringLiteral("-depth"), QStringLiteral("8"),
                                                  QStringLiteral("rgba:") + dir.filePath(QStringLiteral("in.raw")), dir.filePath(QStringLiteral("fundo.png"))}),
              "failed");
    const QByteArray rgba = runTool(QStringLiteral("convert"), {dir.filePath(QStringLiteral("fundo.png")), QStringLiteral("-depth"),
                                                                QStringLiteral("8"), QStringLiteral("rgba:-")});
    ASSERT_EQ(rgba.size(), w * h * 4);
    writeFile(dir.filePath(QStringLiteral("FrmTeste.json")),
              R"({"name": "FrmTeste", "controls": [{"class": "Test.Box", "name": "picFundo", "properties": {"Picture": {"picture": "fundo.png"}}}]})");

    const auto form = FormFile::read(dir.filePath(QStringLiteral("FrmTeste.json")));
    PictureRef picture = pictureOf(form);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->pixels().width(), w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(picture->pixels().pixel(x, y), premultiplied(reinterpret_cast<const uint8_t*>(rgba.constData()) + (y * w + x) * 4))
                << x << "," << y;

    // Saved back: the library's writer (a palette PNG for these few colours),
    // and read again to the same pixels.
    const QString copy = dir.filePath(QStringLiteral("FrmCopia.json"));
    ASSERT_TRUE(FormFile::write(copy, form.value()));
    const QString written = dir.filePath(QStringLiteral("FrmCopia.picFundo.Picture.png"));
    const QByteArray png = testing_support::readFile(written);
    ASSERT_GT(png.size(), 26);
    EXPECT_EQ(int(uint8_t(png[25])), 3);
    EXPECT_NE(runTool(QStringLiteral("pngcheck"), {written}), "failed");
    const PictureRef again = pictureOf(FormFile::read(copy));
    ASSERT_TRUE(again);
    for (int y = 0; y < h; ++y) {
        if (y == 1)
            continue; // the half-transparent row loses a little in the straight round trip
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(again->pixels().pixel(x, y), picture->pixels().pixel(x, y)) << x << "," << y;
    }

    // A PNG whose image data has a wrong CRC: the library's reader takes it
    // when zlib is absent (it then checks no CRC), which Qt's would not.
    QByteArray broken = testing_support::readFile(dir.filePath(QStringLiteral("fundo.png")));
    const qsizetype idat = broken.indexOf("IDAT");
    ASSERT_GT(idat, 0);
    const uint32_t length = uint32_t(uint8_t(broken[idat - 4])) << 24 | uint32_t(uint8_t(broken[idat - 3])) << 16 |
                            uint32_t(uint8_t(broken[idat - 2])) << 8 | uint8_t(broken[idat - 1]);
    broken[idat + 4 + qsizetype(length)] = char(broken[idat + 4 + qsizetype(length)] ^ 0x55);
    writeFile(dir.filePath(QStringLiteral("fundo.png")), broken);
    EXPECT_FALSE(pictureOf(FormFile::read(dir.filePath(QStringLiteral("FrmTeste.json")))));
    vellumark::ZlibBinding::setAbsentForTests(true);
    const PictureRef lenient = pictureOf(FormFile::read(dir.filePath(QStringLiteral("FrmTeste.json"))));
    vellumark::ZlibBinding::setAbsentForTests(false);
    ASSERT_TRUE(lenient);
    EXPECT_EQ(lenient->pixels().pixel(3, 2), picture->pixels().pixel(3, 2));
}
