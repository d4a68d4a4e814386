#include "vellumark/controls/treeview/TreeNode.h"

#include <new>

#include "vellumark/controls/treeview/Nodes.h"

namespace vellumark {

TreeNode::~TreeNode() = default;

const std::shared_ptr<Nodes>& TreeNode::Children()
{
    if (!m_children)
        m_children = std::shared_ptr<Nodes>(new (std::nothrow) Nodes);
    return m_children;
}

} // namespace vellumark
