/*
 * Tests how the tree view answers clicks, keys and its own navigation, deletion and search
 * methods. Each test builds a small tree through the fixture, acts on it, and compares the
 * selection, the visible rows and the ordered event log. Two notions of position run side by side:
 * the selected node, and a row index that clicks and keys move but EnsureVisible does not. Several
 * expectations depend on that difference. The last tests cover very deep chains and compare two
 * ways of searching by key.
 */
#include "TreeFixture.h"

#include "platform/runtime/FastPaths.h"
#include "platform/win/Input.h"

using namespace vellumark;
using treetest::Log;
using treetest::TreeFixture;

namespace treeinputtest {

class TreeInputTest : public TreeFixture {
protected:
    // a (a1 (a1x), a2), b, c: all collapsed.
    void build()
    {
        // A failed ASSERT leaves this helper only, and the calling test goes on.
        ASSERT_TRUE(place({}, 240, 200));
        Nodes& root = *tree->Nodes();
        a = root.AddNode(QStringLiteral("Alpha"), QStringLiteral("a"));
        a1 = root.AddNode(QStringLiteral("Alpha one"), QStringLiteral("a1"), 0, false, false, false, false, -1, 0, a);
        a1x = root.AddNode(QStringLiteral("Deep"), QStringLiteral("a1x"), 0, false, false, false, false, -1, 0, a1);
        a2 = root.AddNode(QStringLiteral("Alpha two"), QStringLiteral("a2"), 0, false, false, false, false, -1, 0, a);
        b = root.AddNode(QStringLiteral("Beta"), QStringLiteral("b"));
        c = root.AddNode(QStringLiteral("Gamma"), QStringLiteral("c"));
        // The adds go straight to the node collections; this brings the tree's rows up to date,
        // and the events raised so far are then dropped.
        tree->RefreshData();
        take();
    }
    // Points of a node's row: on its caption, and on its glyph.
    plat::POINT onCaption(const NodeRef& n) const { return {n->ItemRect.left + 20, n->ItemRect.top + 3}; }
    // Two pixels from the left edge hits the glyph, where 20 pixels hits the caption.
    plat::POINT onGlyph(const NodeRef& n) const { return {n->ItemRect.left + 2, n->ItemRect.top + 3}; }
    std::vector<QString> rows() const
    {
        std::vector<QString> out;
        // Rows count from 1, so the loop includes rowCount() itself.
        for (int i = 1; i <= tree->rowCount(); ++i)
            out.push_back(tree->rowNode(i)->Key);
        return out;
    }
    // n root rows keyed "1" to "n".
    void flat(int n, int heightPx)
    {
        ASSERT_TRUE(place({}, 240, heightPx));
        for (int i = 1; i <= n; ++i)
            tree->Nodes()->AddNode(QStringLiteral("row %1").arg(i), QString::number(i));
        tree->RefreshData();
        take();
    }

    NodeRef a, a1, a1x, a2, b, c;
};

using Keys = std::vector<QString>;

} // namespace treeinputtest

using treeinputtest::Keys;
using treeinputtest::TreeInputTest;

TEST_F(TreeInputTest, ThePressSelectsOrTogglesAndRaisesItsEventsInOrder)
{
    build();
    EXPECT_EQ(tree->SelectedNode(), a) << "row 1 is selected silently";
    // The point is a function because it must be worked out just before the click: opening or
    // closing a node moves the rows below it.
    struct Step {
        const char* what;
        std::function<plat::POINT()> where;
        bool twice;
        Log events;
    };
    // BeforeNodeChange names the node being left and is missing when the pressed node is already
    // selected. In the double click the first press changes the selection from b to c; the second
    // selects c again and then toggles it.
    const Step steps[] = {
        {"caption of b", [&] { return onCaption(b); }, false, {"BeforeNodeChange a", "NodeSelected b"}},
        {"b again", [&] { return onCaption(b); }, false, {"NodeSelected b"}},
        {"glyph of a", [&] { return onGlyph(a); }, false, {"BeforeExpand a True"}},
        {"glyph of a again", [&] { return onGlyph(a); }, false, {"BeforeExpand a False"}},
        {"double click on c", [&] { return onCaption(c); }, true,
         {"BeforeNodeChange b", "NodeSelected c", "NodeSelected c", "BeforeExpand c True"}},
        {"below the rows", [&] { return plat::POINT{30, 190}; }, false, {}},
    };
    for (const Step& s : steps) {
        const plat::POINT p = s.where();
        if (s.twice)
            doubleClick(p.x, p.y);
        else
            click(p.x, p.y);
        EXPECT_EQ(take(), s.events) << s.what;
    }
    EXPECT_EQ(tree->SelectedNode(), c);
    EXPECT_FALSE(a->Expanded);
    EXPECT_TRUE(c->Expanded) << "toggled though it has no children";

    // The glyph opens the node and leaves the selection; a handler may
    // name another node to toggle.
    click(onGlyph(a).x, onGlyph(a).y);
    EXPECT_EQ(rows(), (Keys{"a", "a1", "a2", "b", "c"}));
    EXPECT_EQ(tree->SelectedNode(), c);
    // Handlers get the node by reference. Here the click on a's glyph is turned to b, so b opens
    // and a stays open instead of closing.
    tree->BeforeExpand.connect([this](NodeRef& n, bool&) {
        if (n == a)
            n = b;
    });
    take();
    click(onGlyph(a).x, onGlyph(a).y);
    EXPECT_TRUE(a->Expanded);
    EXPECT_TRUE(b->Expanded);
}

TEST_F(TreeInputTest, KeysStepTheSelectionAndExpand)
{
    flat(10, 260);
    // All ten rows fit in the view, so the page size used below is known and nothing has to
    // scroll.
    ASSERT_EQ(tree->lastRow(), 10);
    struct Step {
        int key;
        QString selected;
        Log events;
    };
    // A page moves by 10 - 2 = 8 rows: 1 goes to 9, 17 is cut to 10, and 10 goes back to 2. Unlike
    // a click, a key raises BeforeNodeChange even when the selection stays, as Up on row 1 does.
    // Left on a collapsed node still raises the event, with True, but leaves the node closed. Home
    // and Return do nothing.
    const Step steps[] = {
        {plat::VK_DOWN, "1", {"BeforeNodeChange 1", "NodeSelected 1"}}, // from no row index: row 1
        {plat::VK_DOWN, "2", {"BeforeNodeChange 1", "NodeSelected 2"}},
        {plat::VK_UP, "1", {"BeforeNodeChange 2", "NodeSelected 1"}},
        {plat::VK_UP, "1", {"BeforeNodeChange 1", "NodeSelected 1"}},
        {plat::VK_NEXT, "9", {"BeforeNodeChange 1", "NodeSelected 9"}}, // a page is 10 - (1 + 1) rows
        {plat::VK_NEXT, "10", {"BeforeNodeChange 9", "NodeSelected 10"}},
        {plat::VK_DOWN, "10", {"BeforeNodeChange 10", "NodeSelected 10"}},
        {plat::VK_PRIOR, "2", {"BeforeNodeChange 10", "NodeSelected 2"}},
        {plat::VK_RIGHT, "2", {"BeforeExpand 2 True"}},
        {plat::VK_LEFT, "2", {"BeforeExpand 2 False"}},
        {plat::VK_LEFT, "2", {"BeforeExpand 2 True"}}, // already collapsed: nothing changes
        {plat::VK_HOME, "2", {}},
        {plat::VK_RETURN, "2", {}},
    };
    for (const Step& s : steps) {
        key(s.key);
        // Stops before the next line would read the key of a null node.
        ASSERT_TRUE(tree->SelectedNode());
        EXPECT_EQ(tree->SelectedNode()->Key, s.selected) << s.key;
        EXPECT_EQ(take(), s.events) << s.key;
    }
    EXPECT_FALSE(tree->rowNode(2)->Expanded);
    EXPECT_EQ(tree->rowNode(2)->ChildCount, 0) << "Right opens a leaf too, with nothing to show";
}

TEST_F(TreeInputTest, OnlyTheLastDownAndAnUpAboveTheViewScroll)
{
    flat(30, 160);
    IAPP_ScrollBars& bars = *tree->scrollBars();
    ASSERT_TRUE(bars.Visible(1));
    // Gives the row index a start at 1, so twenty Downs end at 21.
    tree->MoveFirst();
    for (int i = 0; i < 20; ++i)
        key(plat::VK_DOWN);
    EXPECT_EQ(tree->selectedRow(), 21);
    EXPECT_EQ(bars.Value(1), 0) << "the selection leaves the window without scrolling";
    // The two pages from row 21 stop at the last row, 30, with the bar still at 0.
    key(plat::VK_NEXT);
    key(plat::VK_NEXT);
    EXPECT_EQ(tree->selectedRow(), 30);
    EXPECT_EQ(bars.Value(1), 0) << "Page Down never scrolls";
    key(plat::VK_DOWN);
    EXPECT_EQ(bars.Value(1), 1) << "Down on the last row scrolls by one";
    bars.setValue(1, 5);
    tree->MoveFirst();
    EXPECT_EQ(bars.Value(1), 0);
    // Moves the view alone; the row index stays at 1 from MoveFirst.
    bars.setValue(1, 5);
    while (tree->selectedRow() < 5)
        key(plat::VK_DOWN);
    // The selection goes from row 5 to 4, above the view, and the bar steps back by one, from 5 to
    // 4.
    key(plat::VK_UP);
    EXPECT_EQ(tree->selectedRow(), 4);
    EXPECT_EQ(bars.Value(1), 4) << "Up above the first visible row scrolls up";
    // Unlike the keys, MoveLast scrolls as well as selects.
    tree->MoveLast();
    EXPECT_EQ(tree->selectedRow(), 30);
    EXPECT_EQ(tree->SelectedNode()->Key, QStringLiteral("30"));
    EXPECT_EQ(bars.Value(1), bars.Max(1));
}

TEST_F(TreeInputTest, EnsureVisibleOpensTheAncestorsWithoutScrolling)
{
    build();
    tree->scrollBars()->setValue(1, 0);
    // Opens a and a1, and a1x itself though it is a leaf. The selection changes without
    // BeforeNodeChange, unlike a click or key.
    tree->EnsureVisible(a1x);
    EXPECT_TRUE(a->Expanded && a1->Expanded && a1x->Expanded);
    EXPECT_EQ(rows(), (Keys{"a", "a1", "a1x", "a2", "b", "c"}));
    EXPECT_EQ(take(), (Log{"NodeSelected a1x"}));
    EXPECT_EQ(tree->SelectedNode(), a1x);
    EXPECT_EQ(tree->selectedRow(), 0) << "the row index stays where clicks and keys left it";
    // The index is still 0, so Down goes to row 1, which is a.
    key(plat::VK_DOWN);
    EXPECT_EQ(tree->SelectedNode(), a) << "Down steps from that index, not from a1x's row";
    NodeRef none;
    // A null node is ignored: the log below holds just the two events of the Down key.
    tree->EnsureVisible(none);
    EXPECT_EQ(take(), (Log{"BeforeNodeChange a1x", "NodeSelected a"}));
}

TEST_F(TreeInputTest, DeleteNodeMovesTheSelectionToTheParent)
{
    build();
    tree->ExpandAllNodes(true);
    EXPECT_EQ(rows(), (Keys{"a", "a1", "a1x", "a2", "b", "c"}));
    // Selects a node unrelated to a2, so the move to a below is due to the deletion alone.
    tree->EnsureVisible(c);
    take();
    NodeRef target = a2;
    tree->DeleteNode(target);
    EXPECT_EQ(tree->SelectedNode(), a) << "whether or not a2 was selected";
    EXPECT_EQ(a->ChildCount, 1);
    EXPECT_EQ(rows(), (Keys{"a", "a1", "a1x", "b", "c"}));
    NodeRef root = b;
    // A root node has no parent to take the selection, so it becomes empty and the next repaint
    // chooses row 1, which is a.
    tree->DeleteNode(root);
    EXPECT_EQ(tree->SelectedNode(), a) << "none, until the repaint picks row 1";
    EXPECT_EQ(rows(), (Keys{"a", "a1", "a1x", "c"}));
    EXPECT_EQ(take(), Log{});

    // Removal is by the node's current key: a renamed node stays, and its
    // parent's count goes down all the same.
    a1x->Key = QStringLiteral("renamed");
    NodeRef renamed = a1x;
    tree->DeleteNode(renamed);
    EXPECT_EQ(a1->ChildCount, 0);
    EXPECT_EQ(a1->Children()->nodes()->Count(), 1);
    EXPECT_EQ(rows(), (Keys{"a", "a1", "c"}));

    tree->ExpandAllNodes(false);
    EXPECT_EQ(rows(), (Keys{"a", "c"}));
    EXPECT_EQ(take(), Log{}) << "no event";
}

TEST_F(TreeInputTest, SearchesKeepTheirReachAndTieBreak)
{
    build();
    a->Expanded = true;
    EXPECT_EQ(tree->GetNode(QStringLiteral("a2")), a2) << "children of a root whatever its expansion";
    // The search by key goes below a second-level node only if that node is expanded; opening a1
    // is enough to find a1x.
    EXPECT_FALSE(tree->GetNode(QStringLiteral("a1x"))) << "below a collapsed second-level node";
    // Differs from the lookup in a node collection, which ignores case.
    EXPECT_FALSE(tree->GetNode(QStringLiteral("A2"))) << "case counts";
    a1->Expanded = true;
    EXPECT_EQ(tree->GetNode(QStringLiteral("a1x")), a1x);
    // Closed again to show that the caption search does not look at expansion.
    a1->Expanded = false;
    EXPECT_EQ(tree->GetNodebyCaption(QStringLiteral("Deep")), a1x) << "captions at any depth";
    EXPECT_FALSE(tree->GetNodebyCaption(QStringLiteral("nothing")));

    // Root c's child holds k; the root right after c holds k too: that one wins.
    const auto shared = tree->Nodes()->AddNode(QStringLiteral("x"), QStringLiteral("k"), 0, false, false, false, false, -1, 0, c);
    const auto later = tree->Nodes()->AddNode(QStringLiteral("y"), QStringLiteral("k"));
    EXPECT_EQ(tree->GetNode(QStringLiteral("k")), later);
    // The search compares the current Key field, so the rename takes this root out of the running
    // and the child of c is found.
    later->Key = QStringLiteral("other");
    EXPECT_EQ(tree->GetNode(QStringLiteral("k")), shared);
}

TEST_F(TreeInputTest, ACaptionSearchReachesTheBottomOfAVeryDeepChain)
{
    build();
    // A search that called itself once per level would exhaust the stack at this depth.
    constexpr int Depth = 300000;
    NodeRef node = c;
    for (int i = 0; i < Depth; ++i)
        node = tree->Nodes()->AddNode(QStringLiteral("level"), QStringLiteral("k"), 0, false, false, false, false, -1, 0, node);
    // The other nodes of the chain are captioned "level", so a match means the search got to the
    // last one.
    node->Caption = QStringLiteral("bottom");
    EXPECT_EQ(tree->GetNodebyCaption(QStringLiteral("bottom")), node);
    node.reset();
    tree->Clear();
    EXPECT_EQ(tree->rowCount(), 0);
}

// The key search through its index finds what the walk finds: over a tree
// of four levels whose keys repeat across levels, as nodes expand and
// collapse, are renamed, added, removed and cleared, for keys present,
// missing and shared.
TEST_F(TreeInputTest, TheKeyIndexFindsWhatTheWalkFinds)
{
    ASSERT_TRUE(place({}, 240, 200));
    // The fixed seed gives the same tree and the same changes on each run, so a failure can be
    // repeated.
    uint32_t seed = 9;
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat after a few steps, so they are shifted out
        // before the remainder is taken.
        return (seed >> 8) % n;
    };
    std::vector<NodeRef> all;
    auto add = [&](const NodeRef& parent) {
        // With 60 keys for up to 150 nodes, repeats are certain to be tried. One that falls on the
        // same level is refused and gives null, which is not recorded.
        const QString key = QStringLiteral("k%1").arg(next(60));
        const NodeRef n = tree->Nodes()->AddNode(QStringLiteral("n"), key, 0, false, false, false, false, -1, 0, parent);
        if (n)
            all.push_back(n);
    };
    // About a quarter of the nodes become roots. Testing for empty first also keeps next(0), a
    // division by zero, from being reached.
    for (int i = 0; i < 150; ++i)
        add(all.empty() || next(4) == 0 ? nullptr : all[next(uint32_t(all.size()))]);
    auto agree = [&](const char* when) {
        // Keys k60 to k63 are never made by add, only by a rename, so the comparison includes keys
        // that are missing.
        for (int k = 0; k < 64; ++k) {
            const QString key = QStringLiteral("k%1").arg(k);
            plat::setFastPaths(true);
            const NodeRef indexed = tree->GetNode(key);
            plat::setFastPaths(false);
            const NodeRef walked = tree->GetNode(key);
            // Switched back on before the assertion, because a failed one leaves the lambda at
            // once.
            plat::setFastPaths(true);
            ASSERT_EQ(indexed, walked) << when << ", key " << key.toStdString();
        }
    };
    agree("all collapsed");
    for (int round = 0; round < 30; ++round) {
        // The list keeps deleted nodes too, so a later round may rename, expand, extend or delete
        // a node that is no longer in the tree; both searches must still agree.
        const NodeRef n = all[next(uint32_t(all.size()))];
        switch (next(5)) {
        case 0:
        case 1:
            n->Expanded = !n->Expanded;
            break;
        case 2:
            // Written straight to the field without telling the tree, so the index has to notice
            // the new key by itself.
            n->Key = QStringLiteral("k%1").arg(next(64));
            break;
        case 3:
            add(n);
            break;
        default: {
            NodeRef doomed = n;
            tree->DeleteNode(doomed);
            break;
        }
        }
        agree("after a change");
    }
    // The test still holds the nodes, but neither search may find one the other doesn't.
    tree->Clear();
    agree("cleared");
}
