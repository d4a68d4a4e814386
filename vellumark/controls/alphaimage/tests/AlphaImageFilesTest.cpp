// The alpha image control's saved properties, picture bytes, loads and
// saves: round trips through a form file, the effects undone for saving and
// put back on reading, the pixel layouts of GetImageBytes, failed loads that
// keep the picture, and files that independent tools read.

#include "AlphaImageFixture.h"

#include <QDir>

#include "platform/forms/FormFile.h"
#include "vellumark/controls/imagelists/USImageList.h"
#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cListImages.h"
#include "testing/ImageTools.h"
#include "testing/ScopedEnv.h"

using namespace vellumark;
using alphatest::Placement;

namespace {

class AlphaImageFiles : public alphatest::AlphaImageTest {
protected:
    // Straight pixels of the control's picture, top row first (0xAARRGGBB).
    static std::vector<uint32_t> pixelsOf(ZIDurirIdodi& c)
    {
        QByteArray bytes;
        int32_t scan = 0;
        c.GetImageBytes(bytes, scan);
        std::vector<uint32_t> out;
        for (int i = 0; i + 3 < bytes.size(); i += 4) {
            const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData() + i);
            out.push_back(uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
        }
        return out;
    }
    QString saveForm(const plat::forms::Form& form, const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(plat::forms::FormFile::write(path, form.describe()).ok());
        return path;
    }
};

// A bitmap: left half white (the mask colour), right half a blue ramp; two
// clear pixels of its own.
plat::forms::PictureRef maskedSource()
{
    plat::Surface s(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            s.setPixel(x, y, x == 7 && y < 2 ? 0u : x < 4 ? 0xFFFFFFFFu : 0xFF000000u | uint32_t(40 * x));
    return plat::forms::StdPicture::fromSurface(s);
}

} // namespace

TEST_F(AlphaImageFiles, EveryKeyRoundTripsThroughAFormFile)
{
    plat::forms::Form form(alphatest::alphaForm({{QStringLiteral("pic"), 10, 10, 60, 40, {}}}));
    ASSERT_TRUE(form.Load());
    ZIDurirIdodi* pic = image(form, QStringLiteral("pic"));
    ASSERT_TRUE(pic->LoadImage_FromStdPicture(maskedSource()));
    const int32_t kind = static_cast<int32_t>(pic->dibClass()->ImageType());
    ASSERT_TRUE(kind == 1 || kind == 6 || kind == 7) << kind; // a bitmap kind: stored as PNG
    const std::vector<uint32_t> loaded = pixelsOf(*pic);
    pic->Mirror(3);
    pic->MaskUsed(2); // the top-left pixel: white
    pic->InversedImage(true);
    pic->ScaleMethod(4);
    pic->Opacity(70);
    pic->HitTest(3);
    pic->grayScale(4);
    pic->ShadowColor(0x102030);
    pic->ShadowDepth(5);
    pic->ShadowOpacity(30);
    pic->IntensityOffset(12.5f);
    pic->MousePointer(2);
    pic->OLEDropMode(1);
    pic->Rotation(45);
    int32_t sx = 4, sy = -3;
    pic->OffsetShadow(sx, sy);
    const std::vector<uint32_t> shownBefore = pixelsOf(*pic);
    const std::pair<int32_t, int32_t> locked{pic->imageLayout().imgWidth, pic->imageLayout().imgHeight};

    const QString file = saveForm(form, QStringLiteral("FrmAlpha.json"));
    EXPECT_EQ(pixelsOf(*pic), shownBefore); // saving leaves the look alone
    const plat::forms::FormDefinition saved = form.describe();
    const plat::forms::PropertyBag& bag = saved.controls[0].properties;
    EXPECT_EQ(bag.keys(),
              (QStringList{"Image", "Scaler", "Opacity", "Mirror", "Angle", "MPointer", "OLEdrop", "GrayScale", "HitTest", "Props", "MaskUsed",
                           "MaskSource", "Mask", "ShadowColor", "ShadowDepth", "ShadowX", "ShadowY", "ShadowOpacity", "Intensity", "ScaleCx",
                           "ScaleCy"}));
    form.Unload();

    // The stored picture is the one loaded: no mirror, mask or inversion in it.
    plat::forms::Form again(file);
    ASSERT_TRUE(again.Load());
    ZIDurirIdodi* back = image(again, QStringLiteral("pic"));
    ASSERT_TRUE(back);
    EXPECT_EQ(pixelsOf(*back), shownBefore);
    EXPECT_EQ(back->Mirror(), 3);
    EXPECT_EQ(back->MaskUsed(), 2);
    EXPECT_TRUE(back->InversedImage());
    EXPECT_EQ(back->ScaleMethod(), 4);
    EXPECT_EQ(std::make_pair(back->imageLayout().imgWidth, back->imageLayout().imgHeight), locked);
    EXPECT_EQ(back->Opacity(), 70);
    EXPECT_EQ(back->HitTest(), 3);
    EXPECT_EQ(back->grayScale(), 4);
    EXPECT_EQ(back->ShadowColor(), 0x102030);
    EXPECT_EQ(back->ShadowDepth(), 5);
    EXPECT_EQ(back->ShadowOpacity(), 30);
    EXPECT_EQ(back->ShadowOffsetX(), 4);
    EXPECT_EQ(back->ShadowOffsetY(), -3);
    EXPECT_FLOAT_EQ(back->IntensityOffset(), 12.5f);
    EXPECT_EQ(back->MousePointer(), 2);
    EXPECT_EQ(back->OLEDropMode(), 1);
    EXPECT_EQ(back->Rotation(), 45);

    // Taking every effect off gives the loaded picture back, its own clear pixels included.
    back->InversedImage(false);
    back->MaskUsed(0);
    back->Mirror(0);
    EXPECT_EQ(pixelsOf(*back), loaded);
    // And the conditional keys go with their conditions.
    back->ScaleMethod(0);
    const plat::forms::PropertyBag plain = again.describe().controls[0].properties;
    EXPECT_FALSE(plain.contains(QStringLiteral("Mask")));
    EXPECT_FALSE(plain.contains(QStringLiteral("ScaleCx")));
}

TEST_F(AlphaImageFiles, RemovingAMaskKeepsThePicturesOwnTransparency)
{
    plat::forms::Form form(alphatest::alphaForm({{QStringLiteral("pic"), 10, 10, 60, 40, {}}}));
    ASSERT_TRUE(form.Load());
    ZIDurirIdodi* pic = image(form, QStringLiteral("pic"));
    ASSERT_TRUE(pic->LoadImage_FromStdPicture(maskedSource()));
    pic->MaskUsed(2);
    const std::vector<uint32_t> masked = pixelsOf(*pic);
    EXPECT_EQ(masked[0] >> 24, 0u);      // white cleared
    pic->MaskUsed(0);
    const std::vector<uint32_t> after = pixelsOf(*pic);
    EXPECT_EQ(after[0], 0xFFFFFFFFu);    // white is back
    EXPECT_EQ(after[7] >> 24, 0u);       // the picture's own clear pixel stays clear
}

TEST_F(AlphaImageFiles, BitmapWithoutAnyPngWriterIsStoredAsBmp)
{
    testing_support::ScopedEnv gdiplus("VIDLARK_GDIPLUS", QStringLiteral("off"));
    testing_support::ScopedEnv zlib("VIDLARK_ZLIB", QStringLiteral("off"));
    plat::forms::Form form(alphatest::alphaForm({{QStringLiteral("pic"), 10, 10, 60, 40, {}}}));
    ASSERT_TRUE(form.Load());
    ZIDurirIdodi* pic = image(form, QStringLiteral("pic"));
    plat::Surface s(6, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            s.setPixel(x, y, 0xFF000000u | uint32_t(x * 40) << 8);
    ASSERT_TRUE(pic->LoadImage_FromStdPicture(plat::forms::StdPicture::fromSurface(s)));
    ASSERT_FALSE(pic->dibClass()->isZlibEnabled());
    const QByteArray stored = form.describe().controls[0].properties.readBytes(QStringLiteral("Image"));
    ASSERT_GE(stored.size(), 2);
    EXPECT_EQ(stored.left(2), QByteArray("BM"));
    c32bppDIB reread;
    ASSERT_TRUE(reread.LoadPicture_Stream(stored));
    EXPECT_EQ(reread.Width(), 6);
}

TEST_F(AlphaImageFiles, PixelLayoutsOfGetImageBytes)
{
    plat::forms::Form form(alphatest::alphaForm({{QStringLiteral("pic"), 10, 10, 20, 20, alphatest::solidPng(2, 2, 0x000000)}}));
    ASSERT_TRUE(form.Load());
    ZIDurirIdodi* pic = image(form, QStringLiteral("pic"));
    // Top-left pixel premultiplied B 64, G 32, R 0, A 128; bottom row opaque.
    const QByteArray pixels("\x40\x20\x00\x80\x00\x00\x00\x00\x01\x02\x03\xFF\x04\x05\x06\xFF", 16);
    ASSERT_TRUE(pic->SetImageBytes(pixels));
    struct Case {
        bool bgr, bottomUp, premultiplied;
        QByteArray first4;
    };
    const Case cases[] = {
        {true, false, false, QByteArray("\x7F\x3F\x00\x80", 4)},
        {false, false, false, QByteArray("\x00\x3F\x7F\x80", 4)},
        {true, false, true, QByteArray("\x40\x20\x00\x80", 4)},
        {true, true, false, QByteArray("\x01\x02\x03\xFF", 4)},
    };
    for (const Case& c : cases) {
        QByteArray out;
        int32_t scan = 0;
        ASSERT_TRUE(pic->GetImageBytes(out, scan, false, c.bgr, c.bottomUp, c.premultiplied));
        EXPECT_EQ(scan, 8);
        EXPECT_EQ(out.size(), 16);
        EXPECT_EQ(out.left(4), c.first4) << c.bgr << c.bottomUp << c.premultiplied;
    }
    // Too few bytes: refused, pixels kept.
    EXPECT_FALSE(pic->SetImageBytes(QByteArray(15, '\0')));
    QByteArray out;
    int32_t scan = 0;
    pic->GetImageBytes(out, scan, false, true, false, true);
    EXPECT_EQ(out, pixels);
}

TEST_F(AlphaImageFiles, LoadsThatFailKeepThePictureAndSizeArgumentsComeBack)
{
    plat::forms::Form form(alphatest::alphaForm({{QStringLiteral("pic"), 10, 10, 64, 48, alphatest::solidPng(4, 4, 0x00FF00)}}));
    ASSERT_TRUE(form.Load());
    ZIDurirIdodi* pic = image(form, QStringLiteral("pic"));
    pic->KeepOriginalFormat(true);
    const QString shortFile = dir.filePath(QStringLiteral("short.bin"));
    const QString junk = dir.filePath(QStringLiteral("junk.bin"));
    {
        QFile f(shortFile);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(40, 'x'));
        QFile g(junk);
        g.open(QIODevice::WriteOnly);
        g.write(QByteArray(400, 'x'));
    }
    int32_t w = 0, h = 0, d = 0;
    EXPECT_FALSE(pic->LoadImage_FromFile(shortFile, w, h, d));
    EXPECT_EQ(std::make_tuple(w, h, d), std::make_tuple(64, 48, 32));
    EXPECT_FALSE(pic->LoadImage_FromFile(junk)); // readable but no reader takes it
    EXPECT_FALSE(pic->LoadImage_FromArray(QByteArray(400, 'y')));
    EXPECT_EQ(pic->imageWidth(), 4); // the picture stays through all three
    EXPECT_EQ(pixelsOf(*pic)[0], 0xFF00FF00u);

    // A JPEG kept as its own bytes.
    const QString jpeg = dir.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(testing_support::runImageTool(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("30x20"),
                                                                          QStringLiteral("gradient:red-blue"), jpeg}));
    ASSERT_TRUE(pic->LoadImage_FromFile(jpeg));
    QByteArray held;
    EXPECT_TRUE(pic->GetStream(held));
    QFile f(jpeg);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(held, f.readAll());
    EXPECT_EQ(pic->ImageType(), pic->dibClass()->ImageType());

    // Cleared at run time: nothing shown, no picture.
    pic->ClearImage();
    EXPECT_EQ(pic->imageWidth(), 0);
    EXPECT_EQ(pic->ImageType(), ENUM_IMAGE_FORMAT::ImageNone);
}

TEST_F(AlphaImageFiles, SavedFilesOpenInIndependentTools)
{
    // Opaque blue square with a clear border, turned 45 degrees for the rendered copy.
    const QByteArray source = alphatest::pngOf(40, 40, [](int x, int y) { return x >= 4 && x < 36 && y >= 4 && y < 36 ? 0xFF2050E0u : 0u; });
    plat::forms::Form form(alphatest::alphaForm({{QStringLiteral("pic"), 10, 10, 60, 60, source}}));
    ASSERT_TRUE(form.Load());
    ZIDurirIdodi* pic = image(form, QStringLiteral("pic"));
    const QString png = dir.filePath(QStringLiteral("a.png")), jpg = dir.filePath(QStringLiteral("a.jpg")), bmp = dir.filePath(QStringLiteral("a.bmp")),
                  gif = dir.filePath(QStringLiteral("a.gif")), tga = dir.filePath(QStringLiteral("a.tga"));
    ASSERT_TRUE(pic->SaveToPNG(png));
    EXPECT_TRUE(testing_support::runImageTool(QStringLiteral("pngcheck"), {png}));
    ASSERT_TRUE(pic->SaveToJPG(jpg));
    EXPECT_TRUE(testing_support::djpegDecode(jpg));
    const auto quality = testing_support::runImageTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%Q"), jpg});
    ASSERT_TRUE(quality);
    EXPECT_EQ(quality->trimmed(), QByteArray("75"));
    EXPECT_FALSE(pic->SaveToJPG(QString()));

    // BMP (premultiplied 32-bit of an opaque-or-clear picture), GIF and TGA: the same pixels as the PNG.
    ASSERT_TRUE(pic->SaveToBMP(bmp, true));
    bool adaptive = false;
    ASSERT_TRUE(pic->SaveToGIF(gif, adaptive));
    ASSERT_TRUE(pic->SaveToTGA(QVariant(tga)));
    const auto reference = testing_support::magickDecode(png);
    ASSERT_TRUE(reference);
    for (const QString& file : {bmp, gif, tga}) {
        const auto other = testing_support::magickDecode(file);
        ASSERT_TRUE(other) << file.toStdString();
        ASSERT_EQ(other->width, reference->width);
        int differ = 0;
        for (size_t i = 0; i < other->pixels.size(); ++i) {
            const uint32_t a = other->pixels[i], b = reference->pixels[i];
            // Clear pixels compare by alpha alone.
            differ += (a >> 24) != (b >> 24) || ((a >> 24) != 0 && a != b);
        }
        EXPECT_EQ(differ, 0) << file.toStdString();
    }

    // The rendered copy, turned: trimmed as convert -trim trims it.
    pic->Rotation(45);
    const QString rendered = dir.filePath(QStringLiteral("rendered.png"));
    ASSERT_TRUE(pic->SaveRederedToPNG(rendered));
    EXPECT_TRUE(testing_support::runImageTool(QStringLiteral("pngcheck"), {rendered}));
    const auto trimmed = testing_support::magickDecode(rendered);
    ASSERT_TRUE(trimmed);
    const auto box = testing_support::runImageTool(QStringLiteral("convert"),
                                                   {rendered, QStringLiteral("-trim"), QStringLiteral("-format"), QStringLiteral("%wx%h"), QStringLiteral("info:")});
    ASSERT_TRUE(box);
    EXPECT_EQ(*box, QStringLiteral("%1x%2").arg(trimmed->width).arg(trimmed->height).toLatin1());
    EXPECT_GT(trimmed->width, 32);
    EXPECT_LE(trimmed->width, 40); // corners beyond the 40 x 40 canvas are lost
    // Opacity 0: a fully clear picture of the picture's size, nothing to trim.
    pic->Opacity(0);
    const QString clear = dir.filePath(QStringLiteral("clear.png"));
    ASSERT_TRUE(pic->SaveRederedToPNG(clear));
    const auto nothing = testing_support::magickDecode(clear);
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->width, 40);
}

// The picture of an image-list control's image, by list key in any case and
// image number; the icon handed over is destroyed once converted, and a
// list or image that is not there leaves the picture alone.
TEST_F(AlphaImageFiles, PictureFromAnImageListControl)
{
    plat::forms::FormDefinition d = alphatest::alphaForm({{QStringLiteral("pic"), 10, 10, 40, 40, alphatest::solidPng(4, 4, 0x00FF00)}});
    plat::forms::ControlDefinition lists;
    lists.className = QString::fromLatin1(USImageList::ClassName);
    lists.name = QStringLiteral("USImageList1");
    d.controls.push_back(lists);
    plat::forms::Form form(d);
    ASSERT_TRUE(form.Load());
    ZIDurirIdodi* pic = image(form, QStringLiteral("pic"));
    auto* source = form.control<USImageList>(QStringLiteral("USImageList1"));
    ASSERT_TRUE(pic && source);
    auto list = source->ImageLists()->Add(16, 16, QStringLiteral("Icons"));
    ASSERT_TRUE(list);
    for (uint32_t colour : {0xFFFF0000u, 0xFF0000FFu}) {
        c32bppDIB cell;
        ASSERT_TRUE(cell.InitializeDIB(16, 16));
        // Rows counted from the bottom: the lower half opaque, the upper half clear.
        for (int row = 0; row < 8; ++row)
            for (int x = 0; x < 16; ++x)
                for (int i = 0; i < 4; ++i)
                    cell.BitsPointer()[row * cell.scanWidth() + 4 * x + i] = uint8_t(colour >> (8 * i));
        ASSERT_TRUE(list->Images()->AddImageEntry(cell, QVariant(), QString(), QString(), true, 1));
    }

    // Records the icons the control was given.
    struct Recorder : IImageListIconSource {
        IImageListIconSource* real = nullptr;
        std::vector<plat::HICON> given;
        plat::HICON ExtractListIcon(const QVariant& Key, const QVariant& Index) override
        {
            const plat::HICON icon = real->ExtractListIcon(Key, Index);
            given.push_back(icon);
            return icon;
        }
    } recorder;
    recorder.real = source;

    ASSERT_TRUE(pic->LoadImage_FromUSImageList(&recorder, 2, QStringLiteral("ICONS")));
    ASSERT_EQ(recorder.given.size(), 1u);
    plat::ICONINFO info;
    EXPECT_FALSE(plat::GetIconInfo(recorder.given[0], &info)); // gone
    EXPECT_EQ(pic->imageWidth(), 16);
    const std::vector<uint32_t> pixels = pixelsOf(*pic);
    ASSERT_EQ(pixels.size(), 256u);
    EXPECT_EQ(pixels[0] >> 24, 0u);
    EXPECT_EQ(pixels[255], 0xFF0000FFu);

    EXPECT_FALSE(pic->LoadImage_FromUSImageList(source, 3, QStringLiteral("Icons")));
    EXPECT_FALSE(pic->LoadImage_FromUSImageList(source, 1, QStringLiteral("none")));
    EXPECT_FALSE(pic->LoadImage_FromUSImageList(nullptr, 1));
    EXPECT_EQ(pixelsOf(*pic)[255], 0xFF0000FFu);
    ASSERT_TRUE(pic->LoadImage_FromUSImageList(source, 1, QStringLiteral("Icons")));
    EXPECT_EQ(pixelsOf(*pic)[255], 0xFFFF0000u);
}
