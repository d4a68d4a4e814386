// The alpha image control with the GDI+ stand-in off: a full paint of a
// 512 x 512 picture turned by 30 degrees with its drop shadow, and the
// shaped hit region built from its alpha; beside Qt's raster engine drawing
// the same turned picture twice (shadow and picture) with QPainter on
// QImage, and a QRegion made from the picture's alpha mask.
#include <benchmark/benchmark.h>

#include <QBitmap>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "platform/forms/StdPicture.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"
#include "testing/GuiApp.h"

namespace {

constexpr int kSide = 512;

// An opaque disc with a soft rim on a clear background.
uint32_t discPixel(int x, int y)
{
    const int dx = x - kSide / 2, dy = y - kSide / 2;
    const int d2 = dx * dx + dy * dy, r = kSide / 2 - 8;
    if (d2 > r * r)
        return 0;
    const uint32_t c = static_cast<uint32_t>((x ^ y) & 0xFF);
    return 0xFF000000u | c << 16 | (255 - c) << 8 | 0x60;
}

QGuiApplication& app()
{
    return testing_support::guiApplication();
}

struct Scene {
    std::unique_ptr<plat::forms::Form> form;
    vellumark::ZIDurirIdodi* control = nullptr;
    QImage picture{kSide, kSide, QImage::Format_ARGB32_Premultiplied};

    Scene()
    {
        qputenv("VIDLARK_GDIPLUS", "off");
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app();
        plat::installDisplay(plat::DisplayKind::Headless);
        plat::Surface s(kSide, kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                s.setPixel(x, y, discPixel(x, y));
                reinterpret_cast<uint32_t*>(picture.scanLine(y))[x] = discPixel(x, y);
            }
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmBench");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(800 * 15));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(800 * 15));
        plat::forms::ControlDefinition c;
        c.className = QString::fromLatin1(vellumark::ZIDurirIdodi::ClassName);
        c.name = QStringLiteral("pic");
        c.width = c.height = 740 * 15;
        c.properties.WriteProperty(QStringLiteral("Image"), plat::forms::StdPicture::fromSurface(s)->toPng());
        c.properties.WriteProperty(QStringLiteral("Scaler"), int32_t(3));
        c.properties.WriteProperty(QStringLiteral("Angle"), int32_t(30));
        c.properties.WriteProperty(QStringLiteral("Props"), int32_t(vellumark::ZIDurirIdodi::propStretchQuality
                                                                    | vellumark::ZIDurirIdodi::propRotateEnabled
                                                                    | vellumark::ZIDurirIdodi::propShadowEnabled));
        d.controls.push_back(c);
        form = std::make_unique<plat::forms::Form>(d);
        form->Load();
        form->Show();
        plat::DoEvents();
        control = form->control<vellumark::ZIDurirIdodi>(QStringLiteral("pic"));
    }
};

void BM_ZIDurirIdodi_PaintTurned30WithShadow(benchmark::State& state)
{
    Scene s;
    for (auto _ : state) {
        plat::InvalidateRect(s.form->hWnd(), nullptr, false);
        plat::UpdateWindow(s.form->hWnd());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_ZIDurirIdodi_PaintTurned30WithShadow)->Unit(benchmark::kMillisecond);

void BM_QPainter_Turned30WithShadow(benchmark::State& state)
{
    Scene s;
    QImage target(800, 800, QImage::Format_ARGB32_Premultiplied);
    QImage shadow = s.picture.convertToFormat(QImage::Format_Alpha8);
    for (auto _ : state) {
        target.fill(0xFFFFFFFF);
        QPainter p(&target);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(370, 370);
        p.rotate(30);
        p.setOpacity(0.5);
        p.drawImage(-kSide / 2 + 2, -kSide / 2 + 2, shadow);
        p.setOpacity(1.0);
        p.drawImage(-kSide / 2, -kSide / 2, s.picture);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_QPainter_Turned30WithShadow)->Unit(benchmark::kMillisecond);

void BM_ZIDurirIdodi_ShapedHitRegion(benchmark::State& state)
{
    Scene s;
    for (auto _ : state) {
        s.control->HitTest(0);
        s.control->HitTest(3);
        benchmark::DoNotOptimize(s.control->hitRegion());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_ZIDurirIdodi_ShapedHitRegion)->Unit(benchmark::kMillisecond);

void BM_QRegion_FromAlphaMask(benchmark::State& state)
{
    Scene s;
    QTransform turn;
    turn.rotate(30);
    for (auto _ : state) {
        const QImage turned = s.picture.transformed(turn, Qt::SmoothTransformation);
        const QRegion region(QBitmap::fromImage(turned.createAlphaMask()));
        benchmark::DoNotOptimize(region.rectCount());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_QRegion_FromAlphaMask)->Unit(benchmark::kMillisecond);

} // namespace
