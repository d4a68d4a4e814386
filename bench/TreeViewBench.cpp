// The tree view over 100,000 nodes (1,000 root nodes of 99 children each):
// building it with AddNode, ExpandAllNodes(True) with its RefreshData (row
// list, layout of every row, the visible rows painted, scroll ranges), and
// GetNode of 1,000 keys; beside Qt's QStandardItemModel with the same tree
// (appendRow, QTreeView::expandAll offscreen with a paint of the view, and
// a recursive match on a key role).
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QStandardItemModel>
#include <QTreeView>

#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "vellumark/controls/treeview/USTreeView.h"

namespace {

constexpr int kRoots = 1000;
constexpr int kChildren = 99;
constexpr int kLookups = 1000;
constexpr int KeyRole = Qt::UserRole + 1;

QApplication& application()
{
    static int argc = 1;
    static char name[] = "treeview-bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

QString rootKey(int r) { return QStringLiteral("r%1").arg(r); }
QString childKey(int r, int c) { return QStringLiteral("r%1.c%2").arg(r).arg(c); }

// Keys spread over the tree, children and roots.
QStringList lookupKeys()
{
    QStringList keys;
    for (int i = 0; i < kLookups; ++i) {
        const int r = (i * 7919) % kRoots;
        keys << (i % 10 == 0 ? rootKey(r) : childKey(r, (i * 31) % kChildren));
    }
    return keys;
}

struct TreeScene {
    std::unique_ptr<plat::forms::Form> form;
    vellumark::USTreeView* tree = nullptr;

    TreeScene()
    {
        application();
        plat::installDisplay(plat::DisplayKind::Headless);
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmBench");
        plat::forms::ControlDefinition c;
        c.className = QString::fromLatin1(vellumark::USTreeView::ClassName);
        c.name = QStringLiteral("Tree");
        c.width = 6000;
        c.height = 4500;
        d.controls.push_back(c);
        form = std::make_unique<plat::forms::Form>(d);
        form->Show();
        tree = form->control<vellumark::USTreeView>(QStringLiteral("Tree"));
    }
    void fill()
    {
        tree->Clear();
        vellumark::Nodes& level = *tree->Nodes();
        for (int r = 0; r < kRoots; ++r) {
            const auto root = level.AddNode(QStringLiteral("Folder %1").arg(r), rootKey(r));
            for (int c = 0; c < kChildren; ++c)
                level.AddNode(QStringLiteral("Item %1 of folder %2").arg(c).arg(r), childKey(r, c), 0, false, false, false, false, -1, 0, root);
        }
    }
};

TreeScene& scene()
{
    static TreeScene* s = new TreeScene;
    return *s;
}

struct QtScene {
    QStandardItemModel model;
    std::unique_ptr<QTreeView> view;

    QtScene()
    {
        application();
        view = std::make_unique<QTreeView>();
        view->resize(400, 300);
        view->setModel(&model);
    }
    void fill()
    {
        model.clear();
        for (int r = 0; r < kRoots; ++r) {
            auto* root = new QStandardItem(QStringLiteral("Folder %1").arg(r));
            root->setData(rootKey(r), KeyRole);
            for (int c = 0; c < kChildren; ++c) {
                auto* child = new QStandardItem(QStringLiteral("Item %1 of folder %2").arg(c).arg(r));
                child->setData(childKey(r, c), KeyRole);
                root->appendRow(child);
            }
            model.appendRow(root);
        }
    }
};

QtScene& qtScene()
{
    static QtScene* s = new QtScene;
    return *s;
}

void BM_TreeView_AddNode(benchmark::State& state)
{
    TreeScene& s = scene();
    for (auto _ : state) {
        s.fill();
        benchmark::DoNotOptimize(s.tree->Nodes().get());
    }
    state.SetItemsProcessed(state.iterations() * kRoots * (kChildren + 1));
}
BENCHMARK(BM_TreeView_AddNode)->Unit(benchmark::kMillisecond);

void BM_QStandardItemModel_AppendRow(benchmark::State& state)
{
    QtScene& s = qtScene();
    for (auto _ : state) {
        s.fill();
        benchmark::DoNotOptimize(s.model.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * kRoots * (kChildren + 1));
}
BENCHMARK(BM_QStandardItemModel_AppendRow)->Unit(benchmark::kMillisecond);

void BM_TreeView_ExpandAllNodes(benchmark::State& state)
{
    TreeScene& s = scene();
    s.fill();
    for (auto _ : state) {
        state.PauseTiming();
        s.tree->ExpandAllNodes(false);
        state.ResumeTiming();
        s.tree->ExpandAllNodes(true);
        benchmark::DoNotOptimize(s.tree->rowCount());
    }
}
BENCHMARK(BM_TreeView_ExpandAllNodes)->Unit(benchmark::kMillisecond);

void BM_QTreeView_ExpandAll(benchmark::State& state)
{
    QtScene& s = qtScene();
    s.fill();
    for (auto _ : state) {
        state.PauseTiming();
        s.view->collapseAll();
        QApplication::processEvents();
        state.ResumeTiming();
        s.view->expandAll();
        benchmark::DoNotOptimize(s.view->grab());
    }
}
BENCHMARK(BM_QTreeView_ExpandAll)->Unit(benchmark::kMillisecond);

void BM_TreeView_GetNode1000(benchmark::State& state)
{
    TreeScene& s = scene();
    s.fill();
    const QStringList keys = lookupKeys();
    for (auto _ : state)
        for (const QString& key : keys)
            benchmark::DoNotOptimize(s.tree->GetNode(key).get());
}
BENCHMARK(BM_TreeView_GetNode1000)->Unit(benchmark::kMillisecond);

void BM_QStandardItemModel_Match1000(benchmark::State& state)
{
    QtScene& s = qtScene();
    s.fill();
    const QStringList keys = lookupKeys();
    for (auto _ : state)
        for (const QString& key : keys)
            benchmark::DoNotOptimize(
                s.model.match(s.model.index(0, 0), KeyRole, key, 1, Qt::MatchExactly | Qt::MatchRecursive | Qt::MatchCaseSensitive));
}
BENCHMARK(BM_QStandardItemModel_Match1000)->Unit(benchmark::kMillisecond);

} // namespace
