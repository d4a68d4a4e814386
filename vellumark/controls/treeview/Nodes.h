#pragma once
// One level of the tree: a keyed collection of nodes (NodeCollection) and
// AddNode, which makes a node on this level, or with a Parent on that
// parent's child level. AddNode hands a failure of the collection back as
// a null node with the runtime's error record left set (anything else
// clears the record); a parent's ChildCount is raised before the add and
// keeps that 1 when the add fails.

#include <cstdint>
#include <memory>

#include <QString>

#include "vellumark/controls/treeview/NodeCollection.h"
#include "vellumark/controls/treeview/TreeNode.h"

namespace vellumark {

class Nodes {
public:
    Nodes();

    // The keyed collection; null after null was assigned, until the next AddNode.
    const std::shared_ptr<NodeCollection>& nodes() const { return m_nodes; }
    void setNodes(std::shared_ptr<NodeCollection> collection)
    {
        m_nodes = std::move(collection);
        treeShapeChanged();
    }

    std::shared_ptr<TreeNode> AddNode(const QString& Caption, const QString& Key, int32_t ItemData = 0, bool FontBold = false,
                                      bool FontItalic = false, bool FontUnderline = false, bool FontStrikethrough = false,
                                      int32_t IconIndex = -1, TreeNode::OleColor ForeColor = 0,
                                      const std::shared_ptr<TreeNode>& Parent = nullptr);

private:
    std::shared_ptr<NodeCollection> m_nodes;
};

} // namespace vellumark
