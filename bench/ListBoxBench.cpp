// The list box over 100,000 texts: filling it with AddItem beside appending
// to a QStringList, ordering it beside std::sort with the same ordinal
// comparison and Qt's item model (a QStringListModel sorted through a
// QSortFilterProxyModel), searching it (a piece of text anywhere, case
// ignored; and the start of an item) beside the model's match. And
// RedrawList of 20 rows while the thumb is dragged, against a 16 ms frame.
// Each pair checks once, outside the timing, that both sides hold the same
// texts in the same order, or find the same item.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include <QSortFilterProxyModel>
#include <QStringListModel>

#include "bench/PairCheck.h"
#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "testing/GuiApp.h"
#include "vellumark/controls/listbox/USListBox.h"
#include "vellumark/controls/scrollbar/USScrollBar.h"

namespace {

constexpr int kItems = 100000;

// Qt runs without a screen, whichever benchmark makes its application first.
[[maybe_unused]] const bool g_offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");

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

// The list's texts in order.
QStringList listTexts(const vellumark::USListBox& list)
{
    QStringList texts;
    for (int32_t i = 0; i < list.ListCount(); ++i)
        texts << list.Item(i).toString();
    return texts;
}

QStringList appended()
{
    QStringList list;
    for (const QString& t : data().texts)
        list.append(t);
    return list;
}

bool addsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "ListBoxAdd", [] {
        ListScene scene;
        scene.fill();
        return listTexts(*scene.list) == appended() ? std::string() : std::string("the texts differ");
    });
}

void ListBoxAdd_Ours(benchmark::State& state)
{
    if (!addsAgree(state))
        return;
    ListScene scene;
    for (auto _ : state)
        scene.fill();
    state.SetItemsProcessed(state.iterations() * kItems);
}

void ListBoxAdd_QStringList(benchmark::State& state)
{
    if (!addsAgree(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(appended());
    state.SetItemsProcessed(state.iterations() * kItems);
}

QStringList stdSorted()
{
    QStringList copy = data().texts;
    std::sort(copy.begin(), copy.end(), [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
    return copy;
}

QStringList proxySorted()
{
    QStringListModel model(data().texts);
    QSortFilterProxyModel proxy;
    proxy.setSortCaseSensitivity(Qt::CaseSensitive);
    proxy.setSourceModel(&model);
    proxy.sort(0);
    QStringList texts;
    for (int r = 0; r < proxy.rowCount(); ++r)
        texts << proxy.index(r, 0).data().toString();
    return texts;
}

bool ordersAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "ListBoxSort", [] {
        testing_support::guiApplication();
        ListScene& scene = filledList();
        scene.list->Order();
        const QStringList ours = listTexts(*scene.list);
        scene.fill();
        if (ours != stdSorted())
            return std::string("the order differs from std::sort's");
        return ours == proxySorted() ? std::string() : std::string("the order differs from the model's");
    });
}

void ListBoxSort_Ours(benchmark::State& state)
{
    if (!ordersAgree(state))
        return;
    ListScene& scene = filledList();
    for (auto _ : state) {
        state.PauseTiming();
        scene.fill();
        state.ResumeTiming();
        scene.list->Order();
    }
}

void ListBoxSort_StdSort(benchmark::State& state)
{
    if (!ordersAgree(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        QStringList copy = data().texts;
        state.ResumeTiming();
        std::sort(copy.begin(), copy.end(), [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
        benchmark::DoNotOptimize(copy);
    }
}

void ListBoxSort_QSortFilterProxyModel(benchmark::State& state)
{
    if (!ordersAgree(state))
        return;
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

// Argument 0: a piece of an item near the end, case ignored; 1: an item's
// whole text, case kept (the list box then looks for an item of exactly
// that text; no other item starts with it).
int findQt(const QStringListModel& model, bool start)
{
    const QString& what = start ? data().exact : data().contains;
    const Qt::MatchFlags flags = start ? Qt::MatchStartsWith | Qt::MatchCaseSensitive : Qt::MatchContains;
    const QModelIndexList found = model.match(model.index(0, 0), Qt::DisplayRole, what, 1, flags);
    return found.isEmpty() ? -1 : found.first().row();
}

bool findsAgree(benchmark::State& state, bool start)
{
    return bench::requireAgreement(state, "ListBoxFind/" + std::to_string(start), [start] {
        testing_support::guiApplication();
        QStringListModel model(data().texts);
        filledList().fill(); // in the texts' order, whatever ran before
        const int ours = filledList().list->FindFirst(start ? data().exact : data().contains, 0, start);
        const int theirs = findQt(model, start);
        return ours >= 0 && ours == theirs ? std::string() : "item " + std::to_string(ours) + " beside " + std::to_string(theirs);
    });
}

void ListBoxFind_Ours(benchmark::State& state)
{
    const bool start = state.range(0) != 0;
    if (!findsAgree(state, start))
        return;
    ListScene& scene = filledList();
    scene.fill();
    const QString& what = start ? data().exact : data().contains;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.list->FindFirst(what, 0, start));
}

void ListBoxFind_QStringListModel(benchmark::State& state)
{
    const bool start = state.range(0) != 0;
    if (!findsAgree(state, start))
        return;
    testing_support::guiApplication();
    QStringListModel model(data().texts);
    for (auto _ : state)
        benchmark::DoNotOptimize(findQt(model, start));
}

BENCHMARK(ListBoxAdd_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(ListBoxAdd_QStringList)->Unit(benchmark::kMillisecond);
BENCHMARK(ListBoxSort_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(ListBoxSort_StdSort)->Unit(benchmark::kMillisecond);
BENCHMARK(ListBoxSort_QSortFilterProxyModel)->Unit(benchmark::kMillisecond);
BENCHMARK(ListBoxFind_Ours)->Arg(0)->Arg(1)->ArgName("start")->Unit(benchmark::kMicrosecond);
BENCHMARK(ListBoxFind_QStringListModel)->Arg(0)->Arg(1)->ArgName("start")->Unit(benchmark::kMicrosecond);

// One step of a thumb drag: the bar moves one row and the list repaints
// its 20 rows (the frame budget is 16 ms).
void ListBoxThumbDrag_Ours(benchmark::State& state)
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
BENCHMARK(ListBoxThumbDrag_Ours)->Unit(benchmark::kMicrosecond);

} // namespace
