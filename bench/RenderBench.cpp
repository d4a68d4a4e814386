// c32bppDIB::Render of a 1920 x 1080 premultiplied picture with the GDI+
// stand-in off (the library's own blender and pixel stages), beside Qt's
// raster engine doing the same with QPainter on QImage: source-over, at 50
// percent opacity, and turned by 30 degrees about the centre (nearest pixel
// and bilinear). Onto a DC, and into a host bitmap. Each pair checks once,
// outside the timing, that both sides draw the same pixels over the same
// background; Qt's smooth transforms use threads, so every pair reports
// real time and the processor time of the whole process.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "bench/PairCheck.h"
#include "platform/gdi/Gdi.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace {

// The library's own paths are measured: the GDI+ stand-in stays off (set
// before any bitmap object is made, as each one asks at its birth).
[[maybe_unused]] const bool g_gdiplusOff = qputenv("VIDLARK_GDIPLUS", "off");

constexpr int kW = 1920, kH = 1080;
constexpr uint32_t kBackground = 0xFF336699;

uint32_t samplePixel(int x, int y)
{
    const uint32_t a = static_cast<uint32_t>((x * 7 + y * 3) & 0xFF);
    const uint32_t c = (static_cast<uint32_t>(x ^ y) & 0xFF) * a / 255;
    return (a << 24) | (c << 16) | ((c / 2) << 8) | (a - c / 3);
}

enum class Draw { SourceOver, Opacity50, Turned30 };

struct Scene {
    vellumark::c32bppDIB picture;
    vellumark::c32bppDIB target;
    plat::HDC dc = 0;
    QImage qPicture{kW, kH, QImage::Format_ARGB32_Premultiplied};
    QImage qTarget{kW, kH, QImage::Format_ARGB32_Premultiplied};
    bool highQuality;

    explicit Scene(bool bilinear) : highQuality(bilinear)
    {
        picture.InitializeDIB(kW, kH);
        target.InitializeDIB(kW, kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                reinterpret_cast<uint32_t*>(picture.BitsPointer())[size_t(kH - 1 - y) * kW + x] = samplePixel(x, y);
                reinterpret_cast<uint32_t*>(qPicture.scanLine(y))[x] = samplePixel(x, y);
            }
        picture.Alpha(vellumark::ENUM_ALPHA_TYPE::AlphaComplex);
        picture.isAlphaBlendFriendly(false); // the own pipeline, not the system AlphaBlend
        picture.HighQualityInterpolation(bilinear);
        clear();
        dc = target.LoadDIBinDC(true);
    }

    void clear()
    {
        qTarget.fill(kBackground);
        std::fill_n(reinterpret_cast<uint32_t*>(target.BitsPointer()), size_t(kW) * kH, kBackground);
    }

    // Ours, onto the DC or into the host bitmap.
    bool renderOurs(Draw draw, bool intoHost)
    {
        const int opacity = draw == Draw::Opacity50 ? 50 : 100;
        const float angle = draw == Draw::Turned30 ? 30 : 0;
        if (intoHost) {
            target.LoadDIBinDC(false);
            const bool ok = picture.Render(0, 0, 0, 0, 0, 0, 0, 0, 0, opacity, true, true, &target,
                                           vellumark::ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, 0, angle);
            dc = target.LoadDIBinDC(true);
            return ok;
        }
        return picture.Render(dc, 0, 0, 0, 0, 0, 0, 0, 0, opacity, true, true, nullptr, vellumark::ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, 0,
                              angle);
    }

    void renderQt(Draw draw)
    {
        QPainter p(&qTarget);
        if (draw == Draw::Opacity50)
            p.setOpacity(0.5);
        if (draw == Draw::Turned30) {
            p.setRenderHint(QPainter::SmoothPixmapTransform, highQuality);
            p.translate(kW / 2.0, kH / 2.0);
            p.rotate(30);
            p.drawImage(QPointF(-kW / 2.0, -kH / 2.0), qPicture);
        } else {
            p.drawImage(0, 0, qPicture);
        }
    }
};

// Both sides draw once over the same background; the targets must hold the
// same colours within the blends' rounding (ours bottom row first; drawing
// onto a DC leaves alpha to GDI, which writes 0 there).
bool drawsAgree(benchmark::State& state, Draw draw, bool bilinear)
{
    static const char* const names[] = {"RenderSourceOver", "RenderOpacity50", "RenderTurned30"};
    const std::string pair = std::string(names[int(draw)]) + (bilinear ? "/bilinear" : "");
    return bench::requireAgreement(state, pair, [draw, bilinear] {
        Scene s(bilinear);
        s.clear();
        if (!s.renderOurs(draw, false))
            return std::string("Render failed");
        s.renderQt(draw);
        // Source-over rounds the same way on both sides within one level;
        // Qt's opacity of 0.5 is 128/256 where ours is 127/255. A turned
        // picture is sampled at positions computed in other precisions (and
        // Qt's bilinear weights have fewer bits): a few levels apart, and a
        // neighbouring pixel taken at a fraction of a percent of them.
        const int tolerance = draw == Draw::Opacity50 ? 2 : draw == Draw::Turned30 ? 3 : 1;
        const double share = draw == Draw::Turned30 ? 0.005 : 0;
        return bench::samePixels("pixels", s.target.BitsPointer(), size_t(kW) * 4, s.qTarget.constBits(), size_t(s.qTarget.bytesPerLine()), kW,
                                 kH, tolerance, true, false, share);
    });
}

void oursOntoDC(benchmark::State& state, Draw draw)
{
    const bool bilinear = state.range(0) != 0;
    if (!drawsAgree(state, draw, bilinear))
        return;
    Scene s(bilinear);
    const bool intoHost = state.range(1) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.renderOurs(draw, intoHost));
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void qtPainter(benchmark::State& state, Draw draw)
{
    const bool bilinear = state.range(0) != 0;
    if (!drawsAgree(state, draw, bilinear))
        return;
    Scene s(bilinear);
    for (auto _ : state)
        s.renderQt(draw);
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void RenderSourceOver_Ours(benchmark::State& state) { oursOntoDC(state, Draw::SourceOver); }
void RenderSourceOver_QPainter(benchmark::State& state) { qtPainter(state, Draw::SourceOver); }
void RenderOpacity50_Ours(benchmark::State& state) { oursOntoDC(state, Draw::Opacity50); }
void RenderOpacity50_QPainter(benchmark::State& state) { qtPainter(state, Draw::Opacity50); }
void RenderTurned30_Ours(benchmark::State& state) { oursOntoDC(state, Draw::Turned30); }
void RenderTurned30_QPainter(benchmark::State& state) { qtPainter(state, Draw::Turned30); }

} // namespace

// Arguments: bilinear (the picture's high-quality interpolation, or Qt's
// smooth transform), and for ours whether it draws into a host bitmap
// instead of onto a DC.
BENCHMARK(RenderSourceOver_Ours)->Args({0, 0})->Args({0, 1})->ArgNames({"bilinear", "host"})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(RenderSourceOver_QPainter)->Args({0})->ArgNames({"bilinear"})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(RenderOpacity50_Ours)->Args({0, 0})->Args({0, 1})->ArgNames({"bilinear", "host"})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(RenderOpacity50_QPainter)->Args({0})->ArgNames({"bilinear"})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(RenderTurned30_Ours)->Args({0, 0})->Args({1, 0})->Args({0, 1})->ArgNames({"bilinear", "host"})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(RenderTurned30_QPainter)->Args({0})->Args({1})->ArgNames({"bilinear"})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
