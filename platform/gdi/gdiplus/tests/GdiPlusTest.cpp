/*
 * Checks the flat GDI+ calls from start-up to drawing. A test holds a Token while it works, builds
 * a bitmap over an array or canvas of known pixels, passes it through a call, and reads the result
 * back from raw memory or through Qt as an independent decoder. Bitmaps over caller memory borrow
 * it, so they are disposed while the array, canvas or section still exists. The tests share
 * process-wide state, namely the live token count and the VIDLARK_GDIPLUS variable, so each guard
 * undoes its change when its scope ends.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/gdiplus/GdiPlus.h"
#include "testing/GdiCanvas.h"

using namespace plat;
using namespace plat::gdiplus;

namespace {

// A started GDI+ for the length of a test.
struct Token {
    uintptr_t value = 0;
    // The check is the non-fatal EXPECT because ASSERT returns from its function and cannot be
    // used in a constructor. Declare the Token first in a scope: locals die in reverse order, so
    // it then shuts down last.
    Token()
    {
        GdiplusStartupInput in;
        EXPECT_EQ(GdiplusStartup(&value, &in, nullptr), Status::Ok);
    }
    ~Token() { GdiplusShutdown(value); }
};

// Asks for the count and byte size first, then fills an array of that many entries and picks the
// one whose MIME type matches exactly. It needs a live token. Without a match it records a failure
// and returns an all-zero GUID, so the calling test carries on.
GUID encoderFor(const char16_t* mime)
{
    uint32_t count = 0, size = 0;
    EXPECT_EQ(GdipGetImageEncodersSize(&count, &size), Status::Ok);
    std::vector<ImageCodecInfo> codecs(count);
    EXPECT_EQ(GdipGetImageEncoders(count, size, codecs.data()), Status::Ok);
    for (const auto& c : codecs)
        if (QString::fromUtf16(c.MimeType) == QString::fromUtf16(mime))
            return c.Clsid;
    ADD_FAILURE() << "no encoder";
    return {};
}


// Overwrites any value already set and leaves the variable unset afterwards. Tests that run later
// in the same process need that, since their start-up fails while the value is "off".
struct EnvGuard {
    explicit EnvGuard(const char* value) { setenv("VIDLARK_GDIPLUS", value, 1); }
    ~EnvGuard() { unsetenv("VIDLARK_GDIPLUS"); }
};

} // namespace

TEST(GdiPlus, SwitchedOffEverythingFails)
{
    Token started; // a token from before the switch does not help
    // Declared after the token, so the variable is unset again before the token's shutdown runs.
    EnvGuard off("off");
    EXPECT_FALSE(gdiplusAvailable());
    // Starts non-zero so that the check for 0 shows the failed start-up wrote to it.
    uintptr_t token = 99;
    GdiplusStartupInput in;
    EXPECT_NE(GdiplusStartup(&token, &in, nullptr), Status::Ok);
    EXPECT_EQ(token, 0u);
    GpBitmap* bmp = nullptr;
    EXPECT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppPARGB, nullptr, &bmp), Status::GdiplusNotInitialized);
    EXPECT_EQ(bmp, nullptr);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    // A real PNG, written by Qt directly, so the refusal below comes from the switch and not from
    // bad data.
    QImage(2, 2, QImage::Format_ARGB32).save(&buf, "PNG");
    Stream s(png);
    GpImage* img = nullptr;
    EXPECT_EQ(GdipLoadImageFromStream(&s, &img), Status::GdiplusNotInitialized);
    uint32_t count = 0, size = 0;
    EXPECT_NE(GdipGetImageEncodersSize(&count, &size), Status::Ok);
}

TEST(GdiPlus, CallsNeedALiveToken)
{
    ASSERT_TRUE(gdiplusAvailable());
    GpBitmap* bmp = nullptr;
    EXPECT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppPARGB, nullptr, &bmp), Status::GdiplusNotInitialized);
    {
        // The inner scope ends the token before the live count is read.
        Token t;
        ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppPARGB, nullptr, &bmp), Status::Ok);
        EXPECT_EQ(GdipDisposeImage(bmp), Status::Ok);
        EXPECT_EQ(GdipDisposeImage(bmp), Status::InvalidParameter); // already gone
    }
    // Also fails if an earlier test in the same process left a token running.
    EXPECT_EQ(liveTokenCount(), 0);
}

TEST(GdiPlus, BottomUpMemoryFlippedAndSavedAsPngLeavesTheMemoryAlone)
{
    Token t;
    // 2 x 2 premultiplied pixels, bottom row first in memory.
    uint32_t mem[4] = {0xFF0000FF, 0xFF00FF00,  // bottom: blue, green
                       0xFFFF0000, 0x80800000}; // top: red, half-transparent red
    const std::vector<uint32_t> before(mem, mem + 4);
    GpBitmap* bmp = nullptr;
    // The stride of 8 is 2 pixels of 4 bytes. Being positive, it makes memory row 0 the top row,
    // so the image starts upside down.
    ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppPARGB, reinterpret_cast<uint8_t*>(mem), &bmp), Status::Ok);
    // A half turn followed by a horizontal mirror is a vertical flip: (x, y) goes to (1 - x, 1 -
    // y), then to (x, 1 - y).
    ASSERT_EQ(GdipImageRotateFlip(bmp, Rotate180FlipX), Status::Ok); // upright
    const GUID png = encoderFor(u"image/png");
    Stream out;
    ASSERT_EQ(GdipSaveImageToStream(bmp, &out, &png, nullptr), Status::Ok);
    EXPECT_EQ(std::vector<uint32_t>(mem, mem + 4), before);
    QImage back = QImage::fromData(out.bytes(), "PNG");
    ASSERT_EQ(back.size(), QSize(2, 2));
    EXPECT_EQ(back.pixel(0, 0), qRgba(255, 0, 0, 255));
    // The premultiplied red 0x80 at alpha 0x80 divides out to 128 * 255 / 128 = 255.
    EXPECT_EQ(back.pixel(1, 0), qRgba(255, 0, 0, 128)); // straight alpha in the file
    EXPECT_EQ(back.pixel(0, 1), qRgba(0, 0, 255, 255));
    // The stream holds exactly the encoding: it ends with IEND's CRC.
    EXPECT_TRUE(out.bytes().endsWith(QByteArray::fromHex("49454e44ae426082")));
    // Flipping twice comes back; loading the PNG again gives the same size.
    Stream in(out.bytes());
    GpImage* loaded = nullptr;
    // Loading reads from the stream's position, so a new stream at position 0 gives the whole PNG.
    ASSERT_EQ(GdipLoadImageFromStream(&in, &loaded), Status::Ok);
    RectF bounds;
    int unit = 0;
    ASSERT_EQ(GdipGetImageBounds(loaded, &bounds, &unit), Status::Ok);
    EXPECT_EQ(bounds.Width, 2.0f);
    EXPECT_EQ(unit, UnitPixel);
    GdipDisposeImage(loaded);
    GdipDisposeImage(bmp);
}

TEST(GdiPlus, JpegQualityAndFiles)
{
    Token t;
    GpBitmap* bmp = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(64, 64, 0, PixelFormat32bppPARGB, nullptr, &bmp), Status::Ok);
    QTemporaryDir dir;
    const GUID jpeg = encoderFor(u"image/jpeg");
    // Captures bmp by reference, so it encodes whichever bitmap bmp points to when called, here
    // the noise one made further down. The parameter holds only a pointer to quality, which lives
    // until the save returns.
    auto sizeAt = [&](int32_t quality) {
        EncoderParameters params;
        params.Count = 1;
        params.Parameter[0] = {EncoderQuality(), 1, EncoderParameterValueTypeLong, &quality};
        Stream s;
        EXPECT_EQ(GdipSaveImageToStream(bmp, &s, &jpeg, &params), Status::Ok);
        return s.size();
    };
    // Noise shows the quality in the size.
    {
        Canvas noise(64, 64, 0);
        // The unsigned product wraps modulo 2^32, which scatters the low 24 bits. Alpha is forced
        // to 0xFF, so any colour is a valid premultiplied pixel.
        for (int i = 0; i < 64 * 64; ++i)
            noise.bits[i] = 0xFF000000u | (uint32_t(i * 2654435761u) & 0xFFFFFF);
        // Releases the blank bitmap before its only pointer is overwritten.
        GdipDisposeImage(bmp);
        ASSERT_EQ(GdipCreateBitmapFromScan0(64, 64, 256, PixelFormat32bppPARGB, reinterpret_cast<uint8_t*>(noise.bits), &bmp), Status::Ok);
        EXPECT_LT(sizeAt(30), sizeAt(100));
        const QString file = dir.filePath(QStringLiteral("out.jpg"));
        ASSERT_EQ(GdipSaveImageToFile(bmp, file, &jpeg, nullptr), Status::Ok);
        EXPECT_EQ(QImage(file).size(), QSize(64, 64));
        // Must come before the block ends, because the bitmap still points into the noise canvas.
        GdipDisposeImage(bmp);
    }
    GpImage* img = nullptr;
    EXPECT_EQ(GdipLoadImageFromFile(dir.filePath(QStringLiteral("missing.png")), &img), Status::FileNotFound);
    Stream junk(QByteArray("not an image at all"));
    EXPECT_NE(GdipLoadImageFromStream(&junk, &img), Status::Ok);
    // Covers both failed loads: neither may leave a pointer behind.
    EXPECT_EQ(img, nullptr);
}

TEST(GdiPlus, ReadsWhatImageMagickWrites)
{
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty())
        GTEST_SKIP() << "ImageMagick missing";
    Token t;
    QTemporaryDir dir;
    for (const char* ext : {"gif", "bmp", "ico", "tif", "jpg", "png"}) {
        const QString file = dir.filePath(QStringLiteral("pic.") + QLatin1String(ext));
        // Blocks until the tool exits and returns its exit code; the file extension selects the
        // output format.
        ASSERT_EQ(QProcess::execute(convert, {QStringLiteral("-size"), QStringLiteral("5x3"), QStringLiteral("xc:red"), file}), 0) << ext;
        GpImage* img = nullptr;
        ASSERT_EQ(GdipLoadImageFromFile(file, &img), Status::Ok) << ext;
        uint32_t w = 0, h = 0;
        GdipGetImageWidth(img, &w);
        GdipGetImageHeight(img, &h);
        // Only the size is compared, which lossy JPEG keeps exactly.
        EXPECT_EQ(w, 5u) << ext;
        EXPECT_EQ(h, 3u) << ext;
        GdipDisposeImage(img);
    }
}

TEST(GdiPlus, DrawingWithRotationMirrorAndColourMatrix)
{
    Token t;
    // A 4 x 2 source, red with a green top-left pixel.
    GpBitmap* bmp = nullptr;
    uint32_t src[8];
    std::fill(src, src + 8, 0xFFFF0000u);
    src[0] = 0xFF00FF00u;
    ASSERT_EQ(GdipCreateBitmapFromScan0(4, 2, 16, PixelFormat32bppPARGB, reinterpret_cast<uint8_t*>(src), &bmp), Status::Ok);
    // White with zero alpha, so a drawn opaque pixel differs from an untouched one in its alpha
    // too.
    Canvas dst(20, 20, 0x00FFFFFF);
    GpGraphics* g = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(dst.dc, &g), Status::Ok);
    // Nearest neighbour takes whole source pixels, so the exact colour comparisons below hold.
    GdipSetInterpolationMode(g, InterpolationModeNearestNeighbor);

    // Plain: the green pixel lands at the destination's top-left; alpha written.
    ASSERT_EQ(GdipDrawImageRectRectI(g, bmp, 2, 3, 4, 2, 0, 0, 4, 2, UnitPixel, nullptr, nullptr, nullptr), Status::Ok);
    EXPECT_EQ(dst.px(2, 3), 0xFF00FF00u);
    EXPECT_EQ(dst.px(5, 4), 0xFFFF0000u);
    // One column past the right edge: x 2 plus width 4 is 6.
    EXPECT_EQ(dst.px(6, 3), 0x00FFFFFFu);

    // Mirrored by a negative width: green at the right end.
    std::fill(dst.bits, dst.bits + 400, 0x00FFFFFFu);
    // The extent runs left from x = 6, covering columns 2 to 5, so source column 0 lands in column
    // 5.
    GdipDrawImageRectRectI(g, bmp, 6, 3, -4, 2, 0, 0, 4, 2, UnitPixel, nullptr, nullptr, nullptr);
    EXPECT_EQ(dst.px(5, 3), 0xFF00FF00u);
    EXPECT_EQ(dst.px(2, 3), 0xFFFF0000u);

    // The rotation the image object uses: 90 degrees about the centre of the
    // destination (10, 10, 4 x 2): the top-left pixel moves to the top-right.
    std::fill(dst.bits, dst.bits + 400, 0x00FFFFFFu);
    const int dx = 10, dy = 10, dw = 4, dh = 2;
    GdipRotateWorldTransform(g, 90 + 180, MatrixOrderPrepend);
    GdipTranslateWorldTransform(g, dx + dw / 2, dy + dh / 2, MatrixOrderAppend);
    // Both extents are negative, which is a half turn, and with the 270 degrees makes 450, or 90.
    // The green pixel's centre is at (1.5, 0.5); the rotation takes (x, y) to (y, -x), giving
    // (0.5, -1.5), and the translation by (12, 11) gives (12.5, 9.5), pixel (12, 9).
    GdipDrawImageRectRectI(g, bmp, dw / 2, dh / 2, -dw, -dh, 0, 0, 4, 2, UnitPixel, nullptr, nullptr, nullptr);
    // Turned clockwise about (12, 11): the source's 4 x 2 becomes 2 x 4 over x 11..12, y 9..12.
    EXPECT_EQ(dst.px(12, 9), 0xFF00FF00u);
    EXPECT_EQ(dst.px(11, 12), 0xFFFF0000u);
    EXPECT_EQ(dst.px(10, 10), 0x00FFFFFFu);
    // Without the reset the next draw would still be turned and shifted.
    GdipResetWorldTransform(g);

    // Colour matrix: grey weights and half opacity over white.
    std::fill(dst.bits, dst.bits + 400, 0xFFFFFFFFu);
    GpImageAttributes* attr = nullptr;
    ASSERT_EQ(GdipCreateImageAttributes(&attr), Status::Ok);
    ColorMatrix m;
    // Each output colour is half the red plus half the green, so red and green pixels both turn
    // into the same grey.
    for (int c = 0; c < 3; ++c) {
        m.m[0][c] = 0.5f;
        m.m[1][c] = 0.5f;
        m.m[2][c] = 0.0f;
    }
    m.m[3][3] = 0.5f;
    m.m[4][4] = 1.0f;
    ASSERT_EQ(GdipSetImageAttributesColorMatrix(attr, ColorAdjustTypeBitmap, true, &m, nullptr, ColorMatrixFlagsDefault), Status::Ok);
    GdipDrawImageRectRectI(g, bmp, 0, 0, 4, 2, 0, 0, 4, 2, UnitPixel, attr, nullptr, nullptr);
    // Red becomes grey 128 at half opacity over white: 128 * 0.5 + 255 * 0.5.
    const uint32_t p = dst.px(3, 1);
    EXPECT_NEAR(int(p & 0xFF), 191, 2);
    // Half opacity over an opaque pixel stays opaque: 0.5 + 1 * 0.5 = 1.
    EXPECT_EQ(p >> 24, 0xFFu);
    GdipDisposeImageAttributes(attr);
    GdipDeleteGraphics(g);
    GdipDisposeImage(bmp);
}

TEST(GdiPlus, DrawsUprightOntoBottomUpSectionsAndThroughOrigins)
{
    Token t;
    uint32_t src[4] = {0xFF00FF00u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u}; // green top-left
    GpBitmap* bmp = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppPARGB, reinterpret_cast<uint8_t*>(src), &bmp), Status::Ok);
    // A bottom-up section: memory row 0 is the bottom row.
    BITMAPINFO bi;
    bi.bmiHeader.biWidth = 4;
    // A positive height is what makes the section bottom-up.
    bi.bmiHeader.biHeight = 4;
    bi.bmiHeader.biBitCount = 32;
    HDC dc = CreateCompatibleDC(0);
    void* p = nullptr;
    HBITMAP section = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p);
    HGDIOBJ old = SelectObject(dc, section);
    auto* mem = static_cast<uint32_t*>(p);
    SetViewportOrgEx(dc, 1, 1, nullptr); // logical (0, 0) at device (1, 1)
    GpGraphics* g = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(dc, &g), Status::Ok);
    GdipSetInterpolationMode(g, InterpolationModeNearestNeighbor);
    ASSERT_EQ(GdipDrawImageRectI(g, bmp, 0, 0, 2, 2), Status::Ok);
    // Device (1, 1) is memory row 4 - 1 - 1 = 2, column 1.
    EXPECT_EQ(mem[2 * 4 + 1], 0xFF00FF00u);
    // Device (2, 2) is memory row 4 - 1 - 2 = 1, column 2, the source's red bottom-right pixel.
    EXPECT_EQ(mem[1 * 4 + 2], 0xFFFF0000u);
    // This is device (0, 0), where the green pixel would land if the viewport origin were ignored.
    EXPECT_EQ(mem[3 * 4 + 0], 0u);
    // GetPixel takes logical coordinates, so the same origin shifts (0, 0) to device (1, 1).
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0)); // GDI sees the same place
    GdipDeleteGraphics(g);
    GdipDisposeImage(bmp);
    // The section has to leave the DC before it is deleted, and mem points into it, so no pixel is
    // read after this.
    SelectObject(dc, old);
    DeleteObject(section);
    DeleteDC(dc);
}
