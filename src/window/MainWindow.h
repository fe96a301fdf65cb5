#pragma once

#include "pages/model/AddressCommands.h"
#include "pages/model/CommandStates.h"
#include "state/ProgramState.h"
#include "window/BrowserPane.h"
#include "window/OutsideRequests.h"
#include "window/SearchFields.h"
#include "window/StartMode.h"
#include "window/WindowHost.h"
#include "window/WorkingMode.h"

#include <QKeySequence>
#include <QList>
#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class BrowserControl;
class CategoryTabs;
class EngineEditing;
class Dialogs;
class PageLoadMarks;
class PageLoadTracking;
class PageSlotTable;
class PageTabs;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
class Shell;
class WebProfiles;

// The other windows, as the main window uses them.
struct SecondaryWindows {
    QWidget* navigator = nullptr;            // shown in navigator mode
    std::function<void()> openAllSites;      // the navigator's open all
    std::function<void()> showAbout;         // modal about box
    std::function<void()> showStartSettings; // modal start-up settings dialog
};

// The main window: bars, category tabs, page tabs, menus and status line. Each command is one QAction (text,
// tool tip, icon, key) that its tool button, menu item and key share; it calls the handler named for what it
// does, inside the command guard. Controls and actions keep their layout names as objectName().
class MainWindow final : public QMainWindow, public WindowHost, public OutsideRequests {
    Q_OBJECT
public:
    // The commands of the table in buildCommands, which the window and its parts hold them by.
    using Command = WindowCommand;

    // The state, the page slot table and the profiles are the program's, shared with the navigator and the
    // browsers; they outlive the window.
    MainWindow(ProgramState& state, Dialogs& dialogs, Shell& shell, WebProfiles& profiles,
               PageSlotTable& pageSlots, const BrowserFactory& browsers, QWidget* parent = nullptr);
    ~MainWindow() override;

    void attachWindows(const SecondaryWindows& windows) { m_windows = windows; }
    // What is told when a search may come: a page's context menu offers its selection for one, or a desktop's
    // search box asks for a result.
    void setAboutToSearchHandler(std::function<void()> handler) { m_aboutToSearch = std::move(handler); }
    // The keyword field, the category tabs and the catalogue, for the keyword field's features.
    SearchFields searchFields() { return {m_keywordField, m_categoryTabs, &m_catalogue}; }

    ProgramState& state() { return m_state; }
    PageSet& pages() { return m_pages; }
    EngineCatalogue& catalogue() { return m_catalogue; }
    KeywordHistory& keywordHistory() { return m_keywordHistory; }
    EngineRecord& engineRecord() { return m_engineRecord; }
    QuietWrites& quietWrites() { return m_quietWrites; }
    CategoryTabs* categoryTabs() const { return m_categoryTabs; }
    PageTabs* pageTabs() const { return m_pageTabs; }
    QLineEdit* keywordField() const { return m_keywordField; }
    QLineEdit* addressField() const { return m_addressField; }
    // The bars of the top area, by their layout names: ToolBar1, the keyword field with search and stop;
    // ToolBar2, the category tabs; ToolBar3, the page commands; ToolBar4, the address field.
    QToolBar* keywordBar() const { return m_keywordBar; }
    QToolBar* categoryBar() const { return m_categoryBar; }
    QToolBar* pageCommandBar() const { return m_pageCommandBar; }
    QToolBar* addressBar() const { return m_addressBar; }
    QAction* command(Command which) const override;
    // The action of that layout name, for tests and tools; the program holds its commands by command().
    QAction* action(const QString& name) const;
    // What the features use of the window (WindowHost).
    QWidget& frame() override { return *this; }
    QAction* addCommand(const QString& name, const QString& text, const QList<QKeySequence>& keys,
                        std::function<void()> run) override;
    void placeInMenu(WindowMenu menu, QAction* item, QAction* after = nullptr, Gap gap = Gap::None) override;
    void followPageState(QAction* command, PageCommand which) override;
    void addPageFacts(std::function<void(PageFacts&)> source) override;
    void updateCommandStates() override;
    PageTabs& pageArea() override { return *m_pageTabs; }
    void offerBar(QToolBar* bar) override;
    void withdrawBar(QToolBar* bar) override;
    // The numbered pages in use, which the navigator shares.
    PageSlotTable& pageSlots() { return m_pageSlots; }
    WorkingMode workingMode() const override { return m_mode; }

    static inline const QString StartPageAddress = QStringLiteral("qrc:/ss/index.htm");

    // Run once when the window is first shown.
    void runStartupSequence();

    // Search.
    void search();
    // Puts the keyword into the keyword field and searches the current category, in search mode.
    void searchSelectedText(const QString& keyword);
    // A search asked for from outside the window (the command line, the desktop's search): in search mode,
    // in the given category or else the one shown. A blank keyword leaves the keyword field focused and
    // selected for typing one.
    void searchFromOutside(const QString& keyword, std::optional<int> category) override;
    // The address in a page that is neither in use nor showing a document, as a closed page comes back.
    void openAddressFromOutside(const QString& address) override;
    // A note in the status line for a while, which the pages' own texts do not overwrite at once.
    void showNotice(const QString& text) override;
    void showNoticeUntilCleared(const QString& text) override;
    void clearNotice() override;
    // The first end (loaded or failed, not stopped) of each load a search started in a numbered page: the
    // category's folder, the engine's name as the catalogue holds it, how it ended and the milliseconds from
    // the load's start (a page that waits its turn is not charged with the wait).
    using SearchLoadEndedHandler = std::function<void(const QString& folder, const QByteArray& engine,
                                                      const LoadOutcome& outcome, qint64 elapsedMs)>;
    void setSearchLoadEndedHandler(SearchLoadEndedHandler handler);
    // The numbered pages' load marks and the search summary, which the tabs and the status line show.
    const PageLoadMarks& loadMarks() const;
    // Runs the command, inside the command guard, once the start-up sequence has run: at once after that.
    void whenStartedUp(std::function<void()> command) override;
    void clearKeywordHistory();
    // How a search's page load ended for the engine (its category's folder, its name as the catalogue holds
    // it) and the time from the load's start to its end: kept in the engine's record, except while
    // browsing is private. A record that cannot be written is told once in the status line.
    void recordEngineLoad(const QString& folder, const QByteArray& engineName, const LoadOutcome& outcome,
                          qint64 milliseconds);
    // A note for a file that could not be saved, at its first failure only.
    void tellUnsaved(FileWrite write, const QString& what, const QString& path, const QString& reason = {});
    void stopAll();
    void categoryChanged();
    // Page set.
    void pageChanged();
    void showStatusText(const QString& text) override;
    // The status line's text: the window's, not the pages'.
    QString statusText() const;
    void closeCurrentPage();
    void closeAllPages();
    // Several shown numbered pages side by side, or back to one.
    void toggleCompareView();
    // Page commands, on the current page or all shown pages.
    void goBack();
    void goForward();
    void stopPage();
    void reloadPage();
    void savePage();
    void printPage();
    void saveAllPages();
    void printAllPages();
    // Address bar.
    void openAddressInCurrentPage();
    void openAddressInNewPage();
    // Modes.
    void enterSearchMode() { switchMode(WorkingMode::Search); }
    void enterNavigatorMode() override { switchMode(WorkingMode::Navigator); }
    void warmConnectionsFromOutside() override {
        if (m_aboutToSearch)
            m_aboutToSearch();
    }
    void switchMode(WorkingMode mode);
    // Settings, about, help and contact.
    void showStartSettings();
    void switchPrivateBrowsing();
    void clearBrowsingData();
    void openEngineEditor();
    void openEngineStatus();
    void showAbout();
    void writeToAuthor();
    void visitHomePage();
    void showHelp();
    void exitProgram();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct CommandSpec {
        Command id;
        const char16_t* name; // objectName: the layout's menu item, else the command
        const char16_t* text;
        const char16_t* toolTip; // empty: the text
        const char16_t* glyph;   // empty: none
        void (MainWindow::*handler)();
        QList<QKeySequence> keys = {};
        const char16_t* buttonText = nullptr; // the caption of a tool button that shows one
    };
    QAction* addTableCommand(const CommandSpec& commandRow);
    QToolBar* addFixedBar(const QString& name, const QString& readName);
    // The button goes after `after` on the bar, else at its end.
    QToolButton* addButton(QToolBar* bar, const QString& name, QAction* command, bool iconOnly = false,
                           QWidget* after = nullptr);
    void buildCommands();
    void buildPageCommandBar();
    void buildCategoryBar();
    void buildAddressBar();
    void buildKeywordBar();
    void buildPageTabs(const BrowserFactory& browsers);
    void buildMenus();
    void leaveEscapeToThePageUnlessItLoads();
    void openLinkInNewPage(int requestingPage, const QString& address);
    void openOnDesktopOrInNewPage(const QUrl& target);
    void enterStartMode(StartMode mode);
    // Gets the shown numbered pages ready for their first load (BrowserControl::prepare).
    void prepareShownPages();
    void mirrorPages();
    void guarded(const std::function<void()>& command);
    void followPageStateOfPageCommands();
    // 结果汇总: reads the search's pages as they load, and records those that gave nothing to read.
    void installMergedResultsPanel();
    bool pagesLoading() const;

    Dialogs& m_dialogs;
    Shell& m_shell;
    WebProfiles& m_profiles;
    PageSlotTable& m_pageSlots;
    SecondaryWindows m_windows;
    ProgramState& m_state;
    PageSet& m_pages = m_state.pages();
    EngineCatalogue& m_catalogue = m_state.catalogue();
    SearchDispatch& m_dispatch = m_state.dispatch();
    KeywordHistory& m_keywordHistory = m_state.keywordHistory();
    EngineRecord& m_engineRecord = m_state.engineRecord();
    QuietWrites& m_quietWrites = m_state.quietWrites();
    PageCommands& m_pageCommands = m_state.pageCommands();
    WorkingMode m_mode = WorkingMode::Search;
    bool m_shownOnce = false;
    bool m_startedUp = false;
    QList<std::function<void()>> m_afterStartup;

    QToolBar* m_keywordBar = nullptr;
    QToolBar* m_categoryBar = nullptr;
    QToolBar* m_pageCommandBar = nullptr;
    QToolBar* m_addressBar = nullptr;
    CategoryTabs* m_categoryTabs = nullptr;
    PageTabs* m_pageTabs = nullptr;
    QLineEdit* m_keywordField = nullptr;
    QLineEdit* m_addressField = nullptr;
    std::array<QMenu*, size_t(WindowMenu::Count)> m_menus{};
    QToolButton* m_compareButton = nullptr;
    std::array<QAction*, size_t(Command::Count)> m_commands{};
    EngineEditing* m_engineEditing = nullptr;
    PageLoadTracking* m_loadTracking = nullptr;
    QLabel* m_statusPanel = nullptr;
    QLabel* m_privateMark = nullptr; // 无痕, at the status line's right end while private browsing is on
    QList<std::pair<QAction*, PageCommand>> m_pageStateCommands;
    QList<std::function<void(PageFacts&)>> m_pageFactSources;
    std::function<void()> m_aboutToSearch;
};
