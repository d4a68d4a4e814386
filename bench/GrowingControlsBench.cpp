// Controls grown or shrunk one item at a time, at the sizes a user reaches,
// then shown (the form's next paint cycle): the cost per item must not grow
// with the count. Each work runs at a quarter, a half and the whole of its
// size, and Google Benchmark fits the complexity (it should read N).
// Beside each, the Qt widget a program would otherwise use, doing the same:
//  - toolbar: 1,400 AddButton, QToolBar::addAction;
//  - status bar: 2,000 AddPanel, QStatusBar::addWidget of a QLabel;
//  - tab: 500 setTabCaption over 500 tabs, QTabBar::setTabText;
//  - list box: removing a fifth of 100,000 items from the front,
//    QListWidget::takeItem(0);
//  - tree view: a chain of 100,000 nested nodes built, its bottom caption
//    searched, and cleared; a QStandardItemModel chain built, its bottom
//    item found by walking down, and cleared.
// The counts each side ends with are checked equal outside the timed loop.
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>

#include "bench/WidgetsApp.h"
#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "platform/win/MessageLoop.h"
#include "testing/QtScreen.h"
#include "vellumark/controls/listbox/USListBox.h"
#include "vellumark/controls/statusbar/USStatusBar.h"
#include "vellumark/controls/tab/USTab.h"
#include "vellumark/controls/toolbar/USToolBar.h"
#include "vellumark/controls/treeview/USTreeView.h"

namespace {

QApplication& application()
{
    static QApplication& app = [&]() -> QApplication& {
        QApplication& a = bench_support::widgetsApplication();
        plat::installDisplay(plat::DisplayKind::Headless);
        return a;
    }();
    return app;
}

// A shown 800 x 600 form holding one control of the class, w x h pixels.
std::unique_ptr<plat::forms::Form> formWith(const char* className, int w, int h)
{
    application();
    plat::forms::FormDefinition d = testing_support::formInPixels("FrmBench", 800, 600);
    d.controls.push_back(plat::forms::placedControl(QString::fromLatin1(className), QStringLiteral("Ctl"), 0, 0, w * 15, h * 15));
    auto form = std::make_unique<plat::forms::Form>(d);
    form->Show();
    plat::DoEvents();
    return form;
}

// Times `work` on the control T of a fresh form w x h pixels (made, got
// ready by `prepare` and destroyed outside the timing), with the paint
// cycle that follows it; `check` reads the result once at the end.
template <typename T, typename Prepare, typename Work, typename Check>
void timeOnFreshControl(benchmark::State& state, int w, int h, Prepare prepare, Work work, Check check)
{
    const int n = static_cast<int>(state.range(0));
    bool right = false;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<plat::forms::Form> form = formWith(T::ClassName, w, h);
        T* subject = form->control<T>(QStringLiteral("Ctl"));
        prepare(*subject, n);
        plat::DoEvents();
        state.ResumeTiming();
        work(*subject, n);
        plat::DoEvents();
        state.PauseTiming();
        right = check(*subject, n);
        form.reset();
        plat::DoEvents();
        state.ResumeTiming();
    }
    if (!right)
        state.SkipWithError("the control's content is not what was done to it");
    state.SetComplexityN(n);
}

// The same for the Qt widget W, w x h pixels and shown.
template <typename W, typename Prepare, typename Work, typename Check>
void timeOnFreshWidget(benchmark::State& state, int w, int h, Prepare prepare, Work work, Check check)
{
    application();
    const int n = static_cast<int>(state.range(0));
    bool right = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto widget = std::make_unique<W>();
        widget->resize(w, h);
        prepare(*widget, n);
        widget->show();
        QApplication::processEvents();
        state.ResumeTiming();
        work(*widget, n);
        QApplication::processEvents();
        benchmark::DoNotOptimize(widget->grab());
        state.PauseTiming();
        right = check(*widget, n);
        widget.reset();
        state.ResumeTiming();
    }
    if (!right)
        state.SkipWithError("the widget's content is not what was done to it");
    state.SetComplexityN(n);
}

const auto nothing = [](auto&, int) {};

void sizes(benchmark::internal::Benchmark* b, int whole)
{
    b->Arg(whole / 4)->Arg(whole / 2)->Arg(whole)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

// ---- Toolbar ----

void BM_ToolbarAddButtons_Ours(benchmark::State& state)
{
    timeOnFreshControl<vellumark::USToolBar>(
        state, 600, 29, nothing,
        [](vellumark::USToolBar& bar, int n) {
            for (int i = 0; i < n; ++i) {
                vellumark::ButtonOptions o;
                o.CaptionAdd = QStringLiteral("Botão %1").arg(i);
                bar.AddButton(o);
            }
        },
        [](vellumark::USToolBar& bar, int n) { return bar.ButtonCount() == n; });
}
BENCHMARK(BM_ToolbarAddButtons_Ours)->Apply([](auto* b) { sizes(b, 1400); });

void BM_ToolbarAddButtons_QToolBar(benchmark::State& state)
{
    timeOnFreshWidget<QToolBar>(
        state, 600, 29, nothing,
        [](QToolBar& bar, int n) {
            for (int i = 0; i < n; ++i)
                bar.addAction(QStringLiteral("Botão %1").arg(i));
        },
        [](QToolBar& bar, int n) { return bar.actions().size() == n; });
}
BENCHMARK(BM_ToolbarAddButtons_QToolBar)->Apply([](auto* b) { sizes(b, 1400); });

// ---- Status bar ----

void BM_StatusBarAddPanels_Ours(benchmark::State& state)
{
    timeOnFreshControl<vellumark::USStatusBar>(
        state, 800, 27, nothing,
        [](vellumark::USStatusBar& bar, int n) {
            for (int i = 0; i < n; ++i) {
                vellumark::PanelOptions o;
                o.sCaption = QStringLiteral("Painel %1").arg(i);
                o.bAutoSize = true;
                bar.AddPanel(o);
            }
        },
        [](vellumark::USStatusBar& bar, int n) { return bar.PanelCount() == n; });
}
BENCHMARK(BM_StatusBarAddPanels_Ours)->Apply([](auto* b) { sizes(b, 2000); });

void BM_StatusBarAddPanels_QStatusBar(benchmark::State& state)
{
    timeOnFreshWidget<QStatusBar>(
        state, 800, 27, nothing,
        [](QStatusBar& bar, int n) {
            for (int i = 0; i < n; ++i)
                bar.addWidget(new QLabel(QStringLiteral("Painel %1").arg(i)));
        },
        [](QStatusBar& bar, int n) { return bar.findChildren<QLabel*>().size() == n; });
}
BENCHMARK(BM_StatusBarAddPanels_QStatusBar)->Apply([](auto* b) { sizes(b, 2000); });

// ---- Tab ----

void BM_TabSetCaptions_Ours(benchmark::State& state)
{
    timeOnFreshControl<vellumark::USTab>(
        state, 600, 300, [](vellumark::USTab& tab, int n) { tab.setTabCount(n); },
        [](vellumark::USTab& tab, int n) {
            for (int i = 0; i < n; ++i)
                tab.setTabCaption(i, QStringLiteral("Guia %1").arg(i));
        },
        [](vellumark::USTab& tab, int n) { return tab.TabCaption(n - 1) == QStringLiteral("Guia %1").arg(n - 1); });
}
BENCHMARK(BM_TabSetCaptions_Ours)->Apply([](auto* b) { sizes(b, 500); });

void BM_TabSetCaptions_QTabBar(benchmark::State& state)
{
    timeOnFreshWidget<QTabBar>(
        state, 600, 30,
        [](QTabBar& bar, int n) {
            for (int i = 0; i < n; ++i)
                bar.addTab(QStringLiteral("Tab%1").arg(i));
        },
        [](QTabBar& bar, int n) {
            for (int i = 0; i < n; ++i)
                bar.setTabText(i, QStringLiteral("Guia %1").arg(i));
        },
        [](QTabBar& bar, int n) { return bar.tabText(n - 1) == QStringLiteral("Guia %1").arg(n - 1); });
}
BENCHMARK(BM_TabSetCaptions_QTabBar)->Apply([](auto* b) { sizes(b, 500); });

// ---- List box: a fifth of the items removed from the front ----

void BM_ListBoxRemoveFromFront_Ours(benchmark::State& state)
{
    timeOnFreshControl<vellumark::USListBox>(
        state, 200, 8 * 21 + 1,
        [](vellumark::USListBox& list, int n) {
            for (int i = 0; i < n; ++i)
                list.AddItem(QStringLiteral("Item %1").arg(i));
        },
        [](vellumark::USListBox& list, int n) {
            for (int i = 0; i < n / 5; ++i)
                list.RemoveItem(0);
        },
        [](vellumark::USListBox& list, int n) { return list.ListCount() == n - n / 5 && list.Item(0).toString() == QStringLiteral("Item %1").arg(n / 5); });
}
BENCHMARK(BM_ListBoxRemoveFromFront_Ours)->Apply([](auto* b) { sizes(b, 100000); });

void BM_ListBoxRemoveFromFront_QListWidget(benchmark::State& state)
{
    timeOnFreshWidget<QListWidget>(
        state, 200, 8 * 21 + 1,
        [](QListWidget& list, int n) {
            for (int i = 0; i < n; ++i)
                list.addItem(QStringLiteral("Item %1").arg(i));
        },
        [](QListWidget& list, int n) {
            for (int i = 0; i < n / 5; ++i)
                delete list.takeItem(0);
        },
        [](QListWidget& list, int n) { return list.count() == n - n / 5 && list.item(0)->text() == QStringLiteral("Item %1").arg(n / 5); });
}
BENCHMARK(BM_ListBoxRemoveFromFront_QListWidget)->Apply([](auto* b) { sizes(b, 100000); });

// ---- Tree view: a chain of nested nodes built, searched and cleared ----

void BM_TreeDeepChain_Ours(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto form = formWith(vellumark::USTreeView::ClassName, 400, 300);
    auto* tree = form->control<vellumark::USTreeView>(QStringLiteral("Ctl"));
    int depth = 0;
    for (auto _ : state) {
        vellumark::USTreeView::NodeRef node = tree->Nodes()->AddNode(QStringLiteral("0"), QStringLiteral("k"));
        for (int i = 1; i < n; ++i)
            node = tree->Nodes()->AddNode(QStringLiteral("Nó"), QStringLiteral("k"), 0, false, false, false, false, -1, 0, node);
        node->Caption = QStringLiteral("Fundo");
        const vellumark::USTreeView::NodeRef found = tree->GetNodebyCaption(QStringLiteral("Fundo"));
        depth = found ? found->Level + 1 : 0;
        node.reset();
        tree->Clear();
    }
    if (depth != n)
        state.SkipWithError("the bottom was not found");
    state.SetComplexityN(n);
}
BENCHMARK(BM_TreeDeepChain_Ours)->Apply([](auto* b) { sizes(b, 100000); });

void BM_TreeDeepChain_QStandardItemModel(benchmark::State& state)
{
    application();
    const int n = static_cast<int>(state.range(0));
    int depth = 0;
    for (auto _ : state) {
        QStandardItemModel model;
        QStandardItem* item = new QStandardItem(QStringLiteral("0"));
        model.appendRow(item);
        for (int i = 1; i < n; ++i) {
            auto* child = new QStandardItem(QStringLiteral("Nó"));
            item->appendRow(child);
            item = child;
        }
        item->setText(QStringLiteral("Fundo"));
        // Qt's own recursive match would overflow the stack at this depth: walk down.
        depth = 0;
        for (QStandardItem* at = model.item(0); at; at = at->child(0)) {
            ++depth;
            if (at->text() == QStringLiteral("Fundo"))
                break;
        }
        // The model frees its items recursively: take the chain apart from the bottom.
        for (QStandardItem* parent = item->parent(); parent; parent = parent->parent())
            parent->removeRow(0);
        model.clear();
    }
    if (depth != n)
        state.SkipWithError("the bottom was not found");
    state.SetComplexityN(n);
}
BENCHMARK(BM_TreeDeepChain_QStandardItemModel)->Apply([](auto* b) { sizes(b, 100000); });

} // namespace
