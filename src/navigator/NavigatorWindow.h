#pragma once

#include "navigator/BookmarkFileChooser.h"
#include "navigator/Navigator.h"
#include "navigator/ProgressTasks.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class Dialogs;
class PageSet;
class PageSlotTable;
class QAction;
class QFrame;
class QLineEdit;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolButton;
class QTreeView;
class QTreeWidget;

// The navigator window (layout name Form3): a tool window on top of the others that shows the common and the
// fixed categories in two trees and the sites of the category clicked or moved to with the keys in a list,
// opens sites into the main window's pages and edits the directory. It rolls up to a strip when it loses
// activation. Shift+F10 opens a tree's or the list's context menu as the Menu key does.
//
// Each command is one QAction shared by its strip button and context menu item; its handler, named for
// what it does, runs guarded, so a failure ends it with the standard error box. The page slot table is the
// program's, shared with the main window.
class NavigatorWindow final : public QWidget {
    Q_OBJECT

public:
    // The commands, which the window holds them by.
    enum class Command {
        OpenAll,
        OpenOne,
        AddSite,
        AddToCommonDefault,
        AddToMatchingCommon,
        DeleteSite,
        AddCategory,
        DeleteCategory,
        ImportBookmarks,
        ExportBookmarks,
        Count
    };

    NavigatorWindow(PageSet& pages, PageSlotTable& pageSlots, Dialogs& dialogs, QWidget* parent = nullptr);

    const Navigator& navigator() const { return m_navigator; }
    QAction* command(Command which) const;

    // Loads the default list and the common tree; run once, as the window is created.
    void loadDirectory();
    // Rolls the window down to its full height or up to its strip.
    void rollDown();
    void rollUp();
    void showSelectedCommonCategory();
    void showSelectedAllCategory();
    // The list's context menu is about to open.
    void prepareSiteMenu();

    // The commands' handlers; a failure ends them with an exception, which the command's guard shows in the
    // standard error box.
    void openAllSites();
    void openSelectedSite();

    void addSite();
    void deleteSite();
    void addSiteToCommonDefault();
    void addSiteToMatchingCommonCategory();
    void addCategory();
    void deleteCategory();
    void importBookmarks();
    void exportBookmarks();
    // Where the bookmark commands ask for their files; the desktop's dialogs unless set.
    void setBookmarkFileChooser(BookmarkFileChooser& chooser) { m_bookmarkFiles = &chooser; }
    // Where the bookmark import runs; the desktop's progress box until set.
    void setLongTasks(LongTasks& tasks) { m_navigator.setLongTasks(tasks); }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* createStrip();
    QSplitter* createBody();
    QTreeWidget* createTree(const QString& name, void (NavigatorWindow::*showSelected)());
    void createCommands();
    void createMenus();
    struct CommandSpec {
        Command id;
        const char16_t* name; // objectName: the layout's menu item, else the command
        const char16_t* text;
        const char16_t* toolTip; // none: the text
        const char16_t* glyph;   // none: no icon
        void (NavigatorWindow::*handler)();
    };

    void guarded(const std::function<void()>& command);
    std::optional<int> selectedRow() const;
    std::optional<NodePath> selectedCommonNode() const;
    void mirrorCommonTree(const std::optional<NodePath>& selection);
    void rollThrough(const QList<int>& heights);
    bool owns(const QWidget* window) const;
    QWidget* ownBoxUp() const;
    void holdDownFor(QWidget* box);
    void focusWindowChanged();
    void ownBoxClosed();

    Dialogs& m_dialogs;
    Navigator m_navigator;
    // Their layout names, which they keep as objectName(), follow each.
    QLineEdit* m_siteNameField = nullptr;    // Edit1, 名称
    QLineEdit* m_siteAddressField = nullptr; // Edit2, 地址
    QWidget* m_body = nullptr;               // all below the strip
    QTabWidget* m_categoryTabs = nullptr;    // PageControl1: 常用 and 所有
    QTreeWidget* m_commonTree = nullptr;     // TreeView1
    QTreeWidget* m_allTree = nullptr;        // TreeView2
    QTreeView* m_siteListView = nullptr;     // ListView1
    QMenu* m_siteMenu = nullptr;             // PopupMenu1, over the list
    QMenu* m_categoryMenu = nullptr;         // PopupMenu2, over the common tree
    std::array<QAction*, size_t(Command::Count)> m_commands{};
    std::optional<quint64> m_mirroredRevision;
    // Whether the window stays rolled down for a box of its own, and that box.
    enum class BoxHold { None, BoxUp, BoxClosed, AskedAgain };
    BoxHold m_boxHold = BoxHold::None;
    QPointer<QWidget> m_heldFor;
    QtBookmarkFileChooser m_desktopBookmarkFiles{this};
    ProgressTasks m_desktopTasks{this};
    BookmarkFileChooser* m_bookmarkFiles = &m_desktopBookmarkFiles;
};
