// Wrapping a multi-line text box (no horizontal scroll bar) at a width of
// 100 and 400 pixels: assigning a text of 40,000 characters and of a
// megabyte and putting the caret at its end, and typing one character at the
// end of that megabyte, against
// Qt's own line breaking (QTextLayout) of the same text in the same family.
// The assigning pair checks once, outside the timing, that both sides break
// the text into as many lines, within half a percent (Qt measures glyphs in
// fractions of a pixel, the box in whole pixels as GDI does).

#include <memory>

#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QTextLayout>

#include "bench/PairCheck.h"
#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "platform/forms/TextBox.h"
#include "platform/gdi/Font.h"
#include "platform/win/MessageLoop.h"
#include "testing/GuiApp.h"

using namespace plat::forms;

namespace {

QGuiApplication& app()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return testing_support::guiApplication();
}

// Words in paragraphs of about 400 characters.
QString sampleText(int size)
{
    QString text;
    for (int i = 0; text.size() < size; ++i) {
        text += QStringLiteral("palavra%1 ").arg(i);
        if (i % 50 == 49)
            text += QStringLiteral("\r\n");
    }
    text.truncate(size);
    return text;
}

// A shown form with one wrapping box of the given width (pixels).
struct Box {
    std::unique_ptr<Form> form;
    TextBox* box = nullptr;

    explicit Box(int widthPixels)
    {
        app();
        plat::installDisplay(plat::DisplayKind::Headless);
        FormDefinition d;
        d.name = QStringLiteral("FrmBench");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t((widthPixels + 40) * 15));
        ControlDefinition c;
        c.className = QStringLiteral("VB.TextBox");
        c.name = QStringLiteral("txtTexto");
        c.width = widthPixels * 15;
        c.height = 3000;
        c.properties.WriteProperty(QStringLiteral("MultiLine"), true);
        c.properties.WriteProperty(QStringLiteral("ScrollBars"), int16_t(2));
        d.controls.push_back(c);
        form = std::make_unique<Form>(d);
        form->Show();
        box = form->control<TextBox>(QStringLiteral("txtTexto"));
    }
    ~Box()
    {
        form.reset();
        plat::DoEvents();
    }
};

// The lines Qt breaks the text into at the box's width (its text area).
int qtLines(const QStringList& paragraphs, const QFont& font, qreal width)
{
    int lines = 0;
    for (const QString& p : paragraphs) {
        QTextLayout layout(p, font);
        layout.beginLayout();
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
    }
    return lines;
}

QFont boxFont()
{
    QFont font(plat::mappedFontFamily(QStringLiteral("MS Sans Serif")));
    font.setPixelSize(11);
    return font;
}

bool wrapsAgree(benchmark::State& state, int size, int width)
{
    return bench::requireAgreement(state, "TextBoxAssign/" + std::to_string(size) + "/" + std::to_string(width), [size, width] {
        Box b(width);
        if (!b.box)
            return std::string("no text box");
        const QString text = sampleText(size);
        b.box->setText(text);
        b.box->setSelStart(static_cast<int32_t>(text.size()));
        const int ours = b.box->lineCount();
        const int theirs = qtLines(text.split(QStringLiteral("\r\n")), boxFont(), width - 6);
        if (std::abs(ours - theirs) > theirs / 200)
            return std::to_string(ours) + " lines beside " + std::to_string(theirs);
        return std::string();
    });
}

void TextBoxAssign_Ours(benchmark::State& state)
{
    if (!wrapsAgree(state, int(state.range(0)), int(state.range(1))))
        return;
    Box b(static_cast<int>(state.range(1)));
    if (!b.box) {
        state.SkipWithError("no text box");
        return;
    }
    const QString a = sampleText(static_cast<int>(state.range(0)));
    const QString other = QStringLiteral("x") + a.mid(1);
    bool flip = false;
    for (auto _ : state) {
        // Placing the caret at the end lays the whole text out and scrolls to it.
        b.box->setText((flip = !flip) ? a : other);
        b.box->setSelStart(static_cast<int32_t>(a.size()));
        benchmark::DoNotOptimize(b.box->firstVisibleLine());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TextBoxAssign_Ours)->Args({40000, 100})->Args({1 << 20, 100})->Args({1 << 20, 400})->ArgNames({"chars", "width"})->Unit(benchmark::kMillisecond);

// No peer: one character typed at the end of a megabyte.
void TextBoxTypeAtTheEnd_Ours(benchmark::State& state)
{
    Box b(static_cast<int>(state.range(1)));
    if (!b.box) {
        state.SkipWithError("no text box");
        return;
    }
    b.box->setText(sampleText(static_cast<int>(state.range(0))));
    b.box->setSelStart(static_cast<int32_t>(state.range(0)));
    for (auto _ : state)
        b.box->setSelText(QStringLiteral("x"));
}
BENCHMARK(TextBoxTypeAtTheEnd_Ours)->Args({1 << 20, 100})->ArgNames({"chars", "width"})->Unit(benchmark::kMillisecond);

// The peer: Qt lays out every paragraph at the same width.
void TextBoxAssign_QTextLayout(benchmark::State& state)
{
    if (!wrapsAgree(state, int(state.range(0)), int(state.range(1))))
        return;
    app();
    const QString text = sampleText(static_cast<int>(state.range(0)));
    const QStringList paragraphs = text.split(QStringLiteral("\r\n"));
    const QFont font = boxFont();
    const qreal width = static_cast<qreal>(state.range(1) - 6);
    for (auto _ : state)
        benchmark::DoNotOptimize(qtLines(paragraphs, font, width));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TextBoxAssign_QTextLayout)->Args({40000, 100})->Args({1 << 20, 100})->Args({1 << 20, 400})->ArgNames({"chars", "width"})->Unit(benchmark::kMillisecond);

} // namespace
