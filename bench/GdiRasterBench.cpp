// The everyday GDI work at 1920 x 1080 beside Qt's raster engine on the same
// pixels: BitBlt source copy and a ternary raster operation, FillRect,
// GradientFill, ExtTextOut of 10,000 anti-aliased glyphs of DejaVu Sans 9 pt,
// and a c32bppDIB-style round trip through a 24-bit DIB (BitBlt out,
// SetDIBitsToDevice back).
#include <benchmark/benchmark.h>

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "testing/GuiApp.h"

namespace {

constexpr int kW = 1920, kH = 1080;

struct Dib {
    plat::HDC dc = 0;
    plat::HBITMAP bmp = 0;
    plat::HGDIOBJ old = 0;
    uint8_t* bits = nullptr;
    Dib(int w, int h, int bpp = 32)
    {
        plat::BITMAPINFO bi;
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biBitCount = static_cast<uint16_t>(bpp);
        dc = plat::CreateCompatibleDC(0);
        void* p = nullptr;
        bmp = plat::CreateDIBSection(dc, &bi, plat::DIB_RGB_COLORS, &p);
        bits = static_cast<uint8_t*>(p);
        old = plat::SelectObject(dc, bmp);
        for (size_t i = 0, n = size_t(plat::dibRowBytes(w, bpp)) * size_t(h); i < n; ++i)
            bits[i] = uint8_t(i * 2654435761u >> 24);
    }
    ~Dib()
    {
        plat::SelectObject(dc, old);
        plat::DeleteObject(bmp);
        plat::DeleteDC(dc);
    }
};

QImage qtImage()
{
    QImage img(kW, kH, QImage::Format_RGB32);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            reinterpret_cast<uint32_t*>(img.scanLine(y))[x] = uint32_t((y * kW + x) * 2654435761u);
    return img;
}

void pixels(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kW * kH); }

void GdiBitBltCopy(benchmark::State& state)
{
    Dib src(kW, kH), dst(kW, kH);
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::BitBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, plat::SRCCOPY));
    pixels(state);
}

void QtCopy(benchmark::State& state)
{
    const QImage src = qtImage();
    QImage dst(kW, kH, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&dst);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, src);
    }
    pixels(state);
}

// Pattern, source and destination: (P & S) | (~P & D), through the brush.
void GdiBitBltTernaryRop(benchmark::State& state)
{
    Dib src(kW, kH), dst(kW, kH);
    const plat::HBRUSH brush = plat::CreateSolidBrush(0x00336699);
    const plat::HGDIOBJ old = plat::SelectObject(dst.dc, brush);
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::BitBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, 0x00B8074A));
    plat::SelectObject(dst.dc, old);
    plat::DeleteObject(brush);
    pixels(state);
}

// Qt's raster operations are binary: source XOR destination.
void QtRasterOp(benchmark::State& state)
{
    const QImage src = qtImage();
    QImage dst(kW, kH, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&dst);
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.drawImage(0, 0, src);
    }
    pixels(state);
}

void GdiFillRect(benchmark::State& state)
{
    Dib dst(kW, kH);
    const plat::HBRUSH brush = plat::CreateSolidBrush(0x00336699);
    const plat::RECT r{0, 0, kW, kH};
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::FillRect(dst.dc, &r, brush));
    plat::DeleteObject(brush);
    pixels(state);
}

void QtFillRect(benchmark::State& state)
{
    QImage dst(kW, kH, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&dst);
        p.fillRect(0, 0, kW, kH, QColor(0x99, 0x66, 0x33));
    }
    pixels(state);
}

void GdiGradientFill(benchmark::State& state)
{
    Dib dst(kW, kH);
    plat::TRIVERTEX v[2] = {{0, 0, 0xFF00, 0x8000, 0x0000, 0}, {kW, kH, 0x0000, 0x4000, 0xFF00, 0}};
    plat::GRADIENT_RECT r{0, 1};
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::GradientFill(dst.dc, v, 2, &r, 1, plat::GRADIENT_FILL_RECT_H));
    pixels(state);
}

void QtLinearGradient(benchmark::State& state)
{
    QImage dst(kW, kH, QImage::Format_RGB32);
    QLinearGradient g(0, 0, kW, 0);
    g.setColorAt(0, QColor(0xFF, 0x80, 0x00));
    g.setColorAt(1, QColor(0x00, 0x40, 0xFF));
    for (auto _ : state) {
        QPainter p(&dst);
        p.fillRect(0, 0, kW, kH, g);
    }
    pixels(state);
}

// 80 lines of 125 characters.
constexpr int kLines = 80, kColumns = 125;
const QString& glyphLine()
{
    static const QString line = [] {
        QString s;
        for (int i = 0; i < kColumns; ++i)
            s += QChar(u'a' + (i * 7) % 26);
        return s;
    }();
    return line;
}

void glyphs(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kLines * kColumns); }

void GdiExtTextOut(benchmark::State& state)
{
    Dib dst(kW, kH);
    const plat::HFONT font = plat::CreateFont(plat::fontHeightFromPoints(9), 0, 0, 0, plat::FW_NORMAL, 0, 0, 0, plat::DEFAULT_CHARSET, 0, 0,
                                              plat::CLEARTYPE_NATURAL_QUALITY, 0, QStringLiteral("DejaVu Sans"));
    const plat::HGDIOBJ old = plat::SelectObject(dst.dc, font);
    plat::SetBkMode(dst.dc, plat::TRANSPARENT);
    for (auto _ : state)
        for (int l = 0; l < kLines; ++l)
            benchmark::DoNotOptimize(plat::ExtTextOut(dst.dc, 4, 13 * l, 0, nullptr, glyphLine()));
    plat::SelectObject(dst.dc, old);
    plat::DeleteObject(font);
    glyphs(state);
}

void QtDrawText(benchmark::State& state)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testing_support::guiApplication();
    const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
    font.setPixelSize(-plat::fontHeightFromPoints(9));
    font.setStyleStrategy(QFont::PreferAntialias);
    QImage dst(kW, kH, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&dst);
        p.setFont(font);
        for (int l = 0; l < kLines; ++l)
            p.drawText(4, 13 * l + 10, glyphLine());
    }
    glyphs(state);
}

// Out of a 32-bit DC into a 24-bit DIB and back: what drawing a picture
// onto a DC does around its own blend.
void GdiDibRoundTrip(benchmark::State& state)
{
    Dib screen(kW, kH), capture(kW, kH, 24);
    plat::BITMAPINFO info;
    info.bmiHeader.biWidth = kW;
    info.bmiHeader.biHeight = -kH;
    info.bmiHeader.biBitCount = 24;
    for (auto _ : state) {
        plat::BitBlt(capture.dc, 0, 0, kW, kH, screen.dc, 0, 0, plat::SRCCOPY);
        benchmark::DoNotOptimize(
            plat::SetDIBitsToDevice(screen.dc, 0, 0, kW, kH, 0, 0, 0, kH, capture.bits, &info, plat::DIB_RGB_COLORS));
    }
    pixels(state);
}

void QtConvertRoundTrip(benchmark::State& state)
{
    QImage img = qtImage();
    for (auto _ : state) {
        const QImage rgb = img.convertToFormat(QImage::Format_RGB888);
        QPainter p(&img);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, rgb);
    }
    pixels(state);
}

} // namespace

BENCHMARK(GdiBitBltCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(QtCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(GdiBitBltTernaryRop)->Unit(benchmark::kMillisecond);
BENCHMARK(QtRasterOp)->Unit(benchmark::kMillisecond);
BENCHMARK(GdiFillRect)->Unit(benchmark::kMillisecond);
BENCHMARK(QtFillRect)->Unit(benchmark::kMillisecond);
BENCHMARK(GdiGradientFill)->Unit(benchmark::kMillisecond);
BENCHMARK(QtLinearGradient)->Unit(benchmark::kMillisecond);
BENCHMARK(GdiExtTextOut)->Unit(benchmark::kMillisecond);
BENCHMARK(QtDrawText)->Unit(benchmark::kMillisecond);
BENCHMARK(GdiDibRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(QtConvertRoundTrip)->Unit(benchmark::kMillisecond);
