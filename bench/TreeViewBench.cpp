// The tree view over 100,000 nodes (1,000 root nodes of 99 children each):
// building it with AddNode, ExpandAllNodes(True) with its RefreshData (row
// list, layout of every row, the visible rows painted, scroll ranges), and
// GetNode of 1,000 keys; beside Qt's QStandardItemModel with the same tree
// (appendRow, QTreeView::expandAll offscreen with a paint of the view, and
// a recursive match on a key role), and for the lookups beside a QHash from
// key to item as well.
// Each pair checks once, outside the timing, that the sides agree: as many
// nodes built, as many rows shown once expanded, and for every key the
// node (or item) of that key and caption.
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QHash>
#include <QStandardItemModel>
#include <QTreeView>

#include "bench/PairCheck.h"
#include "bench/WidgetsApp.h"
#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "vellumark/controls/treeview/USTreeView.h"

namespace {

// The tree holds kRoots * (1 + kChildren) nodes, here 1,000 * 100 = 100,000. The checks and the
// item counts derive from these two constants, so both sides stay in step when they change.
constexpr int kRoots = 1000;
constexpr int kChildren = 99;
constexpr int kLookups = 1000;
// Qt leaves the roles from Qt::UserRole upwards to the application, so the key does not collide
// with the caption that the item keeps as its display text.
constexpr int KeyRole = Qt::UserRole + 1;

QApplication& application()
{
    return bench_support::widgetsApplication();
}

QString rootKey(int r) { return QStringLiteral("r%1").arg(r); }
// The ".c" keeps the two numbers apart: root 1 with child 23 gives "r1.c23", root 12 with child 3
// gives "r12.c3".
QString childKey(int r, int c) { return QStringLiteral("r%1.c%2").arg(r).arg(c); }

// Keys spread over the tree, children and roots.
QStringList lookupKeys()
{
    QStringList keys;
    for (int i = 0; i < kLookups; ++i) {
        // 7919 shares no factor with 1000, so the 1,000 values of i reach each root once, in
        // scattered order, and no key repeats. For example i = 1 gives root 919 and the key
        // "r919.c31".
        const int r = (i * 7919) % kRoots;
        // Every tenth key is a root's (i = 10 gives "r190"), which makes 100 roots and 900
        // children.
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
        // At 15 units to the pixel, as the text box benchmark converts, 6000 by 4500 is 400 by 300
        // pixels, the size QtScene gives its view.
        c.width = 6000;
        c.height = 4500;
        d.controls.push_back(c);
        form = std::make_unique<plat::forms::Form>(d);
        form->Show();
        tree = form->control<vellumark::USTreeView>(QStringLiteral("Tree"));
    }
    void fill()
    {
        // Starts from an empty tree, since the scene is shared and filled again in each run;
        // without it the nodes would pile up and their keys repeat.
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
    // Made on first use and never deleted, so the form is not torn down among the static
    // destructors at exit. The benchmarks share it and inherit its state, which is why they call
    // fill() themselves.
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
        // The view stays attached while the model is filled, so its handling of the model's
        // signals is part of the timed build.
        view->setModel(&model);
    }
    void fill()
    {
        // Deletes the items of the last fill, so item pointers taken earlier, such as those in a
        // keyIndex(), dangle from here on.
        model.clear();
        for (int r = 0; r < kRoots; ++r) {
            auto* root = new QStandardItem(QStringLiteral("Folder %1").arg(r));
            root->setData(rootKey(r), KeyRole);
            for (int c = 0; c < kChildren; ++c) {
                auto* child = new QStandardItem(QStringLiteral("Item %1 of folder %2").arg(c).arg(r));
                child->setData(childKey(r, c), KeyRole);
                // The root is not in the model yet, so adding a child sends no model signal. The
                // model then announces 1,000 row insertions, one for each finished root, instead
                // of 100,000.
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

int qtNodes(const QStandardItemModel& model)
{
    int n = model.rowCount();
    // Counts two levels only, which is as deep as fill() builds.
    for (int r = 0; r < model.rowCount(); ++r)
        n += model.item(r)->rowCount();
    return n;
}

bool buildsAgree(benchmark::State& state)
{
    // An empty string means agreement; other text says what differs.
    return bench::requireAgreement(state, "TreeBuild", [] {
        TreeScene& s = scene();
        s.fill();
        // Expanding first makes rowCount() count the children too, so the expected figure is
        // 100,000 rows and not the 1,000 roots.
        s.tree->ExpandAllNodes(true);
        const int ours = s.tree->rowCount();
        s.tree->ExpandAllNodes(false);
        QtScene& q = qtScene();
        q.fill();
        const int theirs = qtNodes(q.model);
        if (ours != kRoots * (kChildren + 1) || theirs != ours)
            return std::to_string(ours) + " rows beside " + std::to_string(theirs) + " items";
        return std::string();
    });
}

void TreeAddNode_Ours(benchmark::State& state)
{
    if (!buildsAgree(state))
        return;
    TreeScene& s = scene();
    for (auto _ : state) {
        // The time includes clearing the 100,000 nodes of the run before, as it does for the Qt
        // model.
        s.fill();
        benchmark::DoNotOptimize(s.tree->Nodes().get());
    }
    state.SetItemsProcessed(state.iterations() * kRoots * (kChildren + 1));
}

void TreeAddNode_QStandardItemModel(benchmark::State& state)
{
    if (!buildsAgree(state))
        return;
    QtScene& s = qtScene();
    for (auto _ : state) {
        s.fill();
        benchmark::DoNotOptimize(s.model.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * kRoots * (kChildren + 1));
}

void TreeExpandAll_Ours(benchmark::State& state)
{
    if (!buildsAgree(state))
        return;
    TreeScene& s = scene();
    s.fill();
    for (auto _ : state) {
        // Each run must start from a collapsed tree, or there would be nothing to expand; the
        // collapse itself is kept out of the time.
        state.PauseTiming();
        s.tree->ExpandAllNodes(false);
        state.ResumeTiming();
        s.tree->ExpandAllNodes(true);
        benchmark::DoNotOptimize(s.tree->rowCount());
    }
}

void TreeExpandAll_QTreeView(benchmark::State& state)
{
    if (!buildsAgree(state))
        return;
    QtScene& s = qtScene();
    s.fill();
    for (auto _ : state) {
        state.PauseTiming();
        s.view->collapseAll();
        // Handles what the collapse left queued, so that the timed part does not pay for it.
        QApplication::processEvents();
        state.ResumeTiming();
        s.view->expandAll();
        // The view puts off its layout and painting; grab() forces both to happen inside the timed
        // part, to match a call that refreshes at once.
        benchmark::DoNotOptimize(s.view->grab());
    }
}

// A hash from every key to its item, as a user keeping one beside the model would.
QHash<QString, QStandardItem*> keyIndex(QStandardItemModel& model)
{
    QHash<QString, QStandardItem*> index;
    // Room for all 100,000 keys up front, so the table does not grow while it is filled.
    index.reserve(kRoots * (kChildren + 1));
    for (int r = 0; r < model.rowCount(); ++r) {
        QStandardItem* root = model.item(r);
        index.insert(root->data(KeyRole).toString(), root);
        for (int c = 0; c < root->rowCount(); ++c)
            index.insert(root->child(c)->data(KeyRole).toString(), root->child(c));
    }
    // The items still belong to the model: the index holds only until the next QtScene::fill().
    return index;
}

bool lookupsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "TreeLookup", [] {
        TreeScene& s = scene();
        s.fill();
        QtScene& q = qtScene();
        q.fill();
        const QHash<QString, QStandardItem*> index = keyIndex(q.model);
        for (const QString& key : lookupKeys()) {
            const auto node = s.tree->GetNode(key);
            const QStandardItem* item = index.value(key);
            // The null tests come first, since the later ones read through both pointers.
            if (!node || !item || node->Key != key || node->Caption != item->text())
                return "key " + key.toStdString();
            // Starts at the first root and descends into children, so the whole tree is searched.
            // The search stops at one hit, so a size other than 1 below means the key was not
            // found.
            const QModelIndexList found = q.model.match(q.model.index(0, 0), KeyRole, key, 1,
                                                        Qt::MatchExactly | Qt::MatchRecursive | Qt::MatchCaseSensitive);
            if (found.size() != 1 || found.first().data().toString() != node->Caption)
                return "key " + key.toStdString() + " in the model";
        }
        return std::string();
    });
}

// 1,000 lookups a run.
void TreeLookup_Ours(benchmark::State& state)
{
    if (!lookupsAgree(state))
        return;
    TreeScene& s = scene();
    s.fill();
    // Made before the loop, so building the key strings is not timed.
    const QStringList keys = lookupKeys();
    for (auto _ : state)
        for (const QString& key : keys)
            benchmark::DoNotOptimize(s.tree->GetNode(key).get());
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void TreeLookup_QHash(benchmark::State& state)
{
    if (!lookupsAgree(state))
        return;
    QtScene& s = qtScene();
    s.fill();
    // Built after fill(), which replaces the items, and outside the loop: the time covers the
    // lookups alone, not the cost of keeping an index.
    const QHash<QString, QStandardItem*> index = keyIndex(s.model);
    const QStringList keys = lookupKeys();
    for (auto _ : state)
        for (const QString& key : keys)
            benchmark::DoNotOptimize(index.value(key));
    state.SetItemsProcessed(state.iterations() * kLookups);
}

// Without an index, match() walks root by root, each followed by its children. For "r919.c31" it
// passes 919 * 100 = 91,900 items before it even reaches the right root.
void TreeLookup_QStandardItemModel(benchmark::State& state)
{
    if (!lookupsAgree(state))
        return;
    QtScene& s = qtScene();
    s.fill();
    const QStringList keys = lookupKeys();
    for (auto _ : state)
        for (const QString& key : keys)
            benchmark::DoNotOptimize(
                s.model.match(s.model.index(0, 0), KeyRole, key, 1, Qt::MatchExactly | Qt::MatchRecursive | Qt::MatchCaseSensitive));
    state.SetItemsProcessed(state.iterations() * kLookups);
}

} // namespace

BENCHMARK(TreeAddNode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(TreeAddNode_QStandardItemModel)->Unit(benchmark::kMillisecond);
BENCHMARK(TreeExpandAll_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(TreeExpandAll_QTreeView)->Unit(benchmark::kMillisecond);
BENCHMARK(TreeLookup_Ours)->Unit(benchmark::kMillisecond);
// Reported in microseconds, unlike the two lookups beside it; mind the unit when comparing them.
BENCHMARK(TreeLookup_QHash)->Unit(benchmark::kMicrosecond);
BENCHMARK(TreeLookup_QStandardItemModel)->Unit(benchmark::kMillisecond);
