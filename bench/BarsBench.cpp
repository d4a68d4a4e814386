// The status bar and the toolbar as they are drawn, each beside QPainter on
// a QImage doing the same fills and text. Status bar: Refresh of ten
// captioned panels on a 1920 x 27 bar (gradient, grip dots, separators,
// captions). Toolbar: a full redraw of 50 captioned buttons with icons
// (strip gradient, faces at rest, captions, icons), and the redraw of an
// empty 2000-pixel toolbar, which is its 2000 x 29 gradient.
#include <memory>

#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "platform/forms/StdPicture.h"
#include "platform/win/MessageLoop.h"
#include "testing/GuiApp.h"
#include "vellumark/controls/statusbar/USStatusBar.h"
#include "vellumark/controls/toolbar/USToolBar.h"

namespace {

std::unique_ptr<plat::forms::Form> formWith(const char* className, int width, int height)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testing_support::guiApplication();
    plat::installDisplay(plat::DisplayKind::Headless);
    plat::forms::FormDefinition d;
    d.name = QStringLiteral("FrmBench");
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(width * 15));
    d.properties.WriteProperty(QStringLiteral("Height"), int32_t(300 * 15));
    d.properties.WriteProperty(QStringLiteral("BorderStyle"), int16_t(0));
    plat::forms::ControlDefinition c;
    c.className = QString::fromLatin1(className);
    c.name = QStringLiteral("Bar");
    c.width = width * 15;
    c.height = height * 15;
    d.controls.push_back(c);
    auto form = std::make_unique<plat::forms::Form>(d);
    form->Load();
    form->Show();
    plat::DoEvents();
    return form;
}

QFont captionFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    return f;
}

void BM_USStatusBar_Refresh10Panels(benchmark::State& state)
{
    auto form = formWith(vellumark::USStatusBar::ClassName, 1920, 27);
    auto* bar = form->control<vellumark::USStatusBar>(QStringLiteral("Bar"));
    for (int i = 0; i < 10; ++i) {
        vellumark::PanelOptions o;
        o.sCaption = QStringLiteral("Painel %1 pronto").arg(i);
        o.lWidth = 150;
        bar->AddPanel(o);
    }
    for (auto _ : state)
        bar->Refresh();
}
BENCHMARK(BM_USStatusBar_Refresh10Panels)->Unit(benchmark::kMicrosecond);

void BM_QPainter_StatusBarLike(benchmark::State& state)
{
    testing_support::guiApplication();
    QImage image(1920, 27, QImage::Format_RGB32);
    const QFont font = captionFont();
    for (auto _ : state) {
        QPainter p(&image);
        QLinearGradient g(0, 0, 0, 27);
        g.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
        g.setColorAt(1, QColor(0xE5, 0xE5, 0xE5));
        p.fillRect(image.rect(), g);
        p.setFont(font);
        for (int i = 0; i < 10; ++i) {
            const int x = i * 150;
            p.setPen(QColor(0x69, 0x70, 0x91));
            p.drawLine(x + 150, 4, x + 150, 21);
            p.setPen(QColor(0xE3, 0xEE, 0xFB));
            p.drawLine(x + 151, 4, x + 151, 21);
            p.setPen(QColor(0x31, 0x5F, 0xB7));
            p.drawText(QRect(x + 6, 4, 140, 18), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Painel %1 pronto").arg(i));
        }
        for (int k = 0; k < 6; ++k)
            p.fillRect(1900 + (k % 3) * 4, 14 + (k / 3) * 4, 2, 2, QColor(0x69, 0x70, 0x91));
    }
    benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_QPainter_StatusBarLike)->Unit(benchmark::kMicrosecond);

void BM_USToolBar_Redraw50Buttons(benchmark::State& state)
{
    auto form = formWith(vellumark::USToolBar::ClassName, 4000, 29);
    auto* bar = form->control<vellumark::USToolBar>(QStringLiteral("Bar"));
    const auto icon = plat::forms::StdPicture::fromSurface(plat::Surface(16, 16, 0xFF3060C0u), plat::forms::PictureType::Icon);
    for (int i = 0; i < 50; ++i) {
        vellumark::ButtonOptions o;
        o.CaptionAdd = QStringLiteral("Botão %1").arg(i);
        o.IconAdd = icon;
        bar->AddButton(o);
    }
    bar->setWidth(bar->PreferredWidth());
    plat::DoEvents();
    for (auto _ : state)
        bar->setGradientColor1(0xFFFFFF); // measure, background and every button
}
BENCHMARK(BM_USToolBar_Redraw50Buttons)->Unit(benchmark::kMicrosecond);

void BM_QPainter_50ButtonsLike(benchmark::State& state)
{
    testing_support::guiApplication();
    QImage image(4000, 27, QImage::Format_RGB32);
    QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
    icon.fill(QColor(0xC0, 0x60, 0x30));
    const QFont font = captionFont();
    for (auto _ : state) {
        QPainter p(&image);
        QLinearGradient g(0, 0, 0, 27);
        g.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
        g.setColorAt(1, QColor(0xE5, 0xE5, 0xE5));
        p.fillRect(image.rect(), g);
        p.setFont(font);
        p.setPen(QColor(0x31, 0x5F, 0xB7));
        for (int i = 0; i < 50; ++i) {
            const int x = 2 + i * 76;
            p.drawImage(x + 4, 5, icon);
            p.drawText(QRect(x + 24, 6, 48, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Botão %1").arg(i));
        }
    }
    benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_QPainter_50ButtonsLike)->Unit(benchmark::kMicrosecond);

void BM_USToolBar_EmptyRedraw2000(benchmark::State& state)
{
    auto form = formWith(vellumark::USToolBar::ClassName, 2022, 29);
    auto* bar = form->control<vellumark::USToolBar>(QStringLiteral("Bar"));
    for (auto _ : state)
        bar->setGradientColor1(0xFFFFFF); // strip, gripper and end panel gradients
}
BENCHMARK(BM_USToolBar_EmptyRedraw2000)->Unit(benchmark::kMicrosecond);

void BM_QPainter_Gradient2000x29(benchmark::State& state)
{
    testing_support::guiApplication();
    QImage image(2000, 29, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&image);
        QLinearGradient g(0, 0, 0, 29);
        g.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
        g.setColorAt(1, QColor(0xE5, 0xE5, 0xE5));
        p.fillRect(image.rect(), g);
    }
    benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_QPainter_Gradient2000x29)->Unit(benchmark::kMicrosecond);

} // namespace
