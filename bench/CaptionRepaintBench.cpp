// USForm's caption bar repaint on a 400-pixel framed form: a flat theme
// (bar, outline, the button sprite row, two-colour title) and a bitmap
// theme (left piece, stretched gradient column, button strip, title, and the
// host's window region with its cut top corners built again); beside Qt's
// raster engine drawing the same pieces with QPainter on a 400 x 31 QImage
// (and a QRegion with the same corners for the bitmap theme). Each pair
// checks once, outside the timing, that both sides drew the same bar: the
// same colours within two levels outside the title (the glyph rasterisers
// differ) on all but one percent of the pixels, the title's ink on both
// sides, and for the bitmap theme the same window shape.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include "bench/DrawingCheck.h"
#include "bench/PairCheck.h"
#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/forms/Image.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/StdPicture.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"
#include "vellumark/controls/form/USForm.h"
#include "vellumark/foundation/LibraryResources.h"
#include "testing/GuiApp.h"

namespace {

using bench::hasInk;

constexpr int kWidth = 400, kHeight = 200;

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
  "properties": { "Caption": "Janela - Exemplo", "Width": %1, "Height": %3, "BorderStyle": 0,
                  "Font": { "font": { "Name": "Tahoma", "Size": 8.25 } } },
  "controls": [ { "class": "Vellumark2013.USForm", "name": "USForm1", "height": 465, "extender": { "Align": 1 },
                  "properties": { "Theme": %2 } } ] })")
                                 .arg(kWidth * 15)
                                 .arg(theme)
                                 .arg(kHeight * 15);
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

// The bar as Qt draws it for a theme (2 flat, 0 bitmap), into `bar`.
struct QtBar {
    QImage sprite, left, strip;
    QFont font{QStringLiteral("Tahoma"), 8};
    QImage bar;
    int theme;

    QtBar(Scene& s, int t) : theme(t)
    {
        if (theme == 2) {
            sprite = toQImage(s.frame->control<plat::forms::Image>(QStringLiteral("imgB"), 0)->Picture()->pixels());
            bar = QImage(kWidth, 31, QImage::Format_ARGB32_Premultiplied);
        } else {
            // The active window's left end and button strip.
            left = toQImage(vellumark::LoadResPicture(111)->pixels());
            strip = toQImage(vellumark::LoadResPicture(171)->pixels());
            bar = QImage(kWidth, 28, QImage::Format_ARGB32_Premultiplied);
        }
    }

    QRegion draw()
    {
        QPainter p(&bar);
        if (theme == 2) {
            p.fillRect(bar.rect(), QColor(0x6B, 0xAD, 0xF6));
            p.drawImage(QPoint(kWidth - 104, 0), sprite, QRect(0, 0, 97, 20));
            p.setPen(QColor(0x52, 0x84, 0xBC));
            p.drawRect(0, 0, kWidth - 1, 31);
            p.drawLine(7, 30, kWidth - 8, 30);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(QRect(4, 7, 200, 24), Qt::TextSingleLine, QStringLiteral("Janela "));
            p.setPen(QColor(0xE0, 0xE0, 0xE0));
            p.drawText(QRect(48, 7, 200, 24), Qt::TextSingleLine, QStringLiteral("- Exemplo"));
            return {};
        }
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
        QRegion shape(0, 0, kWidth, kHeight);
        for (const QRect& cut : {QRect(0, 0, 2, 2), QRect(0, 0, 1, 4), QRect(0, 0, 4, 1), QRect(kWidth - 2, 0, 2, 2),
                                 QRect(kWidth - 4, 0, 4, 1), QRect(kWidth - 1, 0, 1, 4)})
            shape -= QRegion(cut);
        return shape;
    }
};

// Where the title's glyphs go.
const QRect kTitle(3, 5, 118, 18);

bool barsAgree(benchmark::State& state, int theme)
{
    return bench::requireAgreement(state, theme == 2 ? "CaptionRepaintFlat" : "CaptionRepaintBitmap", [theme] {
        Scene s(theme);
        s.repaint();
        // The bar's pieces reach the window at its next paint.
        plat::DoEvents();
        const plat::Surface* surface = plat::GetWindowSurface(s.form->hWnd());
        QtBar q(s, theme);
        const QRegion theirShape = q.draw();
        if (!surface)
            return std::string("no surface");
        // GDI leaves alpha 0 in the window's pixels: their colours are read as they are.
        QImage ours = toQImage(*surface).copy(0, 0, q.bar.width(), q.bar.height());
        ours.reinterpretAsFormat(QImage::Format_RGB32);
        const QImage theirs = q.bar.convertToFormat(QImage::Format_RGB32);
        if (std::string differ = bench::sameOutside(ours, theirs, theirs.rect(), {kTitle}); !differ.empty())
            return differ;
        if (!hasInk(ours, kTitle) || !hasInk(theirs, kTitle))
            return std::string("the title is missing");
        if (theme == 0) {
            plat::Region region;
            if (!plat::GetWindowRgn(s.form->hWnd(), &region))
                return std::string("the form has no shape");
            QRegion ourShape;
            for (const plat::RECT& r : region.rects())
                ourShape += QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
            if (ourShape != theirShape)
                return "the window shapes differ: " + std::to_string(ourShape.rectCount()) + " rectangles beside "
                       + std::to_string(theirShape.rectCount());
        }
        return std::string();
    });
}

void CaptionRepaintFlat_Ours(benchmark::State& state)
{
    if (!barsAgree(state, 2))
        return;
    Scene s(2);
    for (auto _ : state)
        s.repaint();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CaptionRepaintFlat_Ours)->Unit(benchmark::kMicrosecond);

void CaptionRepaintFlat_QPainter(benchmark::State& state)
{
    if (!barsAgree(state, 2))
        return;
    Scene s(2);
    QtBar q(s, 2);
    for (auto _ : state)
        q.draw();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CaptionRepaintFlat_QPainter)->Unit(benchmark::kMicrosecond);

void CaptionRepaintBitmap_Ours(benchmark::State& state)
{
    if (!barsAgree(state, 0))
        return;
    Scene s(0);
    for (auto _ : state)
        s.repaint();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CaptionRepaintBitmap_Ours)->Unit(benchmark::kMicrosecond);

void CaptionRepaintBitmap_QPainter(benchmark::State& state)
{
    if (!barsAgree(state, 0))
        return;
    Scene s(0);
    QtBar q(s, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(q.draw());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CaptionRepaintBitmap_QPainter)->Unit(benchmark::kMicrosecond);

} // namespace
