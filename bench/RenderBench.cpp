// c32bppDIB::Render of a 1920 x 1080 premultiplied picture with the GDI+
// stand-in off (the library's own blender and pixel stages), at 50 percent
// opacity and turned by 30 degrees, beside Qt's raster engine doing the same
// with QPainter on QImage.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "platform/gdi/Gdi.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace {

constexpr int kW = 1920, kH = 1080;

uint32_t samplePixel(int x, int y)
{
    const uint32_t a = static_cast<uint32_t>((x * 7 + y * 3) & 0xFF);
    const uint32_t c = (static_cast<uint32_t>(x ^ y) & 0xFF) * a / 255;
    return (a << 24) | (c << 16) | ((c / 2) << 8) | (a - c / 3);
}

struct Scene {
    vellumark::c32bppDIB picture;
    vellumark::c32bppDIB target;
    plat::HDC dc = 0;
    QImage qPicture{kW, kH, QImage::Format_ARGB32_Premultiplied};
    QImage qTarget{kW, kH, QImage::Format_ARGB32_Premultiplied};

    explicit Scene(bool highQuality)
    {
        qputenv("VIDLARK_GDIPLUS", "off");
        picture.InitializeDIB(kW, kH);
        target.InitializeDIB(kW, kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                reinterpret_cast<uint32_t*>(picture.BitsPointer())[size_t(kH - 1 - y) * kW + x] = samplePixel(x, y);
                reinterpret_cast<uint32_t*>(qPicture.scanLine(y))[x] = samplePixel(x, y);
            }
        picture.Alpha(vellumark::ENUM_ALPHA_TYPE::AlphaComplex);
        picture.isAlphaBlendFriendly(false); // the own pipeline, not the system AlphaBlend
        picture.HighQualityInterpolation(highQuality);
        qTarget.fill(0xFF336699);
        dc = target.LoadDIBinDC(true);
    }
};

void BM_Render_OntoDC(benchmark::State& state)
{
    Scene s(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.picture.Render(s.dc, 0, 0, 0, 0, 0, 0, 0, 0, 100));
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_Render_OntoDC)->Unit(benchmark::kMillisecond);

void BM_QPainter_SourceOver(benchmark::State& state)
{
    Scene s(false);
    for (auto _ : state) {
        QPainter p(&s.qTarget);
        p.drawImage(0, 0, s.qPicture);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_QPainter_SourceOver)->Unit(benchmark::kMillisecond);

void BM_Render_Opacity50_OntoDC(benchmark::State& state)
{
    Scene s(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.picture.Render(s.dc, 0, 0, 0, 0, 0, 0, 0, 0, 50));
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_Render_Opacity50_OntoDC)->Unit(benchmark::kMillisecond);

void BM_Render_Opacity50_IntoHostBitmap(benchmark::State& state)
{
    Scene s(false);
    s.target.LoadDIBinDC(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.picture.Render(0, 0, 0, 0, 0, 0, 0, 0, 0, 50, true, true, &s.target));
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_Render_Opacity50_IntoHostBitmap)->Unit(benchmark::kMillisecond);

void BM_QPainter_Opacity50(benchmark::State& state)
{
    Scene s(false);
    for (auto _ : state) {
        QPainter p(&s.qTarget);
        p.setOpacity(0.5);
        p.drawImage(0, 0, s.qPicture);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_QPainter_Opacity50)->Unit(benchmark::kMillisecond);

void BM_Render_Rotate30(benchmark::State& state)
{
    Scene s(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.picture.Render(s.dc, 0, 0, 0, 0, 0, 0, 0, 0, 100, true, true, nullptr,
                                                  vellumark::ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, 0, 30));
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_Render_Rotate30)->Arg(0)->Arg(1)->ArgName("bilinear")->Unit(benchmark::kMillisecond);

void BM_Render_Rotate30_IntoHostBitmap(benchmark::State& state)
{
    Scene s(false);
    s.target.LoadDIBinDC(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.picture.Render(0, 0, 0, 0, 0, 0, 0, 0, 0, 100, true, true, &s.target,
                                                  vellumark::ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, 0, 30));
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_Render_Rotate30_IntoHostBitmap)->Unit(benchmark::kMillisecond);

void BM_QPainter_Rotate30(benchmark::State& state)
{
    Scene s(false);
    for (auto _ : state) {
        QPainter p(&s.qTarget);
        p.setRenderHint(QPainter::SmoothPixmapTransform, state.range(0) != 0);
        p.translate(kW / 2.0, kH / 2.0);
        p.rotate(30);
        p.drawImage(QPointF(-kW / 2.0, -kH / 2.0), s.qPicture);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_QPainter_Rotate30)->Arg(0)->Arg(1)->ArgName("smooth")->Unit(benchmark::kMillisecond);

} // namespace
