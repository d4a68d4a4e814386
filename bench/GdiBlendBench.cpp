// AlphaBlend of a premultiplied 1920 x 1080 picture and a halftone StretchBlt
// of a 2560 x 1440 picture down to 1920 x 1080, beside Qt's raster engine
// doing the same on QImage (source-over, and a smooth scaled draw).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "platform/gdi/Gdi.h"

namespace {

constexpr int kW = 1920, kH = 1080;
constexpr int kSrcW = 2560, kSrcH = 1440;

struct Dib {
    plat::HDC dc = 0;
    plat::HBITMAP bmp = 0;
    plat::HGDIOBJ old = 0;
    uint32_t* bits = nullptr;
    Dib(int w, int h)
    {
        plat::BITMAPINFO bi;
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biBitCount = 32;
        dc = plat::CreateCompatibleDC(0);
        void* p = nullptr;
        bmp = plat::CreateDIBSection(dc, &bi, plat::DIB_RGB_COLORS, &p);
        bits = static_cast<uint32_t*>(p);
        old = plat::SelectObject(dc, bmp);
    }
    ~Dib()
    {
        plat::SelectObject(dc, old);
        plat::DeleteObject(bmp);
        plat::DeleteDC(dc);
    }
};

// Premultiplied pixels with varied alpha.
uint32_t samplePixel(int x, int y)
{
    const uint32_t a = static_cast<uint32_t>((x * 7 + y * 3) & 0xFF);
    const uint32_t c = (static_cast<uint32_t>(x ^ y) & 0xFF) * a / 255;
    return (a << 24) | (c << 16) | ((c / 2) << 8) | (a - c / 3);
}

void fillSample(uint32_t* bits, int w, int h)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bits[y * w + x] = samplePixel(x, y);
}

void GdiAlphaBlend(benchmark::State& state)
{
    Dib src(kW, kH), dst(kW, kH);
    fillSample(src.bits, kW, kH);
    std::fill(dst.bits, dst.bits + kW * kH, 0xFF336699u);
    const plat::BLENDFUNCTION bf{plat::AC_SRC_OVER, 0, 255, plat::AC_SRC_ALPHA};
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::AlphaBlend(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, kW, kH, bf));
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void QtSourceOver(benchmark::State& state)
{
    QImage src(kW, kH, QImage::Format_ARGB32_Premultiplied), dst(kW, kH, QImage::Format_ARGB32_Premultiplied);
    fillSample(reinterpret_cast<uint32_t*>(src.bits()), kW, kH);
    dst.fill(0xFF336699u);
    for (auto _ : state) {
        QPainter p(&dst);
        p.drawImage(0, 0, src);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void GdiStretchHalftone(benchmark::State& state)
{
    Dib src(kSrcW, kSrcH), dst(kW, kH);
    fillSample(src.bits, kSrcW, kSrcH);
    plat::SetStretchBltMode(dst.dc, plat::HALFTONE);
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::StretchBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, kSrcW, kSrcH, plat::SRCCOPY));
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void QtSmoothScale(benchmark::State& state)
{
    QImage src(kSrcW, kSrcH, QImage::Format_RGB32), dst(kW, kH, QImage::Format_RGB32);
    fillSample(reinterpret_cast<uint32_t*>(src.bits()), kSrcW, kSrcH);
    for (auto _ : state) {
        QPainter p(&dst);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(0, 0, kW, kH), src);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

} // namespace

BENCHMARK(GdiAlphaBlend)->Unit(benchmark::kMillisecond);
BENCHMARK(QtSourceOver)->Unit(benchmark::kMillisecond);
BENCHMARK(GdiStretchHalftone)->Unit(benchmark::kMillisecond);
BENCHMARK(QtSmoothScale)->Unit(benchmark::kMillisecond);
