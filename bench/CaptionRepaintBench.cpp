// USForm's caption bar repaint on a 400-pixel framed form: a flat theme
// (bar, outline, the button sprite row, two-colour title) and a bitmap
// theme (left piece, stretched gradient column, button strip, title, and the
// host's window region with its cut top corners built again); beside Qt's
// raster engine drawing the same pieces with QPainter on a 400 x 31 QImage
// (and a QRegion with the same corners for the bitmap theme).
#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/forms/Image.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/StdPicture.h"
#include "platform/win/MessageLoop.h"
#include "vellumark/controls/form/USForm.h"
#include "vellumark/foundation/LibraryResources.h"
#include "testing/GuiApp.h"

namespace {

constexpr int kWidth = 400;

QImage toQImage(const plat::Surface& s)
{
    QImage out(s.width(), s.height(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < s.height(); ++y)
        std::copy_n(s.row(y), s.width(), reinterpret_cast<uint32_t*>(out.scanLine(y)));
    return out;
}

struct Scene {
    std::unique_ptr<plat::forms::Form> form;
    vellumark::USForm* frame = nullptr;

    explicit Scene(int theme)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        testing_support::guiApplication();
        plat::installDisplay(plat::DisplayKind::Headless);
        const QString json = QStringLiteral(R"({ "name": "FrmBench",
  "properties": { "Caption": "Janela - Exemplo", "Width": %1, "Height": 3000, "BorderStyle": 0,
                  "Font": { "font": { "Name": "Tahoma", "Size": 8.25 } } },
  "controls": [ { "class": "Vellumark2013.USForm", "name": "USForm1", "height": 465, "extender": { "Align": 1 },
                  "properties": { "Theme": %2 } } ] })")
                                 .arg(kWidth * 15)
                                 .arg(theme);
        auto def = plat::forms::FormFile::parse(json.toUtf8(), QString());
        form = std::make_unique<plat::forms::Form>(def.value());
        form->Show();
        for (int i = 0; i < 5; ++i)
            plat::DoEvents();
        frame = form->control<vellumark::USForm>(QStringLiteral("USForm1"));
    }
    void repaint()
    {
        int16_t state = 0;
        frame->PaintCaptionBar(state);
    }
};

void BM_USForm_CaptionRepaintFlat(benchmark::State& state)
{
    Scene s(2);
    for (auto _ : state)
        s.repaint();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_USForm_CaptionRepaintFlat)->Unit(benchmark::kMicrosecond);

void BM_QPainter_CaptionRepaintFlat(benchmark::State& state)
{
    Scene s(2);
    const QImage sprite = toQImage(s.frame->control<plat::forms::Image>(QStringLiteral("imgB"), 0)->Picture()->pixels());
    const QFont font(QStringLiteral("Tahoma"), 8);
    QImage bar(kWidth, 31, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&bar);
        p.fillRect(bar.rect(), QColor(0x6B, 0xAD, 0xF6));
        p.drawImage(QPoint(kWidth - 104, 0), sprite, QRect(0, 0, 97, 20));
        p.setPen(QColor(0x52, 0x84, 0xBC));
        p.drawRect(0, 0, kWidth - 1, 30);
        p.drawLine(7, 29, kWidth - 7, 29);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(4, 7, 200, 24), Qt::TextSingleLine, QStringLiteral("Janela "));
        p.setPen(QColor(0xE0, 0xE0, 0xE0));
        p.drawText(QRect(48, 7, 200, 24), Qt::TextSingleLine, QStringLiteral("- Exemplo"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QPainter_CaptionRepaintFlat)->Unit(benchmark::kMicrosecond);

void BM_USForm_CaptionRepaintBitmapWithRegion(benchmark::State& state)
{
    Scene s(0);
    for (auto _ : state)
        s.repaint();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_USForm_CaptionRepaintBitmapWithRegion)->Unit(benchmark::kMicrosecond);

void BM_QPainter_CaptionRepaintBitmapWithRegion(benchmark::State& state)
{
    Scene s(0);
    const QImage left = toQImage(vellumark::LoadResPicture(110)->pixels());
    const QImage strip = toQImage(vellumark::LoadResPicture(151)->pixels());
    const QFont font(QStringLiteral("Tahoma"), 8);
    QImage bar(kWidth, 28, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&bar);
        p.drawImage(QPoint(0, 0), left);
        p.drawImage(QRect(10, 0, kWidth - 86, 28), left, QRect(9, 0, 1, 28));
        p.drawImage(QPoint(kWidth - 76, 0), strip);
        p.setFont(font);
        p.setPen(QColor(0x3B, 0x3B, 0x3B));
        p.drawText(QRect(4, 7, 200, 21), Qt::TextSingleLine, QStringLiteral("Janela "));
        p.setPen(QColor(0x31, 0x5F, 0xB7));
        p.drawText(QRect(48, 7, 200, 21), Qt::TextSingleLine, QStringLiteral("- Exemplo"));
        p.end();
        // The host's shape: the rectangle less a stair at each top corner.
        QRegion shape(0, 0, kWidth, 300);
        for (const QRect& cut : {QRect(0, 0, 2, 2), QRect(0, 0, 1, 4), QRect(0, 0, 4, 1), QRect(kWidth - 2, 0, 2, 2),
                                 QRect(kWidth - 4, 0, 4, 1), QRect(kWidth - 1, 0, 1, 4)})
            shape -= QRegion(cut);
        benchmark::DoNotOptimize(shape);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QPainter_CaptionRepaintBitmapWithRegion)->Unit(benchmark::kMicrosecond);

} // namespace
