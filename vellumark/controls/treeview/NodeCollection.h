#pragma once
// The keyed collection that holds one level of the tree: nodes in insertion
// order under string keys unique within the collection, compared without
// regard to case. Adding under a key in use, or under an empty key, fails
// with the runtime's error record set (457, or 5 for the empty key).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QHash>
#include <QString>

namespace vellumark {

class TreeNode;

class NodeCollection {
public:
    int32_t Count() const { return static_cast<int32_t>(m_order.size()); }
    // False (error record set) when the key is empty or in use.
    bool Add(const std::shared_ptr<TreeNode>& node, const QString& key);
    // False when no member is stored under the key.
    bool Remove(const QString& key);
    // By position from 1, or by key; null when there is none.
    std::shared_ptr<TreeNode> Item(int32_t index) const;
    std::shared_ptr<TreeNode> Item(const QString& key) const;

    // Empties the collection, handing every reference it held to `out`.
    void takeAll(std::vector<std::shared_ptr<TreeNode>>& out);

    // Enumeration in insertion order.
    auto begin() const { return m_order.begin(); }
    auto end() const { return m_order.end(); }

private:
    static QString folded(const QString& key) { return key.toCaseFolded(); }
    struct KeyHash {
        size_t operator()(const QString& key) const { return qHash(key); }
    };

    std::vector<std::shared_ptr<TreeNode>> m_order;
    // Folded key -> the member; a level may hold very many nodes, so keys
    // are hashed rather than searched.
    std::unordered_map<QString, std::shared_ptr<TreeNode>, KeyHash> m_byKey;
};

// A walk down levels of nodes, in the order they are shown, without
// recursion: a chain of any depth fits. next() hands out the next node of
// the innermost level that still holds one (null at the end); descend()
// enters a node's child level; leave() gives up the innermost level.
class NodeWalk {
public:
    NodeWalk() = default;
    explicit NodeWalk(std::shared_ptr<NodeCollection> level) { enter(std::move(level)); }
    std::shared_ptr<TreeNode> next();
    void descend(const std::shared_ptr<TreeNode>& node);
    void leave() { m_levels.pop_back(); }
    // Levels entered and not left; 1 while the first level's nodes come.
    size_t depth() const { return m_levels.size(); }

private:
    void enter(std::shared_ptr<NodeCollection> level);

    struct Level {
        std::shared_ptr<NodeCollection> members;
        int32_t next = 1;
    };
    std::vector<Level> m_levels;
};

} // namespace vellumark
