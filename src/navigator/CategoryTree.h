#pragma once

#include <QByteArray>
#include <QList>

#include <vector>

// A category of the navigator: its name as GB bytes, exactly as shown and as used in its list's path.
struct CategoryNode {
    QByteArray text;
    std::vector<CategoryNode> children;
};

// A node's index among its siblings at each depth, from the top level down.
using NodePath = QList<int>;

// The common categories as a tree. The navigator itself only adds top-level nodes; nesting comes from a
// tree file edited by hand.
class CategoryTree final {
public:
    CategoryTree() = default;
    explicit CategoryTree(const QList<QByteArray>& topLevelTexts);

    const std::vector<CategoryNode>& topLevel() const { return m_topLevel; }
    void clear();
    // Counts changes, so a view can tell whether the tree changed since it last mirrored it.
    quint64 revision() const { return m_revision; }

    // The node at path, or null when there is none.
    const CategoryNode* node(const NodePath& path) const;
    // Adds a node last under the node at parent (last at top level for an empty path); gives its path.
    NodePath add(const NodePath& parent, const QByteArray& text);
    // Removes the node at path with its children; false when there is none.
    bool remove(const NodePath& path);

private:
    std::vector<CategoryNode>* childrenAt(const NodePath& parent);

    std::vector<CategoryNode> m_topLevel;
    quint64 m_revision = 0;
};
