#pragma once

#include <QByteArray>
#include <QString>

class CategoryTree;

// The tree file of the common categories: one line per node in depth-first order (a node, its children,
// then its next sibling), each indented by one TAB per depth level. On reading, every leading TAB or blank
// counts as one level, and the rest of the line, trailing blanks included, is the node's name.

// Replaces the tree's nodes by the file's. Fails with "Cannot open file <path>" leaving the tree as it was,
// or with "Invalid level (<n>) for item "<name>"" for a line indented two or more levels deeper than the
// line before it, keeping the nodes read up to there.
void loadCategoryTree(const QString& path, CategoryTree& tree);

// The tree file's text for the tree.
QByteArray categoryTreeText(const CategoryTree& tree);

// Replaces the file with the tree; an empty tree gives an empty file. Fails with "Cannot create file <path>",
// also, touching nothing, for any path but the tree file's own.
void saveCategoryTree(const QString& path, const CategoryTree& tree);
