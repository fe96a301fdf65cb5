#pragma once

#include "navigator/CategoryTree.h"
#include "navigator/SiteEntry.h"
#include "support/QtPrinting.h"

#include <ostream>

inline void PrintTo(const SiteEntry& site, std::ostream* os) {
    *os << '(';
    PrintTo(site.name, os);
    *os << ", ";
    PrintTo(site.address, os);
    *os << ')';
}

// The tree as one line per node, indented by a TAB per level, for comparing whole trees.
inline QList<QByteArray> outline(const CategoryTree& tree) {
    QList<QByteArray> lines;
    const auto add = [&lines](const auto& self, const std::vector<CategoryNode>& nodes, int depth) -> void {
        for (const CategoryNode& node : nodes) {
            lines.append(QByteArray(depth, '\t') + node.text);
            self(self, node.children, depth + 1);
        }
    };
    add(add, tree.topLevel(), 0);
    return lines;
}
