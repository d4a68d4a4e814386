// Controls grown or shrunk one item at a time, at the sizes a user reaches,
// then shown (the form's next paint cycle): the cost per item must not grow
// with the count. Each work runs at a quarter, a half and the whole of its
// size, and reports its time per item (per_item: it should stay level).
// No complexity fit: the benchmark library this builds with crashes filing
// the fit of a family whose every run ended in an error (a pair whose
// sides disagree), which would stop every benchmark after it.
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
// The toolbar, status bar and tab pairs also check once, before their
// timings, that both sides end with the same: see itemsAgree.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>

#include "bench/DrawingCheck.h"
#include "bench/PairCheck.h"
#include "bench/WidgetsApp.h"
#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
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

// The time per item of a run over n items.
void perItem(benchmark::State& state, int n)
{
    state.counters["per_item"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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
    perItem(state, n);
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
    perItem(state, n);
}

const auto nothing = [](auto&, int) {};

void sizes(benchmark::internal::Benchmark* b, int whole)
{
    b->Arg(whole / 4)->Arg(whole / 2)->Arg(whole)->Unit(benchmark::kMillisecond);
}

// ---- What both sides of a pair end with ----

// One button, panel or tab: its caption and its box in the control's pixels.
struct Item {
    QString caption;
    QRect box;
};

struct Outcome {
    std::vector<Item> items;
    QImage pixels; // the control as it was shown, its client corner at 0, 0
};

// The control's client area as the window shows it.
QImage controlPixels(plat::forms::Control& control)
{
    const plat::PaintTarget t = plat::GetWindowPaintTarget(control.hWnd());
    if (!t.surface)
        return {};
    const QImage whole(reinterpret_cast<const uchar*>(t.surface->bits()), t.surface->width(), t.surface->height(), QImage::Format_RGB32);
    // A control wider than its form (a tool bar as wide as its buttons) shows
    // only what the form holds.
    const QRect shown = QRect(int(t.origin.x), int(t.origin.y), control.Width() / 15, control.Height() / 15).intersected(whole.rect());
    return whole.copy(shown);
}

// Our side once, as the timed loop runs it (fresh form, prepare, the work
// and the paint cycle that follows), then what the control holds.
template <typename T, typename Prepare, typename Work, typename Read>
Outcome oursOnce(int w, int h, int n, Prepare prepare, Work work, Read read)
{
    std::unique_ptr<plat::forms::Form> form = formWith(T::ClassName, w, h);
    T* subject = form->control<T>(QStringLiteral("Ctl"));
    prepare(*subject, n);
    plat::DoEvents();
    work(*subject, n);
    plat::DoEvents();
    Outcome o;
    o.items = read(*subject);
    o.pixels = controlPixels(*subject);
    form.reset();
    plat::DoEvents();
    return o;
}

// The widget's side once, as its timed loop runs it.
template <typename W, typename Prepare, typename Work, typename Read>
Outcome widgetOnce(int w, int h, int n, Prepare prepare, Work work, Read read)
{
    application();
    auto widget = std::make_unique<W>();
    widget->resize(w, h);
    prepare(*widget, n);
    widget->show();
    QApplication::processEvents();
    work(*widget, n);
    QApplication::processEvents();
    Outcome o;
    o.items = read(*widget);
    o.pixels = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return o;
}

std::string text(const QString& s)
{
    return s.toStdString();
}

std::string describe(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" + std::to_string(r.height());
}

// The boxes one after the other in reading order, none over another. A
// side may lay out only the leading items (a tool bar hides those past its
// end): those it leaves out have no box and come after all the others.
std::string inOrder(const char* side, const std::vector<Item>& items)
{
    size_t laid = 0;
    while (laid < items.size() && !items[laid].box.isEmpty())
        ++laid;
    for (size_t i = laid; i < items.size(); ++i)
        if (!items[i].box.isEmpty())
            return std::string(side) + ": item " + std::to_string(i) + " is laid out after item " + std::to_string(laid) + ", which is not";
    if (laid == 0 && !items.empty())
        return std::string(side) + ": no item is laid out";
    for (size_t i = 1; i < laid; ++i) {
        const QRect &a = items[i - 1].box, &b = items[i].box;
        const bool sameRow = b.top() <= a.bottom() && b.bottom() >= a.top();
        if (sameRow ? b.left() <= a.right() : b.top() <= a.bottom())
            return std::string(side) + ": item " + std::to_string(i) + " at " + describe(b) + " is not after item " + std::to_string(i - 1) + " at "
                   + describe(a);
    }
    return {};
}

// The items as the control shows them: those outside its area have no box.
std::vector<Item> shownIn(const Outcome& o)
{
    std::vector<Item> items = o.items;
    for (Item& item : items)
        if (!item.box.intersects(o.pixels.rect()))
            item.box = QRect();
    return items;
}

// Both sides hold the n items asked for with the same captions in the same
// order, each lays its boxes out one after the other, and each shows the
// first item (ink in its box). Places are not compared pixel for pixel:
// the two toolkits measure captions in their own fonts and pad them their
// own way, so the same work gives other widths; pixels differ for the same
// reason (other themes).
std::string sameItems(const Outcome& ours, const Outcome& theirs, int n)
{
    if (int(ours.items.size()) != n || int(theirs.items.size()) != n)
        return "ours holds " + std::to_string(ours.items.size()) + ", the peer " + std::to_string(theirs.items.size()) + " of "
               + std::to_string(n);
    for (int i = 0; i < n; ++i)
        if (ours.items[size_t(i)].caption != theirs.items[size_t(i)].caption)
            return "item " + std::to_string(i) + ": \"" + text(ours.items[size_t(i)].caption) + "\" against \""
                   + text(theirs.items[size_t(i)].caption) + "\"";
    if (std::string e = inOrder("ours", shownIn(ours)); !e.empty())
        return e;
    if (std::string e = inOrder("the peer", shownIn(theirs)); !e.empty())
        return e;
    if (n > 0) {
        const Outcome* sides[] = {&ours, &theirs};
        for (const Outcome* o : sides) {
            const QRect first = o->items.front().box.intersected(o->pixels.rect());
            if (first.isEmpty() || !bench::hasInk(o->pixels, first))
                return std::string(o == &ours ? "ours" : "the peer") + " shows nothing in the first item at " + describe(o->items.front().box);
        }
    }
    return {};
}

// The pair's check for the size the benchmark runs at.
bool itemsAgree(benchmark::State& state, const char* pair, const std::function<std::string()>& check)
{
    return bench::requireAgreement(state, std::string(pair) + "/" + std::to_string(state.range(0)), check);
}

// ---- Toolbar ----

const auto addButtons = [](vellumark::USToolBar& bar, int n) {
    for (int i = 0; i < n; ++i) {
        vellumark::ButtonOptions o;
        o.CaptionAdd = QStringLiteral("Botão %1").arg(i);
        bar.AddButton(o);
    }
};

const auto addActions = [](QToolBar& bar, int n) {
    for (int i = 0; i < n; ++i)
        bar.addAction(QStringLiteral("Botão %1").arg(i));
};

// The buttons' captions and boxes in order (the peer's past its end are
// hidden behind its extension button: no box).
bool toolbarsAgree(benchmark::State& state)
{
    return itemsAgree(state, "ToolbarAddButtons", [n = int(state.range(0))] {
        const Outcome ours = oursOnce<vellumark::USToolBar>(600, 29, n, nothing, addButtons, [](vellumark::USToolBar& bar) {
            const plat::forms::PictureBox* strip = bar.PicCenter();
            const QPoint at = strip ? QPoint(strip->Left() / 15, strip->Top() / 15) : QPoint();
            std::vector<Item> items;
            for (int16_t i = 1; i <= bar.ButtonCount(); ++i)
                items.push_back({bar.ButtonCaption(i), QRect(at.x() + bar.ButtonLeft(i), at.y() + bar.ButtonTop(i), bar.ButtonWidth(i), bar.ButtonRHeight(i))});
            return items;
        });
        const Outcome theirs = widgetOnce<QToolBar>(600, 29, n, nothing, addActions, [](QToolBar& bar) {
            std::vector<Item> items;
            for (QAction* a : bar.actions()) {
                const QWidget* button = bar.widgetForAction(a);
                items.push_back({a->text(), button && button->isVisible() ? button->geometry() : QRect()});
            }
            return items;
        });
        return sameItems(ours, theirs, n);
    });
}

void ToolbarAddButtons_Ours(benchmark::State& state)
{
    if (!toolbarsAgree(state))
        return;
    timeOnFreshControl<vellumark::USToolBar>(state, 600, 29, nothing, addButtons,
                                             [](vellumark::USToolBar& bar, int n) { return bar.ButtonCount() == n; });
}
BENCHMARK(ToolbarAddButtons_Ours)->Apply([](auto* b) { sizes(b, 1400); });

void ToolbarAddButtons_QToolBar(benchmark::State& state)
{
    if (!toolbarsAgree(state))
        return;
    timeOnFreshWidget<QToolBar>(state, 600, 29, nothing, addActions, [](QToolBar& bar, int n) { return bar.actions().size() == n; });
}
BENCHMARK(ToolbarAddButtons_QToolBar)->Apply([](auto* b) { sizes(b, 1400); });

// ---- Status bar ----

const auto addPanels = [](vellumark::USStatusBar& bar, int n) {
    for (int i = 0; i < n; ++i) {
        vellumark::PanelOptions o;
        o.sCaption = QStringLiteral("Painel %1").arg(i);
        o.bAutoSize = true;
        bar.AddPanel(o);
    }
};

const auto addLabels = [](QStatusBar& bar, int n) {
    for (int i = 0; i < n; ++i)
        bar.addWidget(new QLabel(QStringLiteral("Painel %1").arg(i)));
};

// The panels' captions and text boxes in order.
bool statusBarsAgree(benchmark::State& state)
{
    return itemsAgree(state, "StatusBarAddPanels", [n = int(state.range(0))] {
        const Outcome ours = oursOnce<vellumark::USStatusBar>(800, 27, n, nothing, addPanels, [](vellumark::USStatusBar& bar) {
            std::vector<Item> items;
            for (int32_t i = 1; i <= bar.PanelCount(); ++i) {
                const plat::RECT r = bar.panel(i)->TextRect;
                items.push_back({bar.PanelCaption(i), QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1))});
            }
            return items;
        });
        const Outcome theirs = widgetOnce<QStatusBar>(800, 27, n, nothing, addLabels, [](QStatusBar& bar) {
            std::vector<Item> items;
            for (const QLabel* label : bar.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                items.push_back({label->text(), label->isVisible() ? label->geometry() : QRect()});
            return items;
        });
        return sameItems(ours, theirs, n);
    });
}

void StatusBarAddPanels_Ours(benchmark::State& state)
{
    if (!statusBarsAgree(state))
        return;
    timeOnFreshControl<vellumark::USStatusBar>(state, 800, 27, nothing, addPanels,
                                               [](vellumark::USStatusBar& bar, int n) { return bar.PanelCount() == n; });
}
BENCHMARK(StatusBarAddPanels_Ours)->Apply([](auto* b) { sizes(b, 2000); });

void StatusBarAddPanels_QStatusBar(benchmark::State& state)
{
    if (!statusBarsAgree(state))
        return;
    timeOnFreshWidget<QStatusBar>(state, 800, 27, nothing, addLabels,
                                  [](QStatusBar& bar, int n) { return bar.findChildren<QLabel*>().size() == n; });
}
BENCHMARK(StatusBarAddPanels_QStatusBar)->Apply([](auto* b) { sizes(b, 2000); });

// ---- Tab ----

const auto makeTabs = [](vellumark::USTab& tab, int n) { tab.setTabCount(n); };
const auto captionTabs = [](vellumark::USTab& tab, int n) {
    for (int i = 0; i < n; ++i)
        tab.setTabCaption(i, QStringLiteral("Guia %1").arg(i));
};

const auto addQtTabs = [](QTabBar& bar, int n) {
    for (int i = 0; i < n; ++i)
        bar.addTab(QStringLiteral("Tab%1").arg(i));
};
const auto captionQtTabs = [](QTabBar& bar, int n) {
    for (int i = 0; i < n; ++i)
        bar.setTabText(i, QStringLiteral("Guia %1").arg(i));
};

// The tabs' captions and boxes in order.
bool tabsAgree(benchmark::State& state)
{
    return itemsAgree(state, "TabSetCaptions", [n = int(state.range(0))] {
        const Outcome ours = oursOnce<vellumark::USTab>(600, 300, n, makeTabs, captionTabs, [](vellumark::USTab& tab) {
            std::vector<Item> items;
            for (int32_t i = 0; i < tab.TabCount(); ++i) {
                const plat::RECT r = tab.AryTabs(i).TabRect;
                items.push_back({tab.TabCaption(i), QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1))});
            }
            return items;
        });
        const Outcome theirs = widgetOnce<QTabBar>(600, 30, n, addQtTabs, captionQtTabs, [](QTabBar& bar) {
            std::vector<Item> items;
            for (int i = 0; i < bar.count(); ++i)
                items.push_back({bar.tabText(i), bar.tabRect(i)});
            return items;
        });
        return sameItems(ours, theirs, n);
    });
}

void TabSetCaptions_Ours(benchmark::State& state)
{
    if (!tabsAgree(state))
        return;
    timeOnFreshControl<vellumark::USTab>(state, 600, 300, makeTabs, captionTabs, [](vellumark::USTab& tab, int n) {
        return tab.TabCaption(n - 1) == QStringLiteral("Guia %1").arg(n - 1);
    });
}
BENCHMARK(TabSetCaptions_Ours)->Apply([](auto* b) { sizes(b, 500); });

void TabSetCaptions_QTabBar(benchmark::State& state)
{
    if (!tabsAgree(state))
        return;
    timeOnFreshWidget<QTabBar>(state, 600, 30, addQtTabs, captionQtTabs,
                               [](QTabBar& bar, int n) { return bar.tabText(n - 1) == QStringLiteral("Guia %1").arg(n - 1); });
}
BENCHMARK(TabSetCaptions_QTabBar)->Apply([](auto* b) { sizes(b, 500); });

// ---- List box: a fifth of the items removed from the front ----

void ListBoxRemoveFromFront_Ours(benchmark::State& state)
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
BENCHMARK(ListBoxRemoveFromFront_Ours)->Apply([](auto* b) { sizes(b, 100000); });

void ListBoxRemoveFromFront_QListWidget(benchmark::State& state)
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
BENCHMARK(ListBoxRemoveFromFront_QListWidget)->Apply([](auto* b) { sizes(b, 100000); });

// ---- Tree view: a chain of nested nodes built, searched and cleared ----

void TreeDeepChain_Ours(benchmark::State& state)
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
    perItem(state, n);
}
BENCHMARK(TreeDeepChain_Ours)->Apply([](auto* b) { sizes(b, 100000); });

void TreeDeepChain_QStandardItemModel(benchmark::State& state)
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
    perItem(state, n);
}
BENCHMARK(TreeDeepChain_QStandardItemModel)->Apply([](auto* b) { sizes(b, 100000); });

} // namespace
