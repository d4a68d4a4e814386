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

} // namespace vellumark
