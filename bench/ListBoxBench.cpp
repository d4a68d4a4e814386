// The list box over 100,000 texts: filling it with AddItem, ordering it,
// searching it (contains and exact); beside std::sort with the same ordinal
// comparison and Qt's item model (a QStringListModel sorted through a
// QSortFilterProxyModel, match with Qt::MatchContains and MatchExactly).
// And RedrawList of 20 rows while the thumb is dragged, against a 16 ms frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include <QSortFilterProxyModel>
#include <QStringListModel>

#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "testing/GuiApp.h"
#include "vellumark/controls/listbox/USListBox.h"
#include "vellumark/controls/scrollbar/USScrollBar.h"

namespace {

constexpr int kItems = 100000;

struct Data {
    QStringList texts;
    QString contains; // a piece of an item near the end
    QString exact;

    Data()
    {
        std::mt19937 rng(11);
        static const char* syllables[] = {"ba", "Ke", "li", "mo", "Nu", "ra", "se", "ti", "vo", "za"};
        for (int i = 0; i < kItems; ++i) {
            QString w;
            for (int n = 0; n < 3 + static_cast<int>(rng() % 5); ++n)
                w += QString::fromLatin1(syllables[rng() % 10]);
            texts << w + QStringLiteral(" %1 kbps").arg(rng() % 320);
        }
        exact = texts[kItems - 5];
        contains = exact.left(7).toUpper();
    }
};

const Data& data()
{
    static const Data d;
    return d;
}

struct ListScene {
    std::unique_ptr<plat::forms::Form> form;
    vellumark::USListBox* list = nullptr;

    explicit ListScene(int rows = 8)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        testing_support::guiApplication();
        plat::installDisplay(plat::DisplayKind::Headless);
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmBench");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(6000));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(9000));
        plat::forms::ControlDefinition c;
        c.className = QString::fromLatin1(vellumark::USListBox::ClassName);
        c.name = QStringLiteral("lst");
        c.width = 200 * 15;
        c.height = (rows * 21 + 1) * 15;
        d.controls.push_back(c);
        form = std::make_unique<plat::forms::Form>(d);
        form->Show();
        list = form->control<vellumark::USListBox>(QStringLiteral("lst"));
    }
    void fill()
    {
        list->Clear();
        for (const QString& t : data().texts)
            list->AddItem(t);
    }
};

ListScene& filledList()
{
    static ListScene* scene = [] {
        auto* s = new ListScene;
        s->fill();
        return s;
    }();
    return *scene;
}

void BM_ListBox_AddItem(benchmark::State& state)
{
    ListScene scene;
    for (auto _ : state)
        scene.fill();
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ListBox_AddItem)->Unit(benchmark::kMillisecond);

void BM_ListBox_Order(benchmark::State& state)
{
    ListScene& scene = filledList();
    for (auto _ : state) {
        state.PauseTiming();
        scene.fill();
        state.ResumeTiming();
        scene.list->Order();
    }
}
BENCHMARK(BM_ListBox_Order)->Unit(benchmark::kMillisecond);

void BM_StdSort_Ordinal(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QStringList copy = data().texts;
        state.ResumeTiming();
        std::sort(copy.begin(), copy.end(), [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_StdSort_Ordinal)->Unit(benchmark::kMillisecond);

void BM_QtModel_Sort(benchmark::State& state)
{
    testing_support::guiApplication();
    for (auto _ : state) {
        state.PauseTiming();
        QStringListModel model(data().texts);
        QSortFilterProxyModel proxy;
        proxy.setSortCaseSensitivity(Qt::CaseSensitive);
        proxy.setSourceModel(&model);
        state.ResumeTiming();
        proxy.sort(0);
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}
BENCHMARK(BM_QtModel_Sort)->Unit(benchmark::kMillisecond);

void BM_ListBox_FindFirst(benchmark::State& state)
{
    ListScene& scene = filledList();
    const bool exact = state.range(0) != 0;
    const QString& what = exact ? data().exact : data().contains;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.list->FindFirst(what, 0, exact));
}
BENCHMARK(BM_ListBox_FindFirst)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_QtModel_Match(benchmark::State& state)
{
    testing_support::guiApplication();
    QStringListModel model(data().texts);
    const bool exact = state.range(0) != 0;
    const QString& what = exact ? data().exact : data().contains;
    const Qt::MatchFlags flags = exact ? Qt::MatchFixedString | Qt::MatchCaseSensitive : Qt::MatchContains;
    for (auto _ : state)
        benchmark::DoNotOptimize(model.match(model.index(0, 0), Qt::DisplayRole, what, 1, flags));
}
BENCHMARK(BM_QtModel_Match)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One step of a thumb drag: the bar moves one row and the list repaints
// its 20 rows (the frame budget is 16 ms).
void BM_ListBox_RedrawDuringThumbDrag(benchmark::State& state)
{
    static ListScene* scene = [] {
        auto* s = new ListScene(20);
        for (int i = 0; i < 1000; ++i)
            s->list->AddItem(data().texts[i], 0, -1, -1, 0, true, {}, nullptr, i % 7 == 0);
        s->list->setListIndex(3);
        return s;
    }();
    int v = 0;
    for (auto _ : state) {
        v = (v + 1) % 900;
        scene->list->bar()->setValue(v);
    }
    state.counters["frames_per_16ms"] = benchmark::Counter(16e-3 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ListBox_RedrawDuringThumbDrag)->Unit(benchmark::kMicrosecond);

} // namespace
