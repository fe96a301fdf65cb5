/*
 * Plans a bookmark import entirely in memory, writes it as a separate step, and collects the
 * category tree with its lists for an export. ImportPlanner walks the folders, loads each list
 * file it touches once into a shared cache, and appends new sites there while it counts what was
 * added, skipped and renamed. Once the walk ends, the cached lists become file texts, so a failure
 * during planning leaves the disk as it was. The export walks the tree in the other direction, and
 * a list it cannot read is reported rather than ending the export.
 */
#include "navigator/BookmarkImport.h"

#include "core/Failure.h"
#include "core/GbText.h"
#include "core/LineBuffer.h"
#include "core/MessageText.h"
#include "navigator/CategoryTreeFile.h"
#include "navigator/NavigatorPaths.h"
#include "navigator/SiteListFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// Both texts serve as keys in the skipped map, next to the reasons counted while parsing, and
// summary() prints the keys as they stand.
const QString AlreadyListed = QStringLiteral("地址已在分类中");
const QString AddressTooLong = QStringLiteral("地址过长");
constexpr int RenamesShown = 5;

// A site name is one line of its list: line breaks become blanks, NUL goes, and it is cut to what a line
// keeps, at a character's end.
QByteArray siteName(const QString& name) {
    QString line = name;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.remove(QChar(u'\0'));
    // Each UTF-16 unit takes a byte at least, so no more units than a line's bytes can fit; cutting there
    // first keeps the cut below from encoding a long name again for every character it drops.
    if (line.size() > LineBuffer::MaxLineBytes) {
        line.truncate(LineBuffer::MaxLineBytes);
        // The cut may fall between the two halves of a surrogate pair; the half left behind is no
        // character.
        if (line.back().isHighSurrogate())
            line.chop(1);
    }
    QByteArray bytes = toGb(line);
    // A unit can take more than one byte in GB, so a line within the unit limit may still be too
    // long. Empty text has no bytes, so the loop ends before back() could meet an empty line.
    while (bytes.size() > LineBuffer::MaxLineBytes) {
        line.chop(line.back().isLowSurrogate() && line.size() > 1 ? 2 : 1);
        bytes = toGb(line);
    }
    return bytes;
}

// One list file as it will stand after the import: entries holds the old sites followed by the
// new, added the new ones alone, and addresses the GB bytes of both for the duplicate check.
struct ListState {
    QList<SiteEntry> entries;
    QSet<QByteArray> addresses;
    QList<SiteEntry> added;
    bool create = false; // no file yet: written even when it gains no site
};

class ImportPlanner final {
public:
    ImportPlanner(const Bookmarks& bookmarks, const CategoryTree& tree) {
        m_import.tree = tree;
        m_import.skipped = bookmarks.skipped;
        m_import.keywordsLeft = bookmarks.keywords;
        m_import.tagsLeft = int(bookmarks.tags.size());
        // Paths found in the caller's tree also fit the copy being changed, and stay right because
        // add() puts a node last among its siblings.
        indexNames(tree.topLevel(), {});
    }

    // Runs once per planner, as the result is moved out at the end.
    BookmarkImport plan(const Bookmarks& bookmarks) {
        addLinks(DefaultListPath, bookmarks.top.links);
        addFolders(bookmarks.top, {});
        for (const QString& path : std::as_const(m_order)) {
            const ListState& state = m_lists[path];
            // A list that was loaded but gained nothing is not rewritten; a new category's list is
            // written even when empty.
            if (!state.create && state.added.isEmpty())
                continue;
            if (!isSiteListPath(path))
                throw Failure::cannotCreate(path);
            m_import.files.append(FileReplacement{path, siteListText(state.entries)});
            if (!state.added.isEmpty())
                m_import.addedSites.insert(path, state.added);
        }
        if (m_import.categoriesAdded > 0)
            m_import.files.append(FileReplacement{CategoryTreePath, categoryTreeText(m_import.tree)});
        return std::move(m_import);
    }

private:
    void indexNames(const std::vector<CategoryNode>& nodes, const NodePath& parent) {
        for (size_t i = 0; i < nodes.size(); ++i) {
            const NodePath path = NodePath(parent) << int(i);
            // QHash::insert would replace an earlier path, so the check keeps the first node in
            // depth-first order, a parent before its children.
            if (!m_nodes.contains(nodes[i].text))
                m_nodes.insert(nodes[i].text, path);
            indexNames(nodes[i].children, path);
        }
    }

    // The reference points into m_lists and may dangle after the next insertion, so callers must
    // finish with it before asking for another list.
    ListState& list(const QString& path) {
        auto found = m_lists.find(path);
        if (found != m_lists.end())
            return *found;
        ListState state;
        if (QFileInfo::exists(path)) {
            state.entries = loadSiteList(path);
            for (const SiteEntry& entry : std::as_const(state.entries))
                state.addresses.insert(entry.address);
        } else {
            state.create = true;
        }
        // Recorded after loading has succeeded; QHash has no order of its own, and the files are
        // emitted in order of first use.
        m_order.append(path);
        return *m_lists.insert(path, std::move(state));
    }

    void addLinks(const QString& path, const QList<BookmarkLink>& links) {
        // Without links the list is neither read nor created, so a file with nothing outside its
        // folders leaves the default list alone.
        if (links.isEmpty())
            return;
        ListState& state = list(path);
        for (const BookmarkLink& link : links) {
            const QByteArray address = toGb(link.address);
            // A name may be cut, but a cut address would lead elsewhere, so the link is left out
            // and counted.
            if (address.size() > LineBuffer::MaxLineBytes) {
                ++m_import.skipped[AddressTooLong];
                continue;
            }
            if (state.addresses.contains(address)) {
                ++m_import.skipped[AlreadyListed];
                continue;
            }
            const SiteEntry site{siteName(link.name), address};
            state.entries.append(site);
            state.added.append(site);
            // Catches repeats within the import too: two folders of one name holding the same link
            // add it once and count one as already listed.
            state.addresses.insert(address);
            ++m_import.sitesAdded;
        }
    }

    void addFolders(const BookmarkFolder& folder, const NodePath& parent) {
        for (const BookmarkFolder& sub : folder.folders) {
            const QString kept = keptCategoryName(sub.name);
            if (kept != sub.name && !m_import.renamed.contains(qMakePair(sub.name, kept)))
                m_import.renamed.append(qMakePair(sub.name, kept));
            const QByteArray name = toGb(kept);
            const QString path = categoryListPath(CommonListFolder, name);
            if (!staysInFolder(name))
                throw Failure::cannotCreate(path);
            // An empty path means the name is unknown, since a real node's path has at least one
            // index.
            NodePath node = m_nodes.value(name);
            if (node.isEmpty()) {
                node = m_import.tree.add(parent, name);
                // A later folder of the same name then joins this category instead of adding a
                // second one.
                m_nodes.insert(name, node);
                ++m_import.categoriesAdded;
                // Registers the list even when the folder has no links, so that the new category
                // gets its file.
                list(path);
            }
            addLinks(path, sub.links);
            // Subfolders go under the category found, which may lie elsewhere in the tree than the
            // folder's parent.
            addFolders(sub, node);
        }
    }

    BookmarkImport m_import;
    QHash<QByteArray, NodePath> m_nodes; // the first category of each name
    QHash<QString, ListState> m_lists;
    QStringList m_order;
};

QString quoted(const QString& text) {
    return QStringLiteral("“") + cutForMessage(text) + QStringLiteral("”");
}

void collect(BookmarkExport& result, BookmarkFolder& into, const std::vector<CategoryNode>& nodes,
             QSet<QByteArray>& listed) {
    for (const CategoryNode& node : nodes) {
        BookmarkFolder folder{fromGb(node.text), {}, {}};
        ++result.categories;
        if (!listed.contains(node.text)) {
            // Marked before reading, so a list that fails is reported once and not tried again for
            // a second category of that name.
            listed.insert(node.text);
            try {
                if (!staysInFolder(node.text))
                    throw Failure::cannotOpen(categoryListPath(CommonListFolder, node.text));
                for (const SiteEntry& site : loadSiteList(categoryListPath(CommonListFolder, node.text)))
                    folder.links.append(BookmarkLink{fromGb(site.name), fromGb(site.address)});
            } catch (const Failure&) {
                result.unreadable.append(folder.name);
            }
            result.sites += int(folder.links.size());
        }
        // The children must be collected before the folder is moved into its parent.
        collect(result, folder, node.children, listed);
        into.folders.push_back(std::move(folder));
    }
}

// Counts folders at all depths without the given one: two folders, one of them holding three more,
// give 2 + 3 = 5.
qsizetype folderCount(const BookmarkFolder& folder) {
    qsizetype count = qsizetype(folder.folders.size());
    for (const BookmarkFolder& inner : folder.folders)
        count += folderCount(inner);
    return count;
}

} // namespace

BookmarkImport planBookmarkImport(const Bookmarks& bookmarks, const CategoryTree& tree) {
    // Checked before the planner reads any list; folders that would join existing categories count
    // as well.
    const qsizetype folders = folderCount(bookmarks.top);
    if (folders > MaxImportedFolders)
        throw Failure(QStringLiteral("书签文件有 %1 个文件夹，一次导入最多 %2 个（每个文件夹成为一个分类），"
                                     "没有导入任何内容")
                          .arg(QString::number(folders), QString::number(MaxImportedFolders)));
    return ImportPlanner(bookmarks, tree).plan(bookmarks);
}

QString BookmarkImport::summary() const {
    QString text = QStringLiteral("导入书签完成：新增分类 %1 个，新增网站 %2 个。")
                       .arg(QString::number(categoriesAdded), QString::number(sitesAdded));
    int skippedCount = 0;
    QStringList reasons;
    for (auto reason = skipped.cbegin(); reason != skipped.cend(); ++reason) {
        skippedCount += reason.value();
        reasons.append(QStringLiteral("%1 %2 个").arg(reason.key(), QString::number(reason.value())));
    }
    if (skippedCount > 0)
        text += QStringLiteral("\n跳过链接 %1 个：%2。")
                    .arg(QString::number(skippedCount), reasons.join(QStringLiteral("，")));
    if (keywordsLeft > 0 || tagsLeft > 0)
        text += QStringLiteral("\n书签的关键字 %1 个、标签 %2 个没有导入：导航中的网站只有名称和地址。")
                    .arg(QString::number(keywordsLeft), QString::number(tagsLeft));
    if (!renamed.isEmpty()) {
        QStringList names;
        for (qsizetype i = 0; i < renamed.size() && i < RenamesShown; ++i)
            names.append(
                QStringLiteral("%1 改为 %2").arg(quoted(renamed[i].first), quoted(renamed[i].second)));
        // One arg() call takes all the texts, so a "%1" inside a folder name is not filled in.
        // With seven renamed, the count says 7, five pairs follow, and then the "等".
        text += QStringLiteral("\n%1 个文件夹名不能用作分类名，已改名：%2%3。")
                    .arg(QString::number(renamed.size()), names.join(QStringLiteral("，")),
                         renamed.size() > RenamesShown ? QStringLiteral(" 等") : QString());
    }
    return text;
}

BookmarkExport collectBookmarkExport(const CategoryTree& tree) {
    BookmarkExport result;
    QSet<QByteArray> listed;
    collect(result, result.top, tree.topLevel(), listed);
    const QByteArray defaultName = toGb(QStringLiteral("缺省"));
    // A category of this name has already taken the default list into its own folder; adding it
    // here would export its sites twice.
    if (!listed.contains(defaultName)) {
        try {
            for (const SiteEntry& site : loadSiteList(DefaultListPath))
                result.top.links.append(BookmarkLink{fromGb(site.name), fromGb(site.address)});
        } catch (const Failure&) {
            // No default list: nothing outside the folders.
        }
        result.sites += int(result.top.links.size());
    }
    return result;
}

QString BookmarkExport::summary(const QString& path) const {
    QString text = QStringLiteral("导出书签完成：分类 %1 个，网站 %2 个，已写入 %3。")
                       .arg(QString::number(categories), QString::number(sites), path);
    if (!unreadable.isEmpty()) {
        QStringList names;
        for (const QString& name : unreadable)
            names.append(quoted(name));
        text += QStringLiteral("\n以下分类的网站列表无法读取，只导出了分类名：%1。")
                    .arg(names.join(QStringLiteral("、")));
    }
    return text;
}

bool writeBookmarkImport(const BookmarkImport& import, const SaveProgress& progress) {
    // Nothing to write counts as success, so the caller still shows the summary of what was
    // skipped.
    if (import.files.isEmpty())
        return true;
    QDir().mkpath(CommonListFolder);
    try {
        return replaceFilesTogether(import.files, progress);
    } catch (const Failure& failure) {
        // Only the message changes; the error and path of the original failure are passed on.
        throw Failure(cannotWriteText(QStringLiteral("导入书签失败"), failure), failure.error(),
                      failure.path());
    }
}
