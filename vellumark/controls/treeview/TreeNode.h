#pragma once
// One node of the tree view: what its row shows (caption, picture, colour,
// caption style), the caller's data, its child level and its place in the
// tree. Level, ParentPtr and ItemRect are kept by the library (the node
// model and the control's painting). ParentPtr is weak: a parent released
// from the tree reads as none.

#include <cstdint>
#include <memory>
#include <string>

#include <QString>

#include "platform/forms/StdFont.h"
#include "platform/gdi/GdiTypes.h"

namespace vellumark {

class Nodes;

// The trees' shape and keys: every add to or removal from a level, every
// level set and every key assigned moves this count on, so that an index of
// the keys knows when to look again.
uint64_t treeShapeEpoch();
void treeShapeChanged();

// A node's key: a text whose assignments move the count above on.
class NodeKey {
public:
    NodeKey() = default;
    NodeKey& operator=(const QString& text)
    {
        m_text = text;
        treeShapeChanged();
        return *this;
    }
    operator const QString&() const { return m_text; }
    const QString& text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    std::string toStdString() const { return m_text.toStdString(); }
    friend bool operator==(const NodeKey& a, const NodeKey& b) { return a.m_text == b.m_text; }
    friend bool operator==(const NodeKey& a, const QString& b) { return a.m_text == b; }

private:
    QString m_text;
};

class TreeNode {
public:
    using OleColor = uint32_t;

    TreeNode() = default;
    ~TreeNode();
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    int32_t IconIndex = 0;
    int32_t ItemData = 0;
    OleColor ForeColor = 0;
    plat::forms::FontRef NodeFont;
    bool Bold = false;
    bool Underline = false;
    bool Italic = false;
    bool Strikethrough = false;
    QString Tag;
    bool Expanded = false;
    int32_t ChildCount = 0;
    // The caller's own reference; the library never sets or reads it.
    std::shared_ptr<TreeNode> Parent;
    QString Caption;
    NodeKey Key;

    // The child level, made on first use; never null (unless memory runs out).
    const std::shared_ptr<Nodes>& Children();
    // Whether a child level was made (a node never asked has none).
    bool hasChildren() const { return m_children != nullptr; }

    // ---- Kept by the library ----
    int32_t Level = 0;
    std::weak_ptr<TreeNode> ParentPtr;
    plat::RECT ItemRect;
    void setItemRect(int32_t left, int32_t top, int32_t right, int32_t bottom) { ItemRect = plat::RECT{left, top, right, bottom}; }

private:
    std::shared_ptr<Nodes> m_children;
};

} // namespace vellumark
