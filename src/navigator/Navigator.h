#pragma once

#include "core/LongTasks.h"
#include "navigator/CategoryTree.h"
#include "navigator/SiteListModel.h"

#include <QList>
#include <QString>

#include <optional>

class Dialogs;
class PageSet;
class PageSlotTable;

// The navigator's state and commands, apart from its window: the shown list and the file it came from, the
// common categories, and every command that reads or writes them; the in-use table of the numbered pages is
// the program's, shared with the main window. The window passes in what its controls hold (selected row,
// selected node, entry fields, active tab) and mirrors the tree back; the list model is shown as it is.
class Navigator final {
public:
    static constexpr int FullHeight = 277;

    Navigator(PageSet& pages, PageSlotTable& pageSlots, Dialogs& dialogs);

    const QString& currentListPath() const { return m_currentListPath; }
    const QString& counterpartListName() const { return m_counterpartListName; }
    int navigatorFullHeight() const { return m_fullHeight; }
    SiteListModel& siteList() { return m_siteList; }
    const CategoryTree& commonTree() const { return m_commonTree; }

    // Where the long commands (the bookmark import) run; the navigator's own until set.
    void setLongTasks(LongTasks& tasks) { m_tasks = &tasks; }

    // Reads the default list, then the tree file; a failure leaves the later steps undone.
    void create();

    // The window heights of one roll, in order: down grows by 30 from 53 while below the full height; up
    // shrinks by 30 from the full height while above 53, then settles at 52.
    static QList<int> rollDownHeights(int fullHeight);
    static QList<int> rollUpHeights(int fullHeight);

    void showCommonCategory(const QByteArray& name);
    void showAllCategory(const QByteArray& name);

    void openOne(std::optional<int> selectedRow);
    // Closes every numbered page and opens the rows from the selected one (or the first) up to the tenth; a
    // selected row past the tenth, which would open none, closes nothing and says why.
    void openAll(std::optional<int> selectedRow);

    // False, after telling the user, when both fields are empty.
    bool addSite(const QString& name, const QString& address, bool allTabActive);
    void deleteSite(std::optional<int> selectedRow);
    void addToCommonDefault(std::optional<int> selectedRow);
    void addToCounterpart(std::optional<int> selectedRow);
    void addCategory();
    void deleteCategory(const std::optional<NodePath>& selectedNode);
    // Brings a browser's bookmarks file into the common tree and its lists, all files replaced together with
    // the tree file last, and tells what was added and skipped; a file that is no bookmarks file changes
    // nothing. The shown list gains the sites added to its file. It runs as a long task: stopped by the user,
    // it leaves every file and the tree as they were and says nothing.
    void importBookmarks(const QString& path);
    // Writes the common tree with its lists as a bookmarks file that browsers import.
    void exportBookmarks(const QString& path);

private:
    void showList(const QString& path, const QByteArray& name);
    void appendIfShown(const QString& path, const SiteEntry& site);

    PageSet& m_pages;
    PageSlotTable& m_pageSlots;
    Dialogs& m_dialogs;
    QString m_currentListPath;
    QString m_counterpartListName;
    int m_fullHeight = 0;
    SiteListModel m_siteList;
    CategoryTree m_commonTree;
    DirectTasks m_directTasks;
    LongTasks* m_tasks = &m_directTasks;
};
