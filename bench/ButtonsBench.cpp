// The label and the button as they are drawn. A wrapped label: Refresh of a
// 2,000-character marked-up caption (bold, italic, underline and colour runs)
// in a 300-pixel wide label, beside Qt's QTextLayout breaking and drawing the
// same text with the same formats into a QImage of that size. A button:
// painting the default 75 x 23 "OK" button with a 16 x 16 32-bit picture,
// beside QPainter drawing a gradient face, rounded border, caption and
// picture on a QImage.
#include <memory>

#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>

#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "platform/forms/StdPicture.h"
#include "platform/win/MessageLoop.h"
#include "testing/GuiApp.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/label/USLabel.h"

namespace {

constexpr int kLabelWidth = 300;

void startHeadless()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testing_support::guiApplication();
    plat::installDisplay(plat::DisplayKind::Headless);
}

struct Run {
    QString text;
    int kind; // 0 plain, 1 bold, 2 italic, 3 underline, 4 colour
};

// About 2,000 characters of caption in runs of the five kinds.
std::vector<Run> sampleRuns()
{
    std::vector<Run> runs;
    int length = 0;
    for (int i = 0; length < 2000; ++i) {
        Run r{QStringLiteral("palavra%1 de texto corrido %2 ").arg(i).arg(i * 7), i % 5};
        length += static_cast<int>(r.text.size());
        runs.push_back(r);
    }
    return runs;
}

QString markupOf(const std::vector<Run>& runs)
{
    static const char* const open[] = {"", "<b>", "<i>", "<u>", "<c=0,0,192>"};
    static const char* const close[] = {"", "</b>", "</i>", "</u>", "</c>"};
    QString out;
    for (const Run& r : runs)
        out += QLatin1String(open[r.kind]) + r.text + QLatin1String(close[r.kind]);
    return out;
}

std::unique_ptr<plat::forms::Form> shownForm()
{
    startHeadless();
    plat::forms::FormDefinition d;
    d.name = QStringLiteral("FrmBench");
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(600 * 15));
    d.properties.WriteProperty(QStringLiteral("Height"), int32_t(900 * 15));
    auto form = std::make_unique<plat::forms::Form>(d);
    form->Load();
    form->Show();
    plat::DoEvents();
    return form;
}

void BM_USLabel_RefreshWrappedMarkup2000(benchmark::State& state)
{
    auto form = shownForm();
    auto* label = dynamic_cast<vellumark::USLabel*>(form->ControlsAdd(QString::fromLatin1(vellumark::USLabel::ClassName), QStringLiteral("lbl")));
    label->Move(0, 0, kLabelWidth * 15, 700 * 15);
    label->setVisible(true);
    label->setWordWrap(true);
    label->setCaption(markupOf(sampleRuns()));
    for (auto _ : state)
        label->Refresh();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_USLabel_RefreshWrappedMarkup2000)->Unit(benchmark::kMicrosecond);

void BM_QTextLayout_WrappedMarkup2000(benchmark::State& state)
{
    startHeadless();
    const std::vector<Run> runs = sampleRuns();
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const Run& r : runs) {
        QTextLayout::FormatRange f;
        f.start = static_cast<int>(text.size());
        f.length = static_cast<int>(r.text.size());
        f.format.setFontWeight(r.kind == 1 ? QFont::Bold : QFont::Normal);
        f.format.setFontItalic(r.kind == 2);
        f.format.setFontUnderline(r.kind == 3);
        f.format.setForeground(QColor(r.kind == 4 ? 0xC00000 : 0));
        formats.push_back(f);
        text += r.text;
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    QImage image(kLabelWidth, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Laid out and drawn afresh each time, as Refresh does.
        image.fill(0xFFF0F0F0u);
        QTextLayout layout(text, font, &image);
        layout.setFormats(formats);
        layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(kLabelWidth);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        QPainter p(&image);
        layout.draw(&p, QPointF(0, 0));
        benchmark::DoNotOptimize(y);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QTextLayout_WrappedMarkup2000)->Unit(benchmark::kMicrosecond);

QByteArray pictureBytes()
{
    plat::Surface s(16, 16, 0u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            s.setPixel(x, y, (x - 8) * (x - 8) + (y - 8) * (y - 8) < 49 ? 0xC02060C0u : 0u);
    return plat::forms::StdPicture::fromSurface(s)->toPng();
}

void BM_USButton_Paint(benchmark::State& state)
{
    auto form = shownForm();
    auto* button = dynamic_cast<vellumark::USButton*>(form->ControlsAdd(QString::fromLatin1(vellumark::USButton::ClassName), QStringLiteral("cmd")));
    button->Move(0, 0, 75 * 15, 23 * 15);
    button->setVisible(true);
    button->setCaption(QStringLiteral("OK"));
    button->setPicture32Dib(pictureBytes());
    for (auto _ : state)
        button->Refresh();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_USButton_Paint)->Unit(benchmark::kMicrosecond);

void BM_QPainter_ButtonPaint(benchmark::State& state)
{
    startHeadless();
    QImage picture = QImage::fromData(pictureBytes(), "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage image(75, 23, QImage::Format_ARGB32_Premultiplied);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    for (auto _ : state) {
        QPainter p(&image);
        QLinearGradient face(0, 0, 0, 23);
        face.setColorAt(0, QColor(0xFFFFFF));
        face.setColorAt(0.5, QColor(0xF2F2F2));
        face.setColorAt(1, QColor(0xE5E5E5));
        p.fillRect(image.rect(), face);
        p.setPen(QColor(0x707070));
        p.drawRoundedRect(QRectF(0.5, 0.5, 74, 22), 3, 3);
        p.drawImage(4, 3, picture);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(22, 0, 50, 23), Qt::AlignCenter, QStringLiteral("OK"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QPainter_ButtonPaint)->Unit(benchmark::kMicrosecond);

} // namespace
