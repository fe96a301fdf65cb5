/*
 * Converts the category tree to and from indented text. Loading turns each line's indent into a
 * parent path and adds the nodes in file order; saving walks the tree depth first, so a saved file
 * lists parents before their children.
 */
#include "navigator/CategoryTreeFile.h"

#include "core/Failure.h"
#include "core/GbText.h"
#include "core/LineBuffer.h"
#include "core/MessageText.h"
#include "core/TextFile.h"
#include "navigator/CategoryTree.h"
#include "navigator/NavigatorPaths.h"

namespace {

qsizetype indentOf(const QByteArray& line) {
    qsizetype level = 0;
    while (level < line.size() && (line.at(level) == '\t' || line.at(level) == ' '))
        ++level;
    return level;
}

Failure invalidLevel(qsizetype level, const QByteArray& text) {
    return Failure(QStringLiteral("Invalid level (%1) for item \"%2\"")
                       .arg(QString::number(level), cutForMessage(fromGb(text))));
}

void appendNodes(QByteArray& bytes, const std::vector<CategoryNode>& nodes, int depth) {
    for (const CategoryNode& node : nodes) {
        // The name goes out unescaped, so one starting with a blank or TAB would load at a deeper
        // level.
        bytes += QByteArray(depth, '\t') + node.text + "\r\n";
        appendNodes(bytes, node.children, depth + 1);
    }
}

} // namespace

void loadCategoryTree(const QString& path, CategoryTree& tree) {
    const LineBuffer lines = LineBuffer::load(path);
    tree.clear();
    NodePath previous; // one index per depth level of the node read last
    for (const QByteArray& line : lines.lines()) {
        const qsizetype level = indentOf(line);
        const QByteArray text = line.mid(level);
        // The first node goes to top level whatever its indent, having no parent yet.
        const qsizetype depth = previous.isEmpty() ? 0 : level;
        if (depth > previous.size())
            throw invalidLevel(level, text);
        // With previous at {2,0}, level 1 adds under {2}, level 2 under {2,0}, and level 3 has
        // thrown above.
        previous = tree.add(previous.first(depth), text);
    }
}

QByteArray categoryTreeText(const CategoryTree& tree) {
    QByteArray bytes;
    appendNodes(bytes, tree.topLevel(), 0);
    return bytes;
}

void saveCategoryTree(const QString& path, const CategoryTree& tree) {
    if (!isCategoryTreePath(path))
        throw Failure::cannotCreate(path);
    replaceFileAtomically(path, categoryTreeText(tree));
}
