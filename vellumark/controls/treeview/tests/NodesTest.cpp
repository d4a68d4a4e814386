/*
 * Checks how tree nodes are added, refused, looked up and released. AddNode on one level takes an
 * optional parent and stores the node in that parent's own level when it is given, so the tests
 * build whole trees through the root object and then look at the collections of the levels.
 * Ownership runs downwards: a level holds its nodes and a node its children, while ParentPtr only
 * observes. The last tests rest on this, dropping references in a chosen order to see what goes
 * and what stays.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/runtime/ErrorRecord.h"
#include "vellumark/controls/treeview/Nodes.h"

using namespace vellumark;

namespace nodestest {

// Lists the nodes' current Key fields, which need not be the keys they are stored under; a level
// whose collection is null gives an empty list.
std::vector<QString> keysOf(const Nodes& level)
{
    std::vector<QString> out;
    if (level.nodes())
        for (const auto& n : *level.nodes())
            out.push_back(n->Key);
    return out;
}

} // namespace nodestest

TEST(NodesTest, AddNodeFillsTheNodeAndPlacesItByParent)
{
    Nodes root;
    const auto a = root.AddNode(QStringLiteral("A"), QStringLiteral("a"));
    ASSERT_TRUE(a);
    // Omitted arguments.
    EXPECT_EQ(a->ItemData, 0);
    EXPECT_FALSE(a->Bold || a->Italic || a->Underline || a->Strikethrough);
    EXPECT_EQ(a->IconIndex, -1);
    EXPECT_EQ(a->ForeColor, 0u);
    EXPECT_EQ(a->Level, 0);
    EXPECT_FALSE(a->ParentPtr.lock());

    // The arguments after the key are item data, bold, italic, underline, strikethrough, icon,
    // colour and parent. The flags alternate, so two swapped ones would be noticed.
    const auto child = root.AddNode(QStringLiteral("c"), QStringLiteral("k"), 7, true, false, true, false, 3, 0x00FF00, a);
    ASSERT_TRUE(child);
    EXPECT_EQ(nodestest::keysOf(root), (std::vector<QString>{QStringLiteral("a")})) << "a child goes to its parent's level";
    EXPECT_EQ(nodestest::keysOf(*a->Children()), (std::vector<QString>{QStringLiteral("k")}));
    EXPECT_EQ(a->ChildCount, 1);
    EXPECT_EQ(child->Level, 1);
    EXPECT_EQ(child->ParentPtr.lock(), a);
    EXPECT_FALSE(child->Parent) << "the caller's own reference stays unset";
    EXPECT_EQ(child->IconIndex, 3);
    EXPECT_TRUE(child->Bold && child->Underline && !child->Italic);
    EXPECT_EQ(child->ItemData, 7);
    EXPECT_EQ(child->ForeColor, 0x00FF00u);

    // The same key on another level is fine; on the child's level without a
    // parent the node is a level-0 node and the parent's count stays.
    EXPECT_TRUE(root.AddNode(QStringLiteral("again"), QStringLiteral("k")));
    // Level and parent come from the parent argument, not from the collection the node lands in.
    const auto loose = a->Children()->AddNode(QStringLiteral("loose"), QStringLiteral("l"));
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->Level, 0);
    EXPECT_FALSE(loose->ParentPtr.lock());
    EXPECT_EQ(a->ChildCount, 1);
}

TEST(NodesTest, RefusedKeysLeaveANullNodeAndTheErrorRecord)
{
    struct Case {
        const char* name;
        QString key;
        bool underParent;
        int32_t number;
        int32_t childCountAfter;
    };
    const Case cases[] = {
        {"duplicate differing in case", QStringLiteral("KEY"), false, 457, 0},
        {"empty key", QString(), false, 5, 0},
        // The parent's count is raised before the add and keeps that 1.
        {"duplicate under a parent", QStringLiteral("Key"), true, 457, 2},
    };
    for (const Case& c : cases) {
        // A fresh tree for each case, since the counts checked below would otherwise add up.
        Nodes root;
        const auto parent = root.AddNode(QStringLiteral("p"), QStringLiteral("key"));
        ASSERT_TRUE(root.AddNode(QStringLiteral("first"), QStringLiteral("key"), 0, false, false, false, false, -1, 0, parent));
        // The first child raised the count to 1. Setting it to 0 lets the cases without a parent
        // show that a refused add on the root level leaves this node's count alone.
        if (!c.underParent)
            parent->ChildCount = 0;
        // Under the parent the count goes from 1 to 2 before the duplicate is refused and isn't
        // taken back, so it reads 2 while the collection holds 1 node.
        const auto failed = root.AddNode(QStringLiteral("second"), c.key, 0, false, false, false, false, -1, 0, c.underParent ? parent : nullptr);
        EXPECT_FALSE(failed) << c.name;
        // Read before the next add, because a successful one clears the record.
        EXPECT_EQ(plat::Err::Number(), c.number) << c.name;
        EXPECT_EQ(plat::Err::Source(), QStringLiteral("Vellumark2013r")) << c.name;
        EXPECT_EQ(parent->ChildCount, c.childCountAfter) << c.name;
        EXPECT_EQ(root.nodes()->Count(), 1) << c.name;
        EXPECT_EQ(parent->Children()->nodes()->Count(), 1) << c.name;
        EXPECT_TRUE(root.AddNode(QStringLiteral("ok"), QStringLiteral("other")));
        EXPECT_EQ(plat::Err::Number(), 0) << "a good add clears the record";
    }
}

TEST(NodesTest, CollectionsAndKeysFollowTheirOwnRules)
{
    Nodes level;
    level.setNodes(nullptr);
    EXPECT_FALSE(level.nodes());
    const auto n = level.AddNode(QStringLiteral("x"), QStringLiteral("Ação"));
    ASSERT_TRUE(level.nodes()) << "the next add starts a new collection";
    // Lookup ignores case for accented letters too, not just for ASCII.
    EXPECT_EQ(level.nodes()->Item(QStringLiteral("AÇÃO")), n);
    // Changing the field does not move the entry in the collection: finding and removing still go
    // by the key given to AddNode, in whatever case.
    n->Key = QStringLiteral("renamed");
    EXPECT_EQ(level.nodes()->Item(QStringLiteral("Ação")), n) << "stored under the key of the add";
    EXPECT_FALSE(level.nodes()->Item(QStringLiteral("renamed")));
    EXPECT_FALSE(level.nodes()->Remove(QStringLiteral("renamed")));
    EXPECT_TRUE(level.nodes()->Remove(QStringLiteral("ação")));
    EXPECT_EQ(level.nodes()->Count(), 0);

    TreeNode own;
    EXPECT_TRUE(own.Children());
    EXPECT_EQ(own.Children()->nodes()->Count(), 0);
    // Children() makes the level once and then returns the same object.
    EXPECT_EQ(own.Children(), own.Children());
    EXPECT_EQ(own.ItemRect, (plat::RECT{0, 0, 0, 0}));
}

TEST(NodesTest, AParentReleasedFromTheTreeReadsAsNone)
{
    Nodes root;
    auto parent = root.AddNode(QStringLiteral("p"), QStringLiteral("p"));
    const auto child = root.AddNode(QStringLiteral("c"), QStringLiteral("c"), 0, false, false, false, false, -1, 0, parent);
    root.nodes()->Remove(QStringLiteral("p"));
    // With the collection entry removed, this was the last strong reference; the child is still
    // held, but its weak ParentPtr now locks to null.
    parent.reset();
    EXPECT_FALSE(child->ParentPtr.lock());
}

TEST(NodesTest, AChainDeeperThanTheStackGoesAndWhatTheCallerHoldsStays)
{
    // Deep enough that a release which recursed once per level would run out of stack.
    constexpr int Depth = 100000;
    auto root = std::make_unique<Nodes>();
    std::shared_ptr<TreeNode> top = root->AddNode(QStringLiteral("0"), QStringLiteral("k"));
    std::shared_ptr<TreeNode> node = top, held, heldChild;
    std::weak_ptr<TreeNode> deepest;
    for (int i = 1; i < Depth; ++i) {
        // The key "k" can repeat because each node is alone in its parent's level.
        node = root->AddNode(QString::number(i), QStringLiteral("k"), 0, false, false, false, false, -1, 0, node);
        ASSERT_TRUE(node);
        if (i == Depth / 2)
            held = node;
        if (i == Depth / 2 + 1)
            heldChild = node;
        // The callers' own references may chain as deep.
        if (i % 2 == 0)
            node->Parent = std::make_shared<TreeNode>();
    }
    // A weak reference, so it tells whether the bottom node is alive without keeping it alive.
    deepest = node;
    node.reset();
    // From here the node below held is owned by held's own level alone, so the checks on held's
    // subtree aren't helped by a reference of the test.
    heldChild.reset();
    top.reset();
    // Releases levels 0 to 49999; the node at 50000 is held, so the release stops there and the
    // lower half survives until held.reset().
    root.reset();
    ASSERT_TRUE(held);
    EXPECT_FALSE(held->ParentPtr.lock()) << "the levels above went";
    ASSERT_TRUE(held->hasChildren());
    EXPECT_EQ(held->Children()->nodes()->Count(), 1) << "a node the caller holds keeps its subtree";
    EXPECT_FALSE(deepest.expired());
    held.reset();
    EXPECT_TRUE(deepest.expired());

    // A level the caller shares stays whole when its node goes.
    std::shared_ptr<Nodes> kept;
    {
        TreeNode owner;
        kept = owner.Children();
        kept->AddNode(QStringLiteral("c"), QStringLiteral("c"));
    }
    // The node that made the level is gone, but the shared level must not have been emptied with
    // it.
    EXPECT_EQ(kept->nodes()->Count(), 1);
}
