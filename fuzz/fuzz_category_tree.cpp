// The category tree file: loading against the indentation rule, saving, and loading what was saved.

#include "FuzzSupport.h"
#include "core/GbText.h"
#include "core/MessageText.h"
#include "core/LineBuffer.h"
#include "navigator/CategoryTree.h"
#include "navigator/CategoryTreeFile.h"

#include <utility>

using namespace fuzz;

namespace {

using Outline = QList<std::pair<qsizetype, QByteArray>>; // depth and name of each node, depth first

struct ExpectedLoad {
    Outline outline;
    QString failure; // null when the whole file loads
};

// Every leading TAB or blank is one level; the first line is top level whatever its indent; a line may go
// at most one level deeper than the node before it.
ExpectedLoad referenceLoad(const QByteArray& text) {
    ExpectedLoad expected;
    for (const QByteArray& line : referenceLines(text, LineBuffer::MaxLineBytes)) {
        qsizetype level = 0;
        while (level < line.size() && (line[level] == '\t' || line[level] == ' '))
            ++level;
        const QByteArray name = line.mid(level);
        const qsizetype depth = expected.outline.isEmpty() ? 0 : level;
        if (!expected.outline.isEmpty() && depth > expected.outline.last().first + 1) {
            // The message quotes the item cut to a readable length (MessageText has its own tests).
            expected.failure = QStringLiteral("Invalid level (%1) for item \"%2\"")
                                   .arg(QString::number(level), cutForMessage(fromGb(name)));
            break;
        }
        expected.outline.append({depth, name});
    }
    return expected;
}

void collect(const std::vector<CategoryNode>& nodes, qsizetype depth, Outline& outline) {
    for (const CategoryNode& node : nodes) {
        outline.append({depth, node.text});
        collect(node.children, depth + 1, outline);
    }
}

Outline outlineOf(const CategoryTree& tree) {
    Outline outline;
    collect(tree.topLevel(), 0, outline);
    return outline;
}

QByteArray savedText(const Outline& outline) {
    QByteArray text;
    for (const auto& [depth, name] : outline)
        text += QByteArray(depth, '\t') + name + "\r\n";
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = QStringLiteral("qor.qor");
    writeFile(path, text);

    const ExpectedLoad expected = referenceLoad(text);
    CategoryTree tree({"old"});
    const QString failure = failureOf([&] { loadCategoryTree(path, tree); });
    check(failure == expected.failure, "loading fails otherwise than the indentation rule", failure.toUtf8());
    check(outlineOf(tree) == expected.outline, "the loaded nodes differ from the file's lines");

    // Whatever was loaded, also after a failure, saves as one TAB-indented line per node and loads back.
    saveCategoryTree(path, tree);
    const QByteArray saved = readFile(path);
    check(saved == savedText(expected.outline), "the saved tree is not one indented line per node", saved);
    CategoryTree reloaded;
    const QString reloadFailure = failureOf([&] { loadCategoryTree(path, reloaded); });
    check(reloadFailure.isNull(), "a saved tree does not load", reloadFailure.toUtf8());
    check(outlineOf(reloaded) == expected.outline, "a saved tree loads back otherwise");
    check(noTemporaryFileLeft(), "a save left its temporary file behind");
    return 0;
}
