#include "vellumark/controls/treeview/TreeNode.h"

#include <new>
#include <utility>
#include <vector>

#include "vellumark/controls/treeview/Nodes.h"

namespace vellumark {

namespace {
uint64_t g_treeShapeEpoch = 0;
} // namespace

uint64_t treeShapeEpoch()
{
    return g_treeShapeEpoch;
}

void treeShapeChanged()
{
    ++g_treeShapeEpoch;
}

// A chain of nested nodes (or of the callers' Parent references) may be far
// deeper than the stack: what this node alone holds is taken apart here, one
// by one, so that each node goes with nothing left to destroy in turn.
// Levels, collections and nodes that someone else still holds are only let go.
TreeNode::~TreeNode()
{
    if (!m_children && !Parent)
        return;
    std::vector<std::shared_ptr<Nodes>> levels;
    std::vector<std::shared_ptr<TreeNode>> doomed;
    if (m_children)
        levels.push_back(std::move(m_children));
    if (Parent)
        doomed.push_back(std::move(Parent));
    while (!levels.empty() || !doomed.empty()) {
        if (!doomed.empty()) {
            std::shared_ptr<TreeNode> node = std::move(doomed.back());
            doomed.pop_back();
            if (node.use_count() == 1) {
                if (node->m_children)
                    levels.push_back(std::move(node->m_children));
                if (node->Parent)
                    doomed.push_back(std::move(node->Parent));
            }
            continue; // `node` goes here, with nothing under it
        }
        std::shared_ptr<Nodes> level = std::move(levels.back());
        levels.pop_back();
        if (level.use_count() != 1 || !level->nodes())
            continue;
        std::shared_ptr<NodeCollection> members = level->nodes();
        level->setNodes(nullptr);
        if (members.use_count() == 1)
            members->takeAll(doomed);
    }
}

const std::shared_ptr<Nodes>& TreeNode::Children()
{
    if (!m_children)
        m_children = std::shared_ptr<Nodes>(new (std::nothrow) Nodes);
    return m_children;
}

} // namespace vellumark
