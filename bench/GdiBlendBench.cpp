// AlphaBlend of a premultiplied 1920 x 1080 picture (1:1 and stretched from
// 1280 x 720, per-pixel and constant alpha) and a halftone StretchBlt of a
// 2560 x 1440 picture down to 1920 x 1080, beside Qt's raster engine doing
// the same on QImage (source-over at an opacity, and a smooth scaled draw).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "platform/gdi/Gdi.h"

namespace {

constexpr int kW = 1920, kH = 1080;
constexpr int kSrcW = 2560, kSrcH = 1440;
constexpr int kSmallW = 1280, kSmallH = 720;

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

// Per-pixel alpha (AC_SRC_ALPHA) or a constant alpha alone, from a source
// of the destination's size or stretched from a smaller one.
void gdiAlphaBlend(benchmark::State& state, bool perPixel, uint8_t constant, int srcW, int srcH)
{
    Dib src(srcW, srcH), dst(kW, kH);
    fillSample(src.bits, srcW, srcH);
    std::fill(dst.bits, dst.bits + kW * kH, 0xFF336699u);
    const plat::BLENDFUNCTION bf{plat::AC_SRC_OVER, 0, constant, static_cast<uint8_t>(perPixel ? plat::AC_SRC_ALPHA : 0)};
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::AlphaBlend(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, srcW, srcH, bf));
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

// A premultiplied source over at an opacity (1 for the plain draw); a
// constant-alpha AlphaBlend mixes an opaque source the same way.
void qtSourceOver(benchmark::State& state, qreal opacity, int srcW, int srcH)
{
    QImage src(srcW, srcH, QImage::Format_ARGB32_Premultiplied), dst(kW, kH, QImage::Format_ARGB32_Premultiplied);
    fillSample(reinterpret_cast<uint32_t*>(src.bits()), srcW, srcH);
    if (opacity < 1)
        src = src.convertToFormat(QImage::Format_RGB32);
    dst.fill(0xFF336699u);
    for (auto _ : state) {
        QPainter p(&dst);
        p.setOpacity(opacity);
        p.drawImage(QRect(0, 0, kW, kH), src);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void GdiAlphaBlend(benchmark::State& state) { gdiAlphaBlend(state, true, 255, kW, kH); }
void QtSourceOver(benchmark::State& state) { qtSourceOver(state, 1, kW, kH); }
void GdiAlphaBlendConstant(benchmark::State& state) { gdiAlphaBlend(state, false, 128, kW, kH); }
void QtSourceOverOpacity(benchmark::State& state) { qtSourceOver(state, 128 / 255.0, kW, kH); }
void GdiAlphaBlendStretched(benchmark::State& state) { gdiAlphaBlend(state, true, 255, kSmallW, kSmallH); }
void QtSourceOverStretched(benchmark::State& state) { qtSourceOver(state, 1, kSmallW, kSmallH); }
void GdiAlphaBlendConstantStretched(benchmark::State& state) { gdiAlphaBlend(state, false, 128, kSmallW, kSmallH); }
void QtSourceOverOpacityStretched(benchmark::State& state) { qtSourceOver(state, 128 / 255.0, kSmallW, kSmallH); }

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
BENCHMARK(GdiAlphaBlendConstant)->Unit(benchmark::kMillisecond);
BENCHMARK(QtSourceOverOpacity)->Unit(benchmark::kMillisecond);
BENCHMARK(GdiAlphaBlendStretched)->Unit(benchmark::kMillisecond);
BENCHMARK(QtSourceOverStretched)->Unit(benchmark::kMillisecond);
BENCHMARK(GdiAlphaBlendConstantStretched)->Unit(benchmark::kMillisecond);
BENCHMARK(QtSourceOverOpacityStretched)->Unit(benchmark::kMillisecond);
BENCHMARK(GdiStretchHalftone)->Unit(benchmark::kMillisecond);
BENCHMARK(QtSmoothScale)->Unit(benchmark::kMillisecond);
