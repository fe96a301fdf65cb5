/*
 * Holds categories as nested vectors and finds one by its path of child indexes, starting at the
 * top level. Successful changes raise the revision; failed ones leave it alone.
 */
#include "navigator/CategoryTree.h"

namespace {

// Shared by the const and the mutable look-up: Nodes is the (const or mutable) vector of one level.
template <typename Nodes> auto findNode(Nodes* level, const NodePath& path) {
    decltype(&(*level)[0]) found = nullptr;
    // The path {1, 0} leads to the first child of the second top-level category. An empty path
    // skips the loop and gives null.
    for (int index : path) {
        if (index < 0 || size_t(index) >= level->size())
            return decltype(found){};
        found = &(*level)[size_t(index)];
        level = &found->children;
    }
    return found;
}

} // namespace

CategoryTree::CategoryTree(const QList<QByteArray>& topLevelTexts) {
    for (const QByteArray& text : topLevelTexts)
        m_topLevel.push_back(CategoryNode{text, {}});
}

void CategoryTree::clear() {
    m_topLevel.clear();
    ++m_revision;
}

const CategoryNode* CategoryTree::node(const NodePath& path) const {
    return findNode(&m_topLevel, path);
}

std::vector<CategoryNode>* CategoryTree::childrenAt(const NodePath& parent) {
    // Here the empty path means the top level, which findNode cannot return as a node.
    if (parent.isEmpty())
        return &m_topLevel;
    CategoryNode* owner = findNode(&m_topLevel, parent);
    return owner ? &owner->children : nullptr;
}

NodePath CategoryTree::add(const NodePath& parent, const QByteArray& text) {
    std::vector<CategoryNode>* siblings = childrenAt(parent);
    if (!siblings)
        return {};
    siblings->push_back(CategoryNode{text, {}});
    ++m_revision;
    return NodePath(parent) << int(siblings->size() - 1);
}

bool CategoryTree::remove(const NodePath& path) {
    if (path.isEmpty() || !node(path))
        return false;
    std::vector<CategoryNode>* siblings = childrenAt(path.first(path.size() - 1));
    // Later siblings move up: once {1} is removed, the former {2} is {1}, so paths kept from
    // before may name another category.
    siblings->erase(siblings->begin() + path.last());
    ++m_revision;
    return true;
}
