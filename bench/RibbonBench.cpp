// The ribbon as the main window drives it. Refresh of the main window's
// ribbon (one tab, five categories, twelve buttons) and of a large one (ten
// tabs of ten categories of ten buttons); the captions measured as the
// ribbon's labels measure them beside QFontMetricsF measuring the same
// captions in the same face; 200 size changes from 800 to 1920 pixels (each
// should stay well inside a 16 ms frame); and a hover sweep over every
// button, which must create no piece. The measuring pair checks once,
// outside the timing, that both sides give every caption line the same
// width within a pixel.
#include <memory>

#include <benchmark/benchmark.h>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

#include "bench/PairCheck.h"
#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/forms/Painter.h"
#include "platform/forms/StdFont.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "testing/GuiApp.h"
#include "vellumark/controls/ribbon/USRibbon.h"

namespace {

using vellumark::Sprite;
using vellumark::USRibbon;

std::shared_ptr<plat::HeadlessDisplay> startHeadless()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testing_support::guiApplication();
    return std::dynamic_pointer_cast<plat::HeadlessDisplay>(plat::installDisplay(plat::DisplayKind::Headless));
}

const char* const Captions[] = {"Adicionar", "Adicionar\r\nVários", "Remover", "Baixar", "Cancelar", "Opções",
                                "Sites\r\nSuportados", "Conversor\r\nÁudio/Vídeo", "Conversor\r\nÁudio", "Gravador\r\nCD/DVD",
                                "Histórico\r\nDownloads", "Sobre"};
const int16_t MainCategoryOf[] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 3, 4};

struct Host {
    std::unique_ptr<plat::forms::Form> form;
    USRibbon* ribbon = nullptr;
    Host() = default;
    Host(Host&&) = default;
    // Unloaded controls are freed by the loop: let it run before the layer's state goes at exit.
    ~Host()
    {
        form.reset();
        plat::DoEvents();
    }
};

Host makeHost()
{
    Host h;
    plat::forms::FormDefinition d;
    d.name = QStringLiteral("FrmBench");
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(14310));
    d.properties.WriteProperty(QStringLiteral("Height"), int32_t(4500));
    d.properties.WriteProperty(QStringLiteral("BorderStyle"), int16_t(0));
    plat::forms::ControlDefinition r;
    r.className = QString::fromLatin1(USRibbon::ClassName);
    r.name = QStringLiteral("USRibbonEx");
    r.width = 14310;
    r.height = 1740;
    r.extender.WriteProperty(QStringLiteral("Align"), int16_t(1));
    r.properties.WriteProperty(QStringLiteral("ButtonCenter"), true, false);
    d.controls.push_back(r);
    h.form = std::make_unique<plat::forms::Form>(d);
    h.form->Load();
    h.form->Show();
    h.ribbon = h.form->control<USRibbon>(QStringLiteral("USRibbonEx"));
    return h;
}

void fillMain(USRibbon& r)
{
    r.AddTab(0, QStringLiteral("Principal"));
    for (int16_t i = 0; i < 5; ++i)
        r.AddCat(i, 0, QStringLiteral("Categoria %1").arg(i));
    for (int16_t i = 0; i < 12; ++i)
        r.AddButton(i, MainCategoryOf[i], QString::fromUtf8(Captions[i]));
}

void fillLarge(USRibbon& r)
{
    for (int16_t t = 0; t < 10; ++t) {
        r.AddTab(t, QStringLiteral("Aba %1").arg(t));
        for (int16_t c = 0; c < 10; ++c) {
            const auto cat = static_cast<int16_t>(t * 10 + c);
            r.AddCat(cat, t, QStringLiteral("Grupo %1").arg(cat));
            for (int16_t b = 0; b < 10; ++b)
                r.AddButton(static_cast<int16_t>(cat * 10 + b), cat, QString::fromUtf8(Captions[b % 12]));
        }
    }
}

void BM_RefreshMainWindowRibbon(benchmark::State& state)
{
    startHeadless();
    Host h = makeHost();
    fillMain(*h.ribbon);
    for (auto _ : state)
        h.ribbon->Refresh();
    state.counters["buttons"] = h.ribbon->pieces().highest(Sprite::ButMouse);
}
BENCHMARK(BM_RefreshMainWindowRibbon)->Unit(benchmark::kMillisecond);

void BM_RefreshTenByTenByTen(benchmark::State& state)
{
    startHeadless();
    Host h = makeHost();
    fillLarge(*h.ribbon);
    for (auto _ : state)
        h.ribbon->Refresh();
    state.counters["buttons"] = h.ribbon->pieces().highest(Sprite::ButMouse);
}
BENCHMARK(BM_RefreshTenByTenByTen)->Unit(benchmark::kMillisecond);

QFontMetricsF verdanaMetrics()
{
    QFont qfont(QStringLiteral("DejaVu Sans"));
    qfont.setPointSizeF(8.25);
    // Whole-pixel advances, as GDI measures text.
    qfont.setHintingPreference(QFont::PreferFullHinting);
    return QFontMetricsF(qfont);
}

bool measuresAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "CaptionMeasuring", [] {
        startHeadless();
        const plat::forms::FontRef font = plat::forms::StdFont::create(QStringLiteral("Verdana"), 8.25f);
        const QFontMetricsF metrics = verdanaMetrics();
        for (const char* caption : Captions)
            for (const QString& line : QString::fromUtf8(caption).split(QStringLiteral("\r\n"))) {
                const double ours = plat::forms::paint::textWidth(*font, line), theirs = metrics.horizontalAdvance(line);
                if (std::abs(ours - theirs) > 1)
                    return line.toStdString() + ": " + std::to_string(ours) + " beside " + std::to_string(theirs);
            }
        return std::string();
    });
}

// The captions of the large ribbon's band as its labels measure them...
void CaptionMeasuring_Ours(benchmark::State& state)
{
    if (!measuresAgree(state))
        return;
    const plat::forms::FontRef font = plat::forms::StdFont::create(QStringLiteral("Verdana"), 8.25f);
    for (auto _ : state)
        for (int i = 0; i < 100; ++i)
            for (const QString& line : QString::fromUtf8(Captions[i % 12]).split(QStringLiteral("\r\n")))
                benchmark::DoNotOptimize(plat::forms::paint::textWidth(*font, line));
}
BENCHMARK(CaptionMeasuring_Ours);

// ... and the same captions measured by Qt in the face the layer maps Verdana to.
void CaptionMeasuring_QFontMetricsF(benchmark::State& state)
{
    if (!measuresAgree(state))
        return;
    startHeadless();
    const QFontMetricsF metrics = verdanaMetrics();
    for (auto _ : state)
        for (int i = 0; i < 100; ++i)
            for (const QString& line : QString::fromUtf8(Captions[i % 12]).split(QStringLiteral("\r\n")))
                benchmark::DoNotOptimize(metrics.horizontalAdvance(line));
}
BENCHMARK(CaptionMeasuring_QFontMetricsF);

// 200 size changes from 800 to 1920 pixels; the time per change is the frame budget's share.
void BM_TwoHundredSizeChanges(benchmark::State& state)
{
    startHeadless();
    Host h = makeHost();
    fillMain(*h.ribbon);
    h.ribbon->AddTabButton(1);
    h.ribbon->AddTabButton(2);
    h.ribbon->Refresh();
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            h.form->Move(0, 0, (800 + (1920 - 800) * i / 199) * 15, 4500);
            plat::DoEvents();
        }
    }
    state.counters["per_change_ms"] = benchmark::Counter(200, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TwoHundredSizeChanges)->Unit(benchmark::kMillisecond);

// The pointer over every button in turn: hover looks only, no piece is loaded.
void BM_HoverSweep(benchmark::State& state)
{
    const auto display = startHeadless();
    Host h = makeHost();
    fillMain(*h.ribbon);
    h.ribbon->Refresh();
    const uint64_t loadsBefore = h.ribbon->pieces().loads();
    for (auto _ : state) {
        for (int p = 1; p <= 12; ++p) {
            const auto& P = h.ribbon->pieces();
            plat::POINT at{static_cast<int>((P.left(Sprite::ButMouse, p) + 200) / 15), 60};
            plat::ClientToScreen(h.ribbon->hWnd(), &at);
            display->mouseMove(at);
            plat::DoEvents();
        }
    }
    state.counters["pieces_loaded"] = static_cast<double>(h.ribbon->pieces().loads() - loadsBefore);
}
BENCHMARK(BM_HoverSweep);

} // namespace
