// Bookmarks files: the parser on any bytes, the file it writes read back as the same folders, and the import
// plan on an empty tree, whose names and paths must all be ones the navigator keeps.
// Input: the bytes of a bookmarks file.

#include "FuzzSupport.h"
#include "core/GbText.h"
#include "core/LineBuffer.h"
#include "navigator/BookmarkFile.h"
#include "navigator/BookmarkImport.h"
#include "navigator/CategoryTreeFile.h"
#include "navigator/NavigatorPaths.h"

using namespace fuzz;

namespace {

void checkFolder(const BookmarkFolder& folder, int depth) {
    check(depth <= MaxBookmarkDepth, "a folder lies deeper than the parser keeps");
    for (const BookmarkLink& link : folder.links) {
        check(isTakenAddress(link.address), "a link of a scheme the navigator skips was taken",
              link.address.toUtf8());
        check(link.address == link.address.trimmed() && !link.address.contains(QLatin1Char('\n')) &&
                  !link.address.contains(QLatin1Char('\r')) && !link.address.contains(QLatin1Char('\t')),
              "an address keeps blanks or line breaks", link.address.toUtf8());
    }
    for (const BookmarkFolder& sub : folder.folders)
        checkFolder(sub, depth + 1);
}

void checkNodes(const std::vector<CategoryNode>& nodes) {
    for (const CategoryNode& node : nodes) {
        const QString name = fromGb(node.text);
        check(staysInFolder(node.text), "an imported category name leaves its folder", node.text);
        check(!name.isEmpty() && !name.startsWith(QLatin1Char(' ')) && !name.startsWith(QLatin1Char('\t')) &&
                  !name.contains(QLatin1Char('\r')) && !name.contains(QLatin1Char('\n')),
              "an imported category name breaks the tree file", node.text);
        check(isSiteListPath(categoryListPath(CommonListFolder, node.text)),
              "an imported list path is refused", node.text);
        checkNodes(node.children);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Bookmarks bookmarks;
    try {
        bookmarks = parseBookmarks(bytes, QStringLiteral("input.html"));
    } catch (const Failure&) {
        return 0;
    }
    checkFolder(bookmarks.top, 0);

    // What we write reads back as the same folders and links.
    const QByteArray written = bookmarkFileBytes(bookmarks.top);
    const Bookmarks reread = parseBookmarks(written, QStringLiteral("written.html"));
    check(reread.top == bookmarks.top, "a written bookmarks file reads back otherwise", written);
    check(reread.skipped.isEmpty(), "a written bookmarks file holds links that are skipped", written);

    // Imported into an empty tree: every name is one the navigator keeps, the tree file is last, and its text
    // reads back as the tree.
    const BookmarkImport import = planBookmarkImport(bookmarks, CategoryTree());
    checkNodes(import.tree.topLevel());
    for (const FileReplacement& file : import.files) {
        const bool tree = &file == &import.files.last() && import.categoriesAdded > 0;
        check(tree ? isCategoryTreePath(file.path) : isSiteListPath(file.path), "an import writes elsewhere",
              file.path.toUtf8());
    }
    const QByteArray treeText = categoryTreeText(import.tree);
    writeFile(QStringLiteral("qor.qor"), treeText);
    CategoryTree loaded;
    loadCategoryTree(QStringLiteral("qor.qor"), loaded);
    check(categoryTreeText(loaded) == treeText, "an imported tree reads back otherwise", treeText);
    return 0;
}
