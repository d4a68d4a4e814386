// AlphaBlend of a premultiplied 1920 x 1080 picture (1:1 and stretched from
// 1280 x 720, per-pixel and constant alpha) and a halftone StretchBlt of a
// 2560 x 1440 picture down to 1920 x 1080, beside Qt's raster engine doing
// the same on QImage (source-over at an opacity, and a smooth scaled draw).
// Each pair checks once, outside the timing, that both sides leave the same
// pixels over the same background (within the blends' rounding; a stretched
// source is smooth, so that the two sides' sampling conventions and the
// halftone's box average beside Qt's filter differ by a few levels). Both sides may use threads: real time and
// the process's processor time are reported.
#include <benchmark/benchmark.h>

#include <cmath>

#include <QImage>
#include <QPainter>

#include "bench/PairCheck.h"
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

// Smooth premultiplied pixels: where a stretch takes a neighbouring pixel
// of its peer's, the colours differ by a level or two, not by the noise of
// the sample above.
void fillSmooth(uint32_t* bits, int w, int h)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t a = uint32_t(128 + 127 * std::sin(x * 6.0 / w) * std::cos(y * 5.0 / h));
            const uint32_t c = uint32_t(x * 255 / w) * a / 255, d = uint32_t(y * 255 / h) * a / 255;
            bits[y * w + x] = (a << 24) | (c << 16) | (d << 8) | (a - (c + d) / 3);
        }
}

// The five works: per-pixel alpha (AC_SRC_ALPHA) or a constant alpha alone,
// from a source of the destination's size or stretched from a smaller one;
// and the halftone stretch.
enum Work { Blend, BlendConstant, BlendStretched, BlendConstantStretched, Halftone };

struct WorkInfo {
    const char* name;
    bool perPixel;
    uint8_t constant;
    int srcW, srcH;
    int tolerance;
};

constexpr WorkInfo kWorks[] = {
    {"AlphaBlend", true, 255, kW, kH, 1},
    {"AlphaBlendConstant", false, 128, kW, kH, 1},
    {"AlphaBlendStretched", true, 255, kSmallW, kSmallH, 3},
    {"AlphaBlendConstantStretched", false, 128, kSmallW, kSmallH, 3},
    {"StretchHalftone", false, 0, kSrcW, kSrcH, 3},
};

// The source of a work: the noisy sample 1:1, the smooth one stretched; a
// constant alpha blends an opaque source (its alpha bytes 255).
void fillSource(Work w, uint32_t* bits)
{
    const WorkInfo& i = kWorks[w];
    if (i.srcW == kW)
        fillSample(bits, i.srcW, i.srcH);
    else
        fillSmooth(bits, i.srcW, i.srcH);
    if (!i.perPixel)
        for (size_t k = 0; k < size_t(i.srcW) * size_t(i.srcH); ++k)
            bits[k] |= 0xFF000000u;
}

struct OursScene {
    Work work;
    Dib src, dst;
    explicit OursScene(Work w) : work(w), src(kWorks[w].srcW, kWorks[w].srcH), dst(kW, kH)
    {
        fillSource(w, src.bits);
        std::fill(dst.bits, dst.bits + kW * kH, 0xFF336699u);
        if (w == Halftone)
            plat::SetStretchBltMode(dst.dc, plat::HALFTONE);
    }
    bool draw()
    {
        const WorkInfo& i = kWorks[work];
        if (work == Halftone)
            return plat::StretchBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, i.srcW, i.srcH, plat::SRCCOPY);
        const plat::BLENDFUNCTION bf{plat::AC_SRC_OVER, 0, i.constant, static_cast<uint8_t>(i.perPixel ? plat::AC_SRC_ALPHA : 0)};
        return plat::AlphaBlend(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, i.srcW, i.srcH, bf);
    }
};

// A premultiplied source over at an opacity (1 for the plain draw); a
// constant-alpha AlphaBlend mixes an opaque source the same way. The
// halftone stretch is Qt's smooth scaled draw of an opaque picture.
struct QtScene {
    Work work;
    QImage src, dst;
    explicit QtScene(Work w)
        : work(w), src(kWorks[w].srcW, kWorks[w].srcH, QImage::Format_ARGB32_Premultiplied), dst(kW, kH, QImage::Format_ARGB32_Premultiplied)
    {
        fillSource(w, reinterpret_cast<uint32_t*>(src.bits()));
        if (!kWorks[w].perPixel)
            src.reinterpretAsFormat(QImage::Format_RGB32);
        if (w == Halftone)
            dst = dst.convertToFormat(QImage::Format_RGB32);
        dst.fill(0xFF336699u);
    }
    void draw()
    {
        QPainter p(&dst);
        if (work == Halftone)
            p.setRenderHint(QPainter::SmoothPixmapTransform);
        else
            p.setOpacity(kWorks[work].constant / 255.0);
        p.drawImage(QRect(0, 0, kW, kH), src);
    }
};

bool drawsAgree(benchmark::State& state, Work w)
{
    return bench::requireAgreement(state, kWorks[w].name, [w] {
        OursScene ours(w);
        if (!ours.draw())
            return std::string("our draw failed");
        QtScene theirs(w);
        theirs.draw();
        // The halftone copy is a GDI blit: it leaves alpha alone.
        return bench::samePixels("pixels", reinterpret_cast<const uint8_t*>(ours.dst.bits), size_t(kW) * 4, theirs.dst.constBits(),
                                 size_t(theirs.dst.bytesPerLine()), kW, kH, kWorks[w].tolerance, false, w != Halftone);
    });
}

void ours(benchmark::State& state, Work w)
{
    if (!drawsAgree(state, w))
        return;
    OursScene scene(w);
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.draw());
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void qt(benchmark::State& state, Work w)
{
    if (!drawsAgree(state, w))
        return;
    QtScene scene(w);
    for (auto _ : state)
        scene.draw();
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void AlphaBlend_Ours(benchmark::State& state) { ours(state, Blend); }
void AlphaBlend_QPainter(benchmark::State& state) { qt(state, Blend); }
void AlphaBlendConstant_Ours(benchmark::State& state) { ours(state, BlendConstant); }
void AlphaBlendConstant_QPainter(benchmark::State& state) { qt(state, BlendConstant); }
void AlphaBlendStretched_Ours(benchmark::State& state) { ours(state, BlendStretched); }
void AlphaBlendStretched_QPainter(benchmark::State& state) { qt(state, BlendStretched); }
void AlphaBlendConstantStretched_Ours(benchmark::State& state) { ours(state, BlendConstantStretched); }
void AlphaBlendConstantStretched_QPainter(benchmark::State& state) { qt(state, BlendConstantStretched); }
void StretchHalftone_Ours(benchmark::State& state) { ours(state, Halftone); }
void StretchHalftone_QPainterSmooth(benchmark::State& state) { qt(state, Halftone); }

} // namespace

BENCHMARK(AlphaBlend_Ours)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(AlphaBlend_QPainter)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(AlphaBlendConstant_Ours)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(AlphaBlendConstant_QPainter)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(AlphaBlendStretched_Ours)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(AlphaBlendStretched_QPainter)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(AlphaBlendConstantStretched_Ours)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(AlphaBlendConstantStretched_QPainter)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(StretchHalftone_Ours)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(StretchHalftone_QPainterSmooth)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
