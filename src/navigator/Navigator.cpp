#include "navigator/Navigator.h"

#include "core/Dialogs.h"
#include "core/Failure.h"
#include "core/GbText.h"
#include "core/TextFile.h"
#include "navigator/BookmarkImport.h"
#include "navigator/BuiltInCategories.h"
#include "navigator/CategoryTreeFile.h"
#include "navigator/NavigatorPaths.h"
#include "navigator/SiteListFile.h"
#include "pages/model/PageActions.h"
#include "pages/model/PageSet.h"
#include "pages/model/PageSlotTable.h"

#include <QFileInfo>

namespace {

const QString PleaseConfirm = QStringLiteral("请确认");
const QString OpenAllQuestion = QStringLiteral("确认群开,并关闭现在正在浏览的所有网页");
const QString EnterData = QStringLiteral("请输入数据");
const QString PreferCommon = QStringLiteral("尽量不要把网站添加到所有中,请添加到常用的分类中");
const QString SelectRecord = QStringLiteral("请先选中一个记录");
const QString NoCounterpart = QStringLiteral("常用中没有对应的分类");
const QString NewCategoryCaption = QStringLiteral("请输入新增的分类名");
const QString SelectCategory = QStringLiteral("请先选中要删除的分类");
const QString DeleteCategoryQuestion = QStringLiteral("确认要删除选中的分类吗?");

// Shown until creation has read the default list.
const SiteEntry PlaceholderSite{"Quelmar", ""};

} // namespace

Navigator::Navigator(PageSet& pages, PageSlotTable& pageSlots, Dialogs& dialogs)
    : m_pages(pages), m_pageSlots(pageSlots), m_dialogs(dialogs), m_commonTree(builtInCommonCategories()) {
    m_siteList.replaceAll({PlaceholderSite});
}

void Navigator::create() {
    m_siteList.replaceAll(loadSiteList(DefaultListPath));
    m_currentListPath = DefaultListPath;
    m_fullHeight = FullHeight;
    loadCategoryTree(CategoryTreePath, m_commonTree);
}

QList<int> Navigator::rollDownHeights(int fullHeight) {
    QList<int> heights;
    for (int height = 53; height < fullHeight; height += 30)
        heights.append(height);
    return heights;
}

QList<int> Navigator::rollUpHeights(int fullHeight) {
    QList<int> heights;
    for (int height = fullHeight; height > 53; height -= 30)
        heights.append(height);
    heights.append(52);
    return heights;
}

void Navigator::showList(const QString& path, const QByteArray& name) {
    if (!staysInFolder(name))
        throw Failure::cannotOpen(path);
    m_siteList.replaceAll(loadSiteList(path));
    m_currentListPath = path;
}

void Navigator::showCommonCategory(const QByteArray& name) {
    showList(categoryListPath(CommonListFolder, name), name);
}

void Navigator::showAllCategory(const QByteArray& name) {
    m_counterpartListName = fromGb(name) + QStringLiteral(".txt");
    showList(categoryListPath(AllListFolder, name), name);
}

void Navigator::openOne(std::optional<int> selectedRow) {
    if (!selectedRow)
        return;
    const std::optional<int> slot = m_pageSlots.firstFree();
    if (!slot) {
        m_dialogs.information(NoFreePageMessage);
        return;
    }
    const SiteEntry& site = m_siteList.entry(*selectedRow);
    openIntoSlot(m_pages, m_pageSlots, *slot, site.name, site.address, true);
}

// The rows opened run from the selected one up to the tenth. From a row past it none would open, and closing
// the pages the user browses would win nothing: they are told why, and every page stays.
void Navigator::openAll(std::optional<int> selectedRow) {
    if (selectedRow && *selectedRow >= PageSlotTable::SlotCount) {
        m_dialogs.information(
            QStringLiteral("群开从选中的网站起打开，到列表的第 %1 行为止。选中的是第 %2 "
                           "行，没有可打开的网站，正在浏览的网页没有关闭。")
                .arg(QString::number(PageSlotTable::SlotCount), QString::number(*selectedRow + 1)));
        return;
    }
    if (m_pageSlots.anyInUse() && !m_dialogs.confirm(OpenAllQuestion, PleaseConfirm))
        return;
    closeAllPages(m_pages, m_pageSlots);
    const int rows = m_siteList.rowCount();
    for (int row = selectedRow.value_or(0); row < PageSlotTable::SlotCount && row < rows; ++row) {
        const std::optional<int> slot = m_pageSlots.firstFree();
        if (!slot)
            return;
        const SiteEntry& site = m_siteList.entry(row);
        openIntoSlot(m_pages, m_pageSlots, *slot, site.name, site.address, false);
    }
}

bool Navigator::addSite(const QString& name, const QString& address, bool allTabActive) {
    if (name.isEmpty() && address.isEmpty()) {
        m_dialogs.information(EnterData);
        return false;
    }
    if (allTabActive)
        m_dialogs.information(PreferCommon);
    m_siteList.append(SiteEntry{toGb(name), toGb(address)});
    rewriteSiteList(m_currentListPath, m_siteList.entries());
    return true;
}

void Navigator::deleteSite(std::optional<int> selectedRow) {
    if (!selectedRow)
        return;
    m_siteList.remove(*selectedRow);
    rewriteSiteList(m_currentListPath, m_siteList.entries());
}

// When the shown list's own file is the one appended to, the row is appended on screen too; the list is not
// read again, so names edited in place stay until the next rewrite writes them.
void Navigator::appendIfShown(const QString& path, const SiteEntry& site) {
    if (path == m_currentListPath)
        m_siteList.append(site);
}

void Navigator::addToCommonDefault(std::optional<int> selectedRow) {
    if (!selectedRow) {
        m_dialogs.information(SelectRecord);
        return;
    }
    const SiteEntry site = m_siteList.entry(*selectedRow);
    appendSiteEntry(DefaultListPath, site);
    appendIfShown(DefaultListPath, site);
}

void Navigator::addToCounterpart(std::optional<int> selectedRow) {
    if (!selectedRow) {
        m_dialogs.information(SelectRecord);
        return;
    }
    // Before any all-category was clicked the path is the bare folder, which cannot be read either.
    const QString path = CommonListFolder + m_counterpartListName;
    QByteArray text;
    try {
        text = readWholeFile(path);
    } catch (const Failure&) {
        m_dialogs.information(NoCounterpart);
        return;
    }
    const SiteEntry site = m_siteList.entry(*selectedRow);
    replaceWithAppendedSiteEntry(path, text, site);
    appendIfShown(path, site);
}

void Navigator::addCategory() {
    QString entered = m_dialogs.input(NewCategoryCaption, QStringLiteral("Prompt"), QString());
    // In the tree file a line's leading blanks and TABs are its depth, and a line break ends it: typed into a
    // name, they would bring back other nodes at the next start, or lose the categories after it.
    qsizetype indent = 0;
    while (indent < entered.size() &&
           (entered[indent] == QLatin1Char(' ') || entered[indent] == QLatin1Char('\t')))
        ++indent;
    entered.remove(0, indent);
    if (entered.isEmpty())
        return;
    const QByteArray name = toGb(entered);
    const QString path = categoryListPath(CommonListFolder, name);
    // A name the path rule refuses changes nothing: no node, and the shown list keeps its file.
    if (entered.contains(QLatin1Char('\r')) || entered.contains(QLatin1Char('\n')) || !staysInFolder(name))
        throw Failure::cannotCreate(path);
    m_commonTree.add({}, name);
    m_currentListPath = path;
    // A list file left by a category deleted earlier keeps its sites: the category comes back with them.
    if (QFileInfo(m_currentListPath).isFile()) {
        m_siteList.replaceAll(loadSiteList(m_currentListPath));
    } else {
        rewriteSiteList(m_currentListPath, {});
        m_siteList.replaceAll({});
    }
    saveCategoryTree(CategoryTreePath, m_commonTree);
}

void Navigator::deleteCategory(const std::optional<NodePath>& selectedNode) {
    if (!selectedNode || !m_commonTree.node(*selectedNode)) {
        m_dialogs.information(SelectCategory);
        return;
    }
    if (!m_dialogs.confirm(DeleteCategoryQuestion, PleaseConfirm))
        return;
    m_commonTree.remove(*selectedNode);
    saveCategoryTree(CategoryTreePath, m_commonTree);
}

void Navigator::importBookmarks(const QString& path) {
    // The task reads and writes files only; the tree and the list change here once it is done.
    const CategoryTree tree = m_commonTree;
    std::optional<BookmarkImport> done;
    m_tasks->run(QStringLiteral("正在导入书签…"), [&path, &tree, &done](const TaskProgress& progress) {
        BookmarkImport import = planBookmarkImport(readBookmarkFile(path), tree);
        if (progress(0, import.files.size()) && writeBookmarkImport(import, progress))
            done = std::move(import);
    });
    if (!done)
        return;
    m_commonTree = std::move(done->tree);
    for (const SiteEntry& site : done->addedSites.value(m_currentListPath))
        m_siteList.append(site);
    m_dialogs.information(done->summary());
}

void Navigator::exportBookmarks(const QString& path) {
    const BookmarkExport exported = collectBookmarkExport(m_commonTree);
    try {
        replaceFileAtomically(path, bookmarkFileBytes(exported.top));
    } catch (const Failure& failure) {
        throw Failure(cannotWriteText(QStringLiteral("导出书签失败"), failure), failure.error(),
                      failure.path());
    }
    m_dialogs.information(exported.summary(path));
}
