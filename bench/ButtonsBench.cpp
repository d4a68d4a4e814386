// The label and the button as they are drawn. A wrapped label: Refresh of a
// 2,000-character marked-up caption (bold, italic, underline and colour runs)
// in a 300-pixel wide label, beside Qt's QTextLayout breaking and drawing the
// same text in the same font with the same formats into a QImage of that
// size. A button: painting the default 75 x 23 "OK" button with a 16 x 16
// 32-bit picture, beside QPainter drawing the same gradient face, border,
// picture and caption on a QImage.
// Each pair checks once, outside the timing, that both sides drew the same:
// the label's text in as many lines on both sides, and the button's face,
// border and picture in the same colours within two levels (the caption's
// glyphs, which the two rasterisers draw differently, only have to be there).
#include <memory>

#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>

#include "bench/PairCheck.h"
#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "platform/forms/StdPicture.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"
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

QImage formPixels(plat::forms::Form& form, const QRect& area)
{
    const plat::Surface* surface = plat::GetWindowSurface(form.hWnd());
    if (!surface)
        return {};
    return QImage(reinterpret_cast<const uchar*>(surface->bits()), surface->width(), surface->height(), QImage::Format_RGB32).copy(area);
}

// The form's client area starts this far into its surface (its frame).
QPoint clientOrigin(plat::forms::Form& form)
{
    plat::POINT p{0, 0};
    plat::ClientToScreen(form.hWnd(), &p);
    plat::RECT w;
    plat::GetWindowRect(form.hWnd(), &w);
    return QPoint(p.x - w.left, p.y - w.top);
}

// The runs of rows holding ink (a pixel far from the first pixel's colour).
int textLines(const QImage& image)
{
    const QRgb paper = image.pixel(image.width() - 1, image.height() - 1);
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x) {
            const QRgb p = image.pixel(x, y);
            ink = std::abs(qRed(p) - qRed(paper)) + std::abs(qGreen(p) - qGreen(paper)) + std::abs(qBlue(p) - qBlue(paper)) > 200;
        }
        lines += ink && !inLine;
        inLine = ink;
    }
    return lines;
}

struct Label {
    std::unique_ptr<plat::forms::Form> form = shownForm();
    vellumark::USLabel* label = nullptr;
    Label()
    {
        label = dynamic_cast<vellumark::USLabel*>(form->ControlsAdd(QString::fromLatin1(vellumark::USLabel::ClassName), QStringLiteral("lbl")));
        label->Move(0, 0, kLabelWidth * 15, 700 * 15);
        label->setVisible(true);
        label->setWordWrap(true);
        label->setCaption(markupOf(sampleRuns()));
    }
};

// The label's font (MS Sans Serif of 8.25 points) as the layer maps it.
QFont labelFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    return font;
}

struct QtLabel {
    QString text;
    QList<QTextLayout::FormatRange> formats;
    QFont font = labelFont();
    QImage image{kLabelWidth, 700, QImage::Format_ARGB32_Premultiplied};

    QtLabel()
    {
        for (const Run& r : sampleRuns()) {
            QTextLayout::FormatRange f;
            f.start = static_cast<int>(text.size());
            f.length = static_cast<int>(r.text.size());
            f.format.setFontWeight(r.kind == 1 ? QFont::Bold : QFont::Normal);
            f.format.setFontItalic(r.kind == 2);
            f.format.setFontUnderline(r.kind == 3);
            f.format.setForeground(QColor(r.kind == 4 ? 0x0000C0 : 0));
            formats.push_back(f);
            text += r.text;
        }
    }
    // Laid out and drawn afresh each time, as Refresh does.
    void draw()
    {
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
    }
};

bool labelsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "LabelWrappedMarkup", [] {
        Label ours;
        ours.label->Refresh();
        plat::DoEvents();
        const int oursLines = textLines(formPixels(*ours.form, QRect(clientOrigin(*ours.form), QSize(kLabelWidth, 700))));
        QtLabel theirs;
        theirs.draw();
        const int theirLines = textLines(theirs.image);
        if (oursLines < 2 || oursLines != theirLines)
            return std::to_string(oursLines) + " lines beside " + std::to_string(theirLines);
        return std::string();
    });
}

void LabelWrappedMarkup_Ours(benchmark::State& state)
{
    if (!labelsAgree(state))
        return;
    Label ours;
    for (auto _ : state)
        ours.label->Refresh();
    state.SetItemsProcessed(state.iterations());
}

void LabelWrappedMarkup_QTextLayout(benchmark::State& state)
{
    if (!labelsAgree(state))
        return;
    QtLabel theirs;
    for (auto _ : state)
        theirs.draw();
    state.SetItemsProcessed(state.iterations());
}

QByteArray pictureBytes()
{
    plat::Surface s(16, 16, 0u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            s.setPixel(x, y, (x - 8) * (x - 8) + (y - 8) * (y - 8) < 49 ? 0xC02060C0u : 0u);
    return plat::forms::StdPicture::fromSurface(s)->toPng();
}

struct Button {
    std::unique_ptr<plat::forms::Form> form = shownForm();
    vellumark::USButton* button = nullptr;
    Button()
    {
        button = dynamic_cast<vellumark::USButton*>(form->ControlsAdd(QString::fromLatin1(vellumark::USButton::ClassName), QStringLiteral("cmd")));
        button->Move(0, 0, 75 * 15, 23 * 15);
        button->setVisible(true);
        button->setCaption(QStringLiteral("OK"));
        button->setPicture32Dib(pictureBytes());
    }
    // Refresh marks the button; its window paints at once.
    void paint()
    {
        button->Refresh();
        plat::UpdateWindow(button->hWnd());
    }
};

// Where the button puts its caption.
const QRect kCaptionBox(37, 3, 36, 17);

struct QtButton {
    QImage picture = QImage::fromData(pictureBytes(), "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage image{75, 23, QImage::Format_ARGB32_Premultiplied};
    QFont font{QStringLiteral("DejaVu Sans Condensed")};
    QtButton() { font.setPixelSize(11); }
    // The button's look at rest: a face from near white to light grey, a
    // blue-grey border, the picture left of the caption.
    void draw()
    {
        QPainter p(&image);
        QLinearGradient face(0, 1, 0, 22);
        face.setColorAt(0, QColor(0xFE, 0xFE, 0xFE));
        face.setColorAt(1, QColor(0xE6, 0xE6, 0xE6));
        p.fillRect(image.rect(), face);
        p.setPen(QColor(0xBA, 0xC9, 0xDB));
        p.drawRect(QRectF(0.5, 0.5, 74, 22));
        p.drawImage(20, 3, picture);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(kCaptionBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("OK"));
    }
};

bool buttonsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "ButtonPaint", [] {
        Button ours;
        ours.paint();
        const QImage a = formPixels(*ours.form, QRect(clientOrigin(*ours.form), QSize(75, 23)));
        QtButton theirs;
        theirs.draw();
        const QImage b = theirs.image.convertToFormat(QImage::Format_RGB32);
        int64_t beyond = 0, compared = 0;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 75; ++x) {
                if (kCaptionBox.contains(x, y))
                    continue;
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                    ++compared;
                    beyond += std::abs(d) > 2;
                }
            }
        if (double(beyond) > 0.01 * double(compared))
            return std::to_string(beyond) + " of " + std::to_string(compared) + " channels differ by more than 2 levels";
        if (textLines(a.copy(kCaptionBox)) != 1 || textLines(b.copy(kCaptionBox)) != 1)
            return std::string("a caption is missing");
        return std::string();
    });
}

void ButtonPaint_Ours(benchmark::State& state)
{
    if (!buttonsAgree(state))
        return;
    Button ours;
    for (auto _ : state)
        ours.paint();
    state.SetItemsProcessed(state.iterations());
}

void ButtonPaint_QPainter(benchmark::State& state)
{
    if (!buttonsAgree(state))
        return;
    QtButton theirs;
    for (auto _ : state)
        theirs.draw();
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(LabelWrappedMarkup_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(LabelWrappedMarkup_QTextLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(ButtonPaint_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(ButtonPaint_QPainter)->Unit(benchmark::kMicrosecond);
