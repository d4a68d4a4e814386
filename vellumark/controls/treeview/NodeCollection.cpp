/*
 * Keeps one level's nodes twice, as a vector in insertion order and as a hash from case-folded key
 * to node, and changes both together so that lookup by position and by key agree. Each change of
 * the members moves the tree shape count on. NodeWalk steps through such levels with its own
 * stack, and its caller chooses after each node whether to descend.
 */
#include "vellumark/controls/treeview/NodeCollection.h"

#include <algorithm>

#include "platform/runtime/ErrorRecord.h"
#include "vellumark/controls/treeview/Nodes.h"
#include "vellumark/controls/treeview/TreeNode.h"

namespace vellumark {

namespace {

const QString ErrorSource = QStringLiteral("Vellumark2013r");

} // namespace

bool NodeCollection::Add(const std::shared_ptr<TreeNode>& node, const QString& key)
{
    if (key.isEmpty()) {
        plat::Err::Raise(5, ErrorSource, QStringLiteral("Invalid procedure call or argument"));
        return false;
    }
    // emplace changes nothing when the folded key exists, so "AB" after "ab" fails here before
    // m_order is touched.
    const auto [it, inserted] = m_byKey.emplace(folded(key), node);
    if (!inserted) {
        plat::Err::Raise(457, ErrorSource, QStringLiteral("This key is already associated with an element of this collection"));
        return false;
    }
    m_order.push_back(node);
    treeShapeChanged();
    return true;
}

bool NodeCollection::Remove(const QString& key)
{
    const auto it = m_byKey.find(folded(key));
    if (it == m_byKey.end())
        return false;
    // m_order still holds the node, so the address stays valid after the map entry is erased.
    TreeNode* const node = it->second.get();
    m_byKey.erase(it);
    // The newest members are the likeliest to go: search from the end.
    const auto pos = std::find_if(m_order.rbegin(), m_order.rend(), [node](const auto& n) { return n.get() == node; });
    // base() of a reverse iterator lies one past its element, hence the step: for the last member,
    // next(pos).base() is end() - 1.
    if (pos != m_order.rend())
        m_order.erase(std::next(pos).base());
    treeShapeChanged();
    return true;
}

void NodeCollection::takeAll(std::vector<std::shared_ptr<TreeNode>>& out)
{
    // A node arrives in out twice, from the map and from the order, so TreeNode's destructor sees
    // a use count of 1 only at the second reference.
    for (auto& entry : m_byKey)
        out.push_back(std::move(entry.second));
    m_byKey.clear();
    for (auto& node : m_order)
        out.push_back(std::move(node));
    m_order.clear();
    treeShapeChanged();
}

std::shared_ptr<TreeNode> NodeCollection::Item(int32_t index) const
{
    if (index < 1 || index > Count())
        return nullptr;
    return m_order[static_cast<size_t>(index) - 1];
}

std::shared_ptr<TreeNode> NodeCollection::Item(const QString& key) const
{
    const auto it = m_byKey.find(folded(key));
    return it == m_byKey.end() ? nullptr : it->second;
}

void NodeWalk::enter(std::shared_ptr<NodeCollection> level)
{
    if (level)
        m_levels.push_back({std::move(level), 1});
}

std::shared_ptr<TreeNode> NodeWalk::next()
{
    while (!m_levels.empty()) {
        Level& level = m_levels.back();
        // Count() is read anew at each step, so a level that shrinks during the walk simply ends
        // sooner.
        if (level.next <= level.members->Count())
            return level.members->Item(level.next++);
        m_levels.pop_back();
    }
    return nullptr;
}

void NodeWalk::descend(const std::shared_ptr<TreeNode>& node)
{
    // hasChildren() is asked first because Children() would create an empty level for every leaf
    // visited.
    if (node && node->hasChildren())
        enter(node->Children()->nodes());
}

} // namespace vellumark
