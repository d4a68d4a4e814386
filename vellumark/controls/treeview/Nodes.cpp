/*
 * Creates nodes and files them by key on the right level. Without a Parent the new node is filled
 * in and added here; with one, AddNode runs again on the parent's child level, this time without a
 * Parent, and the outer call then links the result to its parent.
 */
#include "vellumark/controls/treeview/Nodes.h"

#include "platform/runtime/ErrorRecord.h"
#include "platform/runtime/Errors.h"

namespace vellumark {

Nodes::Nodes() : m_nodes(std::make_shared<NodeCollection>()) {}

std::shared_ptr<TreeNode> Nodes::AddNode(const QString& Caption, const QString& Key, int32_t ItemData, bool FontBold, bool FontItalic,
                                         bool FontUnderline, bool FontStrikethrough, int32_t IconIndex, TreeNode::OleColor ForeColor,
                                         const std::shared_ptr<TreeNode>& Parent)
{
    return plat::guard(std::shared_ptr<TreeNode>(), [&]() -> std::shared_ptr<TreeNode> {
        // Cleared first, so that an error found after a null result belongs to this call.
        plat::Err::Clear();
        if (!m_nodes)
            m_nodes = std::make_shared<NodeCollection>();
        std::shared_ptr<TreeNode> node;
        if (!Parent) {
            node = std::make_shared<TreeNode>();
            node->Caption = Caption;
            node->IconIndex = IconIndex;
            node->ItemData = ItemData;
            node->Bold = FontBold;
            node->Italic = FontItalic;
            node->Underline = FontUnderline;
            node->Strikethrough = FontStrikethrough;
            node->ForeColor = ForeColor;
            if (!m_nodes->Add(node, Key))
                return nullptr;
        } else {
            ++Parent->ChildCount;
            const std::shared_ptr<Nodes>& level = Parent->Children();
            if (!level)
                return nullptr;
            node = level->AddNode(Caption, Key, ItemData, FontBold, FontItalic, FontUnderline, FontStrikethrough, IconIndex, ForeColor);
            if (!node)
                return nullptr;
            // The inner call took the branch without a Parent and left Level at 0 and ParentPtr
            // empty. Children of a first-level node get 1, their children 2.
            node->Level = Parent->Level + 1;
            node->IconIndex = IconIndex;
            node->ParentPtr = Parent;
        }
        // The collection has already filed the node under the folded key; this field keeps the
        // caller's spelling, and assigning it later does not refile the node.
        node->Key = Key;
        return node;
    });
}

} // namespace vellumark
