/*
 * Assembles the main window from bars, menus, page tabs and feature parts, and passes the user's
 * commands on to the page set, the search dispatch or a dialog. Commands are actions, most of them
 * built from one table, and run through a guard that is given the dialogs. Changes of the pages
 * come back through handlers, which refresh the tabs, the title and which commands are enabled.
 * The program state outlives the window, so the destructor takes back the handlers that lead here.
 * Start-up work waits until the window has been shown.
 */
#include "window/MainWindow.h"

#include "core/CommandGuard.h"
#include "core/Dialogs.h"
#include "core/Failure.h"
#include "core/GbText.h"
#include "core/Shell.h"
#include "look/AppIcon.h"
#include "look/Fonts.h"
#include "pages/browser/BrowserExtras.h"
#include "pages/browser/FindBar.h"
#include "pages/browser/WebProfiles.h"
#include "pages/model/PageActions.h"
#include "pages/model/PageSlotTable.h"
#include "pages/tabs/PageTabs.h"
#include "results/MergedResultsFeature.h"
#include "results/ResultRulesFile.h"
#include "results/SearchResults.h"
#include "search/CategoryTabs.h"
#include "search/EngineStatusDialog.h"
#include "window/Contact.h"
#include "window/browsing/BrowserCommands.h"
#include "window/browsing/PageNumberKeys.h"
#include "window/compare/CompareCommands.h"
#include "window/downloads/DownloadCommands.h"
#include "window/engines/EngineEditing.h"
#include "window/keywords/KeywordCompletion.h"
#include "window/loadmarks/PageLoadTracking.h"
#include "window/pagemenu/PageContextMenus.h"
#include "window/privacy/ClearBrowsingDataDialog.h"
#include "window/reopening/PageReopener.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>

namespace {

// The name is that of a resource file without its suffix: "merged" stands for
// ":/icons/glyphs/merged.png".
QIcon glyph(const QString& name) {
    return QIcon(QStringLiteral(":/icons/glyphs/%1.png").arg(name));
}

} // namespace

// The steps lean on one another. The commands come first because the bars and menus look up their
// actions, the pages have their browsers before features are installed on them, and the page
// handlers are set before mirrorPages() brings tabs, title and command states in line for the
// first time.
MainWindow::MainWindow(ProgramState& state, Dialogs& dialogs, Shell& shell, WebProfiles& profiles,
                       PageSlotTable& pageSlots, const BrowserFactory& browsers, QWidget* parent)
    : QMainWindow(parent), m_dialogs(dialogs), m_shell(shell), m_profiles(profiles), m_pageSlots(pageSlots),
      m_state(state) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(m_pages.windowCaption());
    setWindowIcon(tobrinIcon());
    setGeometry(107, 80, 674, 466);
    // Only the mode commands show and hide the bars: no right-click menu of Qt's own over them.
    setContextMenuPolicy(Qt::PreventContextMenu);

    buildCommands();
    buildPageCommandBar();
    addToolBarBreak();
    buildCategoryBar();
    addToolBarBreak();
    buildAddressBar();
    addToolBarBreak();
    buildKeywordBar();
    buildPageTabs(browsers);
    buildMenus();

    m_statusPanel = new QLabel(QStringLiteral("Quelmar之Tobrin Zentavo"));
    m_statusPanel->setTextFormat(Qt::PlainText); // sites' own texts, "<" and all
    m_statusPanel->setMinimumWidth(50);
    statusBar()->addWidget(m_statusPanel, 1);
    m_privateMark = new QLabel(QStringLiteral("无痕"));
    m_privateMark->setObjectName(QStringLiteral("privateMark"));
    m_privateMark->setAccessibleName(QStringLiteral("无痕浏览"));
    m_privateMark->setContentsMargins(8, 0, 8, 0);
    m_privateMark->hide();
    // A permanent widget stays in view while a notice covers the status text, so the private mark
    // does not vanish under a message.
    statusBar()->addPermanentWidget(m_privateMark);
    statusBar()->setSizeGripEnabled(true);

    // Only registers the rules; the mirrorPages() below applies them for the first time.
    followPageStateOfPageCommands();
    // The question captures this window while the state lives longer, which is why the destructor
    // replaces it with an empty one.
    m_state.setPagesLoadingQuestion([this] { return pagesLoading(); });
    m_pages.setChangeHandler([this] { mirrorPages(); });
    m_pages.setLoadingHandler([this] { updateCommandStates(); });
    mirrorPages();
    installBrowserExtras(
        m_pages, m_profiles, m_dialogs, *this, [this](const QString& text) { showStatusText(text); },
        installDownloadCommands(*this, m_dialogs, m_shell));
    // The mode is handed over as a function, not a value, because switchMode() changes it after
    // the commands are installed.
    const BrowserCommandParts browserCommands =
        installBrowserCommands(*this, m_pages, {m_keywordField, m_addressField, [this] { return m_mode; }});
    addToolBar(Qt::BottomToolBarArea, browserCommands.findBar);
    installPageNumberKeys(*this, m_pages, browserCommands.previousPage);
    m_engineEditing = new EngineEditing(*this, m_state, m_pageSlots, *m_categoryTabs, m_dialogs);
    installPageContextMenus(m_pages, m_dialogs,
                            {[this](QWebEnginePage* page, const QUrl& description) {
                                 m_engineEditing->addEngineFromPage(page, description);
                             },
                             [this](const QString& keyword) { searchSelectedText(keyword); },
                             [this] {
                                 // Looked up at each call, so the callback may be set after the
                                 // menus are installed, or not at all.
                                 if (m_aboutToSearch)
                                     m_aboutToSearch();
                             }});
    installCompareCommands(*this, *m_compareButton);
    installPageReopener(*this, m_state, m_pageSlots, m_profiles, m_dialogs);
    // Has to exist before the handlers below are set, as they go through it. The browsers' status
    // handlers were set earlier and check for a null pointer until this line has run.
    m_loadTracking = new PageLoadTracking(*this, m_pages);
    setSearchLoadEndedHandler(
        [this](const QString& folder, const QByteArray& engine, const LoadOutcome& outcome,
               qint64 elapsedMs) { recordEngineLoad(folder, engine, outcome, elapsedMs); });
    // This is what ends the waiting of held writes: at each change of the marks pagesChanged()
    // asks again whether a page loads, and flushes when none does.
    m_loadTracking->setMarksChangedHandler([this] { m_quietWrites.pagesChanged(); });
    installMergedResultsPanel();
    installKeywordCompletion(m_keywordField, m_keywordHistory);
    m_keywordHistory.load();
    if (!m_keywordHistory.readNote().isEmpty())
        showNotice(m_keywordHistory.readNote());
    // The arrow a tool bar shows when its buttons do not fit is Qt's own, with no name to be read by.
    for (QToolBar* bar : findChildren<QToolBar*>())
        if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
            more->setAccessibleName(QStringLiteral("更多"));
}

// The browsers are child widgets and outlive the window's members; nothing they report while they are taken
// down may reach the window, and the state, which outlives the window, keeps nothing of it.
MainWindow::~MainWindow() {
    // Comes first, while the status bar and the members still exist: the held writes capture this
    // window and may show a notice in it. Left in the state, they would later run on a window that
    // is gone.
    m_quietWrites.flush();
    // Without a question the state answers that no page loads, so a write asked for after this
    // runs at once.
    m_state.setPagesLoadingQuestion({});
    m_pages.setChangeHandler({});
    m_pages.setLoadingHandler({});
    m_pages.setLeavingHandler({});
    for (int page = 0; page < PageSet::PageCount; ++page)
        if (BrowserControl* browser = m_pages.browser(page)) {
            browser->setStatusTextHandler({});
            browser->setNewWindowHandler({});
            browser->setLoadingHandler({});
            browser->setTitleHandler({});
            browser->setLoadStepHandler({});
            browser->setHoveredLinkHandler({});
            browser->setHistoryHandler({});
        }
}

// Joins the merged results to the window in both directions. The feature gets functions through
// which it adds its command, button and menu items, shows a page and reads the keyword; the load
// tracking in turn tells its results which pages a search sent and which of them loaded.
void MainWindow::installMergedResultsPanel() {
    // Does what a click on a tab does: the page becomes current first, then pageChanged() takes
    // the caption from it.
    const auto showPage = [this](int page) {
        m_pages.makeCurrent(page);
        pageChanged();
    };
    MergedResultsFeature* merged = installMergedResults(
        {this, &m_pages, &m_pageSlots, &m_dialogs,
         [this](const QString& name, const QString& text, const QList<QKeySequence>& keys,
                std::function<void()> run) { return addCommand(name, text, keys, std::move(run)); },
         [this](QAction* toggle) {
             toggle->setIcon(glyph(QStringLiteral("merged")));
             // Beside 并排比较, the other way of reading several engines at once.
             addButton(m_pageCommandBar, QStringLiteral("mergedResultsButton"), toggle, true,
                       m_compareButton);
         },
         [this](QAction* toggle) { placeInMenu(WindowMenu::Page, toggle, nullptr, Gap::SeparatorBefore); },
         [this](QAction* save) { placeInMenu(WindowMenu::File, save, command(Command::SaveAllPages)); },
         showPage, [this] { return m_keywordField->text(); }});
    SearchResults* results = &merged->results();
    m_loadTracking->setSearchPagesHandler(
        [this, results](std::optional<int> category, const QList<SearchPage>& sent) {
            // The rules are asked for again at each search instead of being kept here. A search
            // without a category gets empty rules, and messages about the rules are shown as one
            // notice without stopping the search.
            const CategoryRules rules = category ? readResultRules(*category) : CategoryRules();
            if (!rules.messages.isEmpty())
                showNotice(rules.messages.join(QStringLiteral("；")));
            results->searchSent(sent, rules);
        });
    m_loadTracking->setSearchPageEndedHandler([results](int page, const LoadOutcome& outcome) {
        // A page that ended in any other way is not handed on, so no results are looked for in it.
        if (outcome.loaded())
            results->pageLoaded(page);
    });
    connect(results, &SearchResults::pageUnread, this, [this](const SearchPage& page) {
        m_loadTracking->pageUnread(page.page);
        // The page's mark above changes in private browsing too; only the lasting record is left
        // alone, as in recordEngineLoad().
        if (m_profiles.isPrivate())
            return;
        m_engineRecord.noteNoResults({page.folder, page.gbName});
        // The record's address is the key, the same as in recordEngineLoad(). Ten pages that end
        // while others still load thus hold a single write, and as save() runs only then, it
        // stores what all ten added.
        m_quietWrites.write(&m_engineRecord, [this] {
            tellUnsaved(m_engineRecord.save(), QStringLiteral("搜索引擎记录"), m_engineRecord.path());
        });
    });
}

// Qt does not support exceptions that leave a slot, and commands such as clearKeywordHistory() and
// search() report trouble by throwing. What the window connects to such commands therefore runs
// through here.
void MainWindow::guarded(const std::function<void()>& command) {
    runGuarded(m_dialogs, command);
}

// The action is a child of the window, which deletes it and lets action() find it by its name.
// Names have to differ, since a lookup returns just one match.
QAction* MainWindow::addCommand(const QString& name, const QString& text, const QList<QKeySequence>& keys,
                                std::function<void()> run) {
    auto* item = new QAction(text, this);
    item->setObjectName(name);
    item->setShortcuts(keys);
    connect(item, &QAction::triggered, this, [this, run = std::move(run)] { guarded(run); });
    // Keys work wherever the focus is in the window, menus shown or not.
    addAction(item);
    return item;
}

// Makes an action from a table row. The handler is a pointer to a member function and is called on
// this window at each trigger. Fields left null or empty keep Qt's defaults; an action without a
// hint of its own, for example, offers its text as the hint.
QAction* MainWindow::addTableCommand(const CommandSpec& commandRow) {
    const auto handler = commandRow.handler;
    QAction* item = addCommand(QString::fromUtf16(commandRow.name), QString::fromUtf16(commandRow.text),
                               commandRow.keys, [this, handler] { (this->*handler)(); });
    if (commandRow.toolTip && *commandRow.toolTip)
        item->setToolTip(QString::fromUtf16(commandRow.toolTip));
    if (commandRow.glyph && *commandRow.glyph)
        item->setIcon(glyph(QString::fromUtf16(commandRow.glyph)));
    // Tool buttons take their caption from the icon text, menus from the text: the search command
    // reads 搜索(&S) on its button and 开始搜索(&S) in the menu.
    if (commandRow.buttonText)
        item->setIconText(QString::fromUtf16(commandRow.buttonText));
    return item;
}

// The enum's value is the index into the table. Usable only after buildCommands() has filled it;
// an entry still empty stops a debug build here.
QAction* MainWindow::command(Command which) const {
    QAction* item = m_commands.at(size_t(which));
    Q_ASSERT(item);
    return item;
}

namespace {

// A tool button that shows its command's icon alone: a caption, even unseen, would hold a second copy of the
// mnemonic that a text button of the same command shows.
class IconCommandButton final : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    // The base class copies the caption from the action again whenever the action changes, so
    // clearing it once at creation would not last.
    void actionEvent(QActionEvent* event) override {
        QToolButton::actionEvent(event);
        setText(QString());
    }
};

} // namespace

// The button is made without a parent; insertWidget() gives it to the bar, which deletes it. With
// `after` it lands directly behind that widget, otherwise at the bar's end.
QToolButton* MainWindow::addButton(QToolBar* bar, const QString& name, QAction* command, bool iconOnly,
                                   QWidget* after) {
    QToolButton* button = iconOnly ? new IconCommandButton : new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setDefaultAction(command);
    // A screen reader reads a button by its name, which Qt takes from the caption alone: a button that shows
    // its icon alone is named by its hint. A captioned one keeps its caption, and the hint is read after it.
    if (iconOnly) {
        const auto nameByHint = [button, command] { button->setAccessibleName(command->toolTip()); };
        nameByHint();
        // The hint may change with the action, so the name is read again at each change. Naming
        // the button as context ends the connection when the button goes.
        connect(command, &QAction::changed, button, nameByHint);
    }
    QAction* before = nullptr;
    // With items a, b, c and `after` the widget of b, `before` becomes c. When `after` is the last
    // item or not in this bar, `before` stays null, and inserting before null appends.
    if (after) {
        const QList<QAction*> items = bar->actions();
        for (qsizetype i = 0; i + 1 < items.size(); ++i)
            if (bar->widgetForAction(items.at(i)) == after)
                before = items.at(i + 1);
    }
    bar->insertWidget(before, button);
    return button;
}

// A bar of the top area that stays where it is. It keeps its layout name as objectName(); screen readers and
// its title name it for what it holds.
QToolBar* MainWindow::addFixedBar(const QString& name, const QString& readName) {
    QToolBar* bar = addToolBar(readName);
    bar->setObjectName(name);
    bar->setAccessibleName(readName);
    bar->setMovable(false);
    return bar;
}

// Gives null for an unknown name. The lookup covers all descendants of the window, so it also
// finds actions that belong to its child widgets.
QAction* MainWindow::action(const QString& name) const {
    return findChild<QAction*>(name);
}

// One action per command. Where the layout gives a command a menu item, the action carries that item's name
// (S1, P1, D1, C1, ...) and the tool buttons keep theirs (SpeedButton7, ...); a command with buttons only is
// named for what it does.
void MainWindow::buildCommands() {
    using K = QKeySequence;
    using C = Command;
    // The columns are id, action name, text, hint, glyph file, handler, keys and button caption,
    // and a row may stop early when the rest is empty. The name serves action() lookups, so
    // changing one also changes what such a lookup must ask for.
    const CommandSpec commands[] = {
        {C::Search, u"D1", u"开始搜索(&S)", u"开始搜索", u"search", &MainWindow::search, {}, u"搜索(&S)"},
        {C::StopAll, u"stopAll", u"停止所有搜索", nullptr, u"stop", &MainWindow::stopAll, {}, u"停止(&T)"},
        {C::GoBack, u"goBack", u"向前", nullptr, u"back", &MainWindow::goBack, {K(Qt::ALT | Qt::Key_Left)}},
        {C::GoForward,
         u"goForward",
         u"向后",
         nullptr,
         u"forward",
         &MainWindow::goForward,
         {K(Qt::ALT | Qt::Key_Right)}},
        {C::StopPage, u"stopPage", u"停止", nullptr, u"stop", &MainWindow::stopPage, {K(Qt::Key_Escape)}},
        {C::ReloadPage,
         u"reloadPage",
         u"刷新",
         nullptr,
         u"refresh",
         &MainWindow::reloadPage,
         {K(Qt::Key_F5)}},
        {C::SavePage,
         u"S1",
         u"保存为(&S)",
         u"保存当前页",
         u"save",
         &MainWindow::savePage,
         {K(Qt::CTRL | Qt::Key_S)}},
        {C::PrintPage,
         u"P1",
         u"打印(&P)",
         u"打印当前页",
         u"print",
         &MainWindow::printPage,
         {K(Qt::CTRL | Qt::Key_P)}},
        {C::SaveAllPages, u"A3", u"保存所有(&A)", u"保存所有", u"saveall", &MainWindow::saveAllPages},
        {C::PrintAllPages, u"R1", u"打印所有(&R)", nullptr, nullptr, &MainWindow::printAllPages},
        {C::CloseCurrentPage,
         u"C1",
         u"关闭(&C)",
         u"关闭正在浏览的当前页面",
         nullptr,
         &MainWindow::closeCurrentPage,
         {K(Qt::CTRL | Qt::Key_W)},
         u"关闭当前"},
        {C::CloseAllPages,
         u"N6",
         u"关闭所有",
         u"关闭所有正在浏览的页面",
         nullptr,
         &MainWindow::closeAllPages,
         {},
         u"关闭所有"},
        {C::CompareView,
         u"compareView",
         u"并排比较",
         nullptr,
         u"compare",
         &MainWindow::toggleCompareView,
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_B)}},
        {C::OpenAddressInCurrentPage, u"openAddressInCurrentPage", u"当前页", u"把此地址在当前页面中打开",
         u"currentpage", &MainWindow::openAddressInCurrentPage},
        {C::OpenAddressInNewPage, u"openAddressInNewPage", u"新页", u"把此地址在新页面中打开", u"newpage",
         &MainWindow::openAddressInNewPage},
        {C::WriteToAuthor, u"L1", u"写信给作者(&L)", u"写信给作者", u"mail", &MainWindow::writeToAuthor},
        {C::VisitHomePage, u"M1", u"访问作者主页(&M)", u"访问作者主页", u"home", &MainWindow::visitHomePage},
        {C::ShowHelp, u"H1", u"帮助(&H)", u"帮助", u"help", &MainWindow::showHelp},
        {C::ExitProgram, u"E1", u"退出(&E)", nullptr, nullptr, &MainWindow::exitProgram},
        {C::SearchMode, u"N1", u"Zentavo(&S)", nullptr, nullptr, &MainWindow::enterSearchMode},
        {C::NavigatorMode, u"N3", u"Quelmar导航", nullptr, nullptr, &MainWindow::enterNavigatorMode},
        {C::StartSettings, u"Q1", u"启动设置(&Q)", nullptr, nullptr, &MainWindow::showStartSettings},
        {C::ClearKeywordHistory, u"clearKeywordHistory", u"清除搜索历史", nullptr, nullptr,
         &MainWindow::clearKeywordHistory},
        {C::PrivateBrowsing, u"privateBrowsing", u"无痕浏览", nullptr, nullptr,
         &MainWindow::switchPrivateBrowsing},
        {C::ClearBrowsingData, u"clearBrowsingData", u"清除浏览数据…", nullptr, nullptr,
         &MainWindow::clearBrowsingData},
        {C::ShowAbout, u"A2", u"关于(&A)", nullptr, nullptr, &MainWindow::showAbout},
        {C::EngineSettings, u"EngineSettings", u"搜索引擎设置(&E)…", nullptr, nullptr,
         &MainWindow::openEngineEditor},
        {C::EngineStatus, u"engineStatus", u"引擎状态…", nullptr, nullptr, &MainWindow::openEngineStatus},
    };
    // The id chooses the slot, not the row's position, so rows may stand in any order. A new
    // Command value needs a row here, or the check below fails.
    for (const CommandSpec& commandRow : commands)
        m_commands.at(size_t(commandRow.id)) = addTableCommand(commandRow);
    // Every command is in the table, once.
    Q_ASSERT(std::all_of(m_commands.begin(), m_commands.end(), [](QAction* item) { return item; }));
    // Two independent check items: switching the mode sets one mark and clears the other.
    for (Command mode : {Command::SearchMode, Command::NavigatorMode})
        command(mode)->setCheckable(true);
    // The window is built for search mode, with the address bar hidden, so this mark has to start
    // out set. StartMode::Search later changes nothing.
    command(Command::SearchMode)->setChecked(true);
    command(Command::PrivateBrowsing)->setCheckable(true);
    leaveEscapeToThePageUnlessItLoads();
}

namespace {

// Claims Esc for the focused widget (the page, the find bar) before the stop command's key can match, except
// while the current page loads: sites close their menus and pop-ups with Esc.
class EscapeForThePage final : public QObject {
public:
    EscapeForThePage(std::function<bool()> stopsThePage, QObject* parent)
        : QObject(parent), m_stopsThePage(std::move(stopsThePage)) {}

protected:
    // Qt sends ShortcutOverride ahead of matching any shortcut, and accepting it makes the key an
    // ordinary key press for the focused widget. While the page loads the event passes on
    // unaccepted, the shortcut matches and stopPage() runs. Esc together with a modifier is not
    // touched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && !m_stopsThePage()) {
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> m_stopsThePage;
};

} // namespace

void MainWindow::leaveEscapeToThePageUnlessItLoads() {
    // Installed on the window because a ShortcutOverride that the focused widget does not accept
    // climbs through its parents up to here. The question is put at each key press, so it is about
    // the page that is current then.
    installEventFilter(new EscapeForThePage([this] { return m_pages.isLoading(m_pages.current()); }, this));
}

void MainWindow::buildPageCommandBar() {
    m_pageCommandBar = addFixedBar(QStringLiteral("ToolBar3"), QStringLiteral("页面工具栏"));
    m_pageCommandBar->setIconSize(QSize(16, 16));
    const auto add = [this](const char16_t* button, Command which, bool iconOnly = true) {
        return addButton(m_pageCommandBar, QString::fromUtf16(button), command(which), iconOnly);
    };
    add(u"SpeedButton5", Command::Search);
    m_pageCommandBar->addSeparator();
    add(u"SpeedButton3", Command::GoBack);
    add(u"SpeedButton4", Command::GoForward);
    m_pageCommandBar->addSeparator();
    add(u"SpeedButton6", Command::StopPage);
    add(u"SpeedButton8", Command::ReloadPage);
    m_pageCommandBar->addSeparator();
    add(u"SpeedButton7", Command::SavePage);
    add(u"SpeedButton9", Command::PrintPage);
    add(u"SpeedButton10", Command::SaveAllPages);
    m_pageCommandBar->addSeparator();
    // Kept for later: the button of the merged results is placed directly behind it, and the
    // compare commands are installed on it.
    m_compareButton = add(u"compareButton", Command::CompareView);
    m_pageCommandBar->addSeparator();
    add(u"SpeedButton11", Command::WriteToAuthor);
    add(u"SpeedButton13", Command::VisitHomePage);
    add(u"SpeedButton12", Command::ShowHelp);
    // Separators in a row leave a gap between the command buttons and the two that close pages.
    for (int i = 0; i < 7; ++i)
        m_pageCommandBar->addSeparator();
    const struct {
        const char16_t* button;
        Command command;
        int width;
    } closeButtons[] = {{u"SpeedButton17", Command::CloseAllPages, 82},
                        {u"SpeedButton16", Command::CloseCurrentPage, 92}};
    for (const auto& b : closeButtons) {
        // These two show their caption alone, so they must not be icon-only buttons, which empty
        // it.
        QToolButton* button = add(b.button, b.command, false);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFixedWidth(b.width);
        useBlueSongFont(button, 13, true);
    }
}

void MainWindow::buildCategoryBar() {
    m_categoryBar = addFixedBar(QStringLiteral("ToolBar2"), QStringLiteral("搜索分类栏"));
    m_categoryTabs = new CategoryTabs(m_catalogue);
    m_categoryTabs->setObjectName(QStringLiteral("PageControl1"));
    m_categoryTabs->setMinimumHeight(86);
    m_categoryTabs->setMaximumHeight(110);
    useBlueSongFont(m_categoryTabs);
    // The widget is made without a parent; the bar takes it over and deletes it. The same goes for
    // the labels and fields of the other bars.
    m_categoryBar->addWidget(m_categoryTabs);
    connect(m_categoryTabs, &CategoryTabs::categorySelectedByUser, this,
            [this] { guarded([this] { categoryChanged(); }); });
}

void MainWindow::buildAddressBar() {
    m_addressBar = addFixedBar(QStringLiteral("ToolBar4"), QStringLiteral("地址栏"));
    m_addressBar->setIconSize(QSize(16, 16));
    m_addressBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* label = new QLabel(QStringLiteral("地址:"));
    label->setObjectName(QStringLiteral("Label1"));
    useBlueSongFont(label);
    m_addressBar->addWidget(label);
    m_addressBar->addSeparator();
    m_addressField = new QLineEdit;
    m_addressField->setObjectName(QStringLiteral("Edit2"));
    m_addressField->setFixedWidth(326);
    m_addressField->setFont(songFont(15));
    m_addressBar->addWidget(m_addressField);
    // Enter triggers the action instead of calling openAddressInNewPage() directly, so it passes
    // through the same guard as the button. The keyword field does likewise with the search
    // command.
    connect(m_addressField, &QLineEdit::returnPressed, command(Command::OpenAddressInNewPage),
            &QAction::trigger);
    m_addressBar->addSeparator();
    QToolButton* current =
        addButton(m_addressBar, QStringLiteral("SpeedButton14"), command(Command::OpenAddressInCurrentPage));
    m_addressBar->addSeparator();
    QToolButton* fresh =
        addButton(m_addressBar, QStringLiteral("SpeedButton15"), command(Command::OpenAddressInNewPage));
    for (QToolButton* button : {current, fresh}) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setMinimumWidth(76);
        useBlueSongFont(button, 13, true);
    }
    // Hidden to match the search mode the window starts in; switchMode() shows either this bar or
    // the keyword bar.
    m_addressBar->hide();
}

void MainWindow::buildKeywordBar() {
    m_keywordBar = addFixedBar(QStringLiteral("ToolBar1"), QStringLiteral("搜索栏"));
    m_keywordBar->setIconSize(QSize(16, 16));
    auto* label = new QLabel(QStringLiteral("查询关键词:"));
    useBlueSongFont(label, 14);
    m_keywordBar->addWidget(label);
    m_keywordField = new QLineEdit;
    m_keywordField->setObjectName(QStringLiteral("Edit1"));
    m_keywordField->setFixedWidth(292);
    m_keywordField->setFont(songFont(15));
    m_keywordBar->addWidget(m_keywordField);
    connect(m_keywordField, &QLineEdit::returnPressed, command(Command::Search), &QAction::trigger);
    m_keywordBar->addSeparator();
    QToolButton* search = addButton(m_keywordBar, QStringLiteral("SpeedButton1"), command(Command::Search));
    m_keywordBar->addSeparator();
    QToolButton* stop = addButton(m_keywordBar, QStringLiteral("SpeedButton2"), command(Command::StopAll));
    for (QToolButton* button : {search, stop}) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setMinimumWidth(76);
        useBlueSongFont(button, 13, true);
    }
}

// Makes one browser for each page, giving its control to the page set and its widget to the tabs.
// Tabs are added in page order, so a tab's index is its page's number; the icon below and the
// middle click rely on that. Apart from the home page, the widgets are named by number: page 3 is
// "WB3".
void MainWindow::buildPageTabs(const BrowserFactory& browsers) {
    m_pageTabs = new PageTabs(m_pages);
    m_pageTabs->setObjectName(QStringLiteral("PageControl2"));
    useBlueSongFont(m_pageTabs->tabBar(), 13, true);
    for (int page = 0; page < PageSet::PageCount; ++page) {
        const BrowserPane pane = browsers(m_pageTabs);
        pane.widget->setObjectName(page == PageSet::HomePage ? QStringLiteral("WebBrowser1")
                                                             : QStringLiteral("WB%1").arg(page));
        m_pages.setBrowser(page, pane.control);
        pane.control->setStatusTextHandler([this, page](const QString& text) {
            // The load tracking is made after the tabs. Until then a text is shown as it comes;
            // afterwards the tracking decides what the status line says for this page.
            showStatusText(m_loadTracking ? m_loadTracking->pageStatusText(page, text) : text);
        });
        pane.control->setHistoryHandler([this, page] {
            // Back and forward are judged for the current page, so a change in a background page's
            // history needs no update.
            if (page == m_pages.current())
                updateCommandStates();
        });
        pane.control->setNewWindowHandler(
            [this, page](const QString& address) { guarded([&] { openLinkInNewPage(page, address); }); });
        m_pageTabs->addTab(pane.widget, fromGb(m_pages.caption(page)));
    }
    m_pageTabs->setTabIcon(PageSet::HomePage, tobrinIcon());
    connect(m_pageTabs, &PageTabs::pageSelectedByUser, this, [this](int page) {
        guarded([this, page] {
            m_pages.makeCurrent(page);
            pageChanged();
        });
    });

    // Shows the same actions as the menu and the bar, so an item disabled there is disabled here
    // too.
    auto* popup = new QMenu(m_pageTabs);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    popup->addAction(command(Command::CloseCurrentPage));
    popup->addAction(command(Command::CloseAllPages));
    m_pageTabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pageTabs->tabBar(), &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(m_pageTabs->tabBar()->mapToGlobal(at)); });
    // A middle click on a tab closes that page as close current closes the current one.
    connect(m_pageTabs->tabBar(), &MultiRowTabBar::tabCloseRequested, this,
            [this](int page) { guarded([this, page] { closePage(m_pages, pageSlots(), page); }); });
    setCentralWidget(m_pageTabs);
}

void MainWindow::buildMenus() {
    using C = Command;
    // An empty optional stands for a separator, which lets each menu below be written as one list
    // from top to bottom.
    constexpr auto Separator = std::nullopt;
    const auto add = [this](QMenu* menu, std::initializer_list<std::optional<Command>> items) {
        for (const std::optional<Command>& item : items)
            if (item)
                menu->addAction(command(*item));
            else
                menu->addSeparator();
    };
    const auto menu = [this](WindowMenu which, const QString& title, const QString& name) {
        QMenu* added = menuBar()->addMenu(title);
        added->setObjectName(name);
        // Kept by its WindowMenu value, so that placeInMenu() can find the menu when a feature
        // adds its item.
        m_menus.at(size_t(which)) = added;
        return added;
    };
    add(menu(WindowMenu::File, QStringLiteral("文件(&F)"), QStringLiteral("F1")),
        {C::PrintPage, C::PrintAllPages, Separator, C::SavePage, C::SaveAllPages, Separator, C::ExitProgram});

    // The page commands that have a key of their own join the search here, with the browser keys.
    add(menu(WindowMenu::Page, QStringLiteral("处理(&D)"), QStringLiteral("Process")),
        {C::Search, Separator, C::GoBack, C::GoForward, C::StopPage, C::ReloadPage, Separator,
         C::CloseCurrentPage, Separator, C::CompareView});

    add(menu(WindowMenu::Mode, QStringLiteral("状态(&Z)"), QStringLiteral("Z1")),
        {C::SearchMode, C::NavigatorMode});

    add(menu(WindowMenu::Settings, QStringLiteral("设置"), QStringLiteral("N7")),
        {C::StartSettings, Separator, C::PrivateBrowsing, C::ClearBrowsingData, C::ClearKeywordHistory,
         Separator, C::EngineSettings, C::EngineStatus});

    add(menu(WindowMenu::Help, QStringLiteral("帮助(&A)"), QStringLiteral("A1")),
        {C::ShowAbout, C::WriteToAuthor, C::VisitHomePage, Separator, C::ShowHelp});
}

// The one place a feature's item goes into a menu: after the item named, or at the menu's end.
void MainWindow::placeInMenu(WindowMenu which, QAction* item, QAction* after, Gap gap) {
    QMenu* menu = m_menus.at(size_t(which));
    const QList<QAction*> items = menu->actions();
    // With items a, b, c and `after` being b, `before` is c: the separator goes in first and the
    // item behind it, both between b and c. If `after` is null, the last item or not in this menu,
    // `before` stays null and both are appended.
    const qsizetype at = after ? items.indexOf(after) : -1;
    QAction* before = at >= 0 && at + 1 < items.size() ? items.at(at + 1) : nullptr;
    if (gap == Gap::SeparatorBefore)
        menu->insertSeparator(before);
    menu->insertAction(before, item);
}

// The break goes in first, so the bar starts a row of its own below the bars already there.
void MainWindow::offerBar(QToolBar* bar) {
    addToolBarBreak();
    addToolBar(Qt::TopToolBarArea, bar);
}

// Takes the bar out of the layout and hides it but does not delete it, so the same bar can be
// offered again.
void MainWindow::withdrawBar(QToolBar* bar) {
    removeToolBar(bar);
}

// Runs at each change of the page set and once from the constructor. It carries the pages' state
// one way, into the window; nothing is read back from the tabs except whether they are comparing.
void MainWindow::mirrorPages() {
    m_pageTabs->sync();
    if (windowTitle() != m_pages.windowCaption())
        setWindowTitle(m_pages.windowCaption());
    updateCommandStates();
}

// Applies the rule at once, so a command added late starts in its right state. The list keeps the
// bare pointer, so the action has to live as long as the window goes on updating its commands.
void MainWindow::followPageState(QAction* command, PageCommand which) {
    m_pageStateCommands.append({command, which});
    updateCommandStates();
}

// Sources run in the order they were added, after the page set's own facts are filled in, so a
// later one can overwrite an earlier one. A source must not cause updateCommandStates() itself,
// since that would call it again without end.
void MainWindow::addPageFacts(std::function<void(PageFacts&)> source) {
    m_pageFactSources.append(std::move(source));
    updateCommandStates();
}

// The facts are gathered once and then used for the whole list, so no two commands are judged by
// different states of the pages.
void MainWindow::updateCommandStates() {
    PageFacts facts = readPageFacts(m_pages);
    facts.comparing = m_pageTabs->isComparing();
    for (const auto& source : m_pageFactSources)
        source(facts);
    for (const auto& [command, which] : m_pageStateCommands)
        command->setEnabled(canAct(which, facts));
}

void MainWindow::followPageStateOfPageCommands() {
    using C = Command;
    using P = PageCommand;
    const std::pair<Command, PageCommand> rules[] = {
        {C::GoBack, P::Back},
        {C::GoForward, P::Forward},
        {C::StopPage, P::Stop},
        {C::ReloadPage, P::Refresh},
        {C::SavePage, P::Save},
        {C::PrintPage, P::Print},
        {C::SaveAllPages, P::SaveAll},
        {C::PrintAllPages, P::PrintAll},
        {C::CloseCurrentPage, P::CloseCurrent},
        {C::CloseAllPages, P::CloseAll},
        {C::CompareView, P::Compare},
    };
    // Appended directly, because followPageState() would work out the states again after each row.
    // The "this->" is needed as the loop variable hides the member function of the same name.
    for (const auto& [command, which] : rules)
        m_pageStateCommands.append({this->command(command), which});
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A window gets a show event each time it is shown again, for instance after being hidden;
    // only the first may schedule the start-up.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The start-up sequence runs once the window is on screen, so its boxes and first loads find it there.
    QTimer::singleShot(0, this, [this] {
        // The flag is set outside the guarded call, so the commands that waited still get their
        // turn after the guard has dealt with a failed start-up.
        guarded([this] { runStartupSequence(); });
        m_startedUp = true;
        // The list is emptied before the loop, and each command has a guard of its own, so a
        // failure in one does not hold back the next. A command that calls whenStartedUp()
        // meanwhile is run at once, as the flag is already set.
        for (const std::function<void()>& command : std::exchange(m_afterStartup, {}))
            guarded(command);
    });
}

// Keeps requests that arrive before start-up has ended from getting between its steps. They are
// kept in the order they came.
void MainWindow::whenStartedUp(std::function<void()> command) {
    if (m_startedUp)
        guarded(command);
    else
        m_afterStartup.append(std::move(command));
}

void MainWindow::runStartupSequence() {
    const StartMode mode = readStartMode();
    try {
        m_catalogue.loadEngineNames();
    } catch (...) {
        // Shows the engine lists even when the names could not all be read, then passes the error
        // on. That ends the sequence: no engines are assigned, and neither the start page nor the
        // start mode follows.
        m_categoryTabs->showEngineLists();
        throw;
    }
    m_categoryTabs->showEngineLists();
    // The started-up flag is still false here, so this call assigns the engines but leaves the
    // preparing of pages to the step after the start page.
    categoryChanged();
    m_pages.browser(PageSet::HomePage)->navigate(StartPageAddress);
    // Asked for after the start page, so they wait for it.
    prepareShownPages();
    enterStartMode(mode);
}

void MainWindow::prepareShownPages() {
    // The pages of the category's engines are what the next search loads: their renderers start now, not
    // all at once at the search. The others cost nothing until they are used.
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        if (m_pages.isShown(k))
            m_pages.browser(k)->prepare();
}

// Search needs no step, since the window was built in that mode. The sites are opened only when a
// function for it has been set.
void MainWindow::enterStartMode(StartMode mode) {
    switch (mode) {
    case StartMode::Search:
        break;
    case StartMode::Navigator:
        enterNavigatorMode();
        closeAllPages();
        break;
    case StartMode::NavigatorWithSites:
        enterNavigatorMode();
        if (m_windows.openAllSites)
            m_windows.openAllSites();
        break;
    }
}

void MainWindow::categoryChanged() {
    // The guard below reports the category as shown on each way out, also when assigning engines
    // throws, so this call does not stay without its counterpart.
    m_loadTracking->categoryChanging();
    const auto shown =
        qScopeGuard([this] { m_loadTracking->categoryShown(m_categoryTabs->activeCategory()); });
    m_dispatch.assignEngines(m_categoryTabs->activeCategory());
    // At start-up the start page loads first.
    if (m_startedUp)
        prepareShownPages();
}

void MainWindow::search() {
    // A keyword that did not fit an engine's encoding is told in a notice: the pages' load texts would
    // overwrite it in the status line at once.
    statusBar()->clearMessage();
    // The pages the search hides, shows, captions and marks are one change of the tabs.
    const PageSet::ChangeBatch oneChange(m_pages);
    const QString keyword = m_keywordField->text();
    m_loadTracking->searchStarts();
    // A search that fails part way has sent what it assigned.
    auto sent = qScopeGuard(
        [this] { m_loadTracking->searchSent(m_categoryTabs->activeCategory(), m_dispatch.assignedPages()); });
    // If this throws, the guard above reports the pages assigned so far. If it returns, the guard
    // is dismissed and the report's own list goes out instead, so searchSent() is called once for
    // each search either way.
    const SearchReport report = m_dispatch.search(m_categoryTabs->activeCategory(), keyword);
    sent.dismiss();
    m_loadTracking->searchSent(m_categoryTabs->activeCategory(), report.sentPages);
    QStringList notices;
    if (!report.misfitNotice.isEmpty())
        notices.append(report.misfitNotice);
    // A history that cannot be kept is told once, not at every search, and never stops one.
    if (report.keywordSent) {
        // Called in private browsing as well; the history has been paused by then and is the one
        // to leave the keyword out.
        m_keywordHistory.record(keyword);
        // Keyed by the history, so several searches made while pages load share one held write.
        // The first stands for the rest, because save() stores the history as it is when the write
        // runs.
        m_quietWrites.write(&m_keywordHistory, [this] {
            const FileWrite written = m_keywordHistory.save();
            tellUnsaved(written, QStringLiteral("搜索历史"), m_keywordHistory.path(),
                        m_keywordHistory.unsavedReason());
        });
    }
    if (!notices.isEmpty())
        showNotice(notices.join(QStringLiteral("；")));
    // Thrown last: what the dispatch sent stays sent, and the tracking, the history and the notice
    // are finished before the guard gets the error.
    if (!report.catalogueError.isEmpty())
        throw Failure(report.catalogueError);
}

// The keyword goes through the field because search() reads it from there, which also leaves the
// user the text that was searched. Navigator mode is left first, as the keyword bar is hidden in
// it.
void MainWindow::searchSelectedText(const QString& keyword) {
    if (m_mode == WorkingMode::Navigator)
        enterSearchMode();
    m_keywordField->setText(keyword);
    search();
}

// The category is set before the search because search() asks the tabs for the active one. A blank
// keyword searches nothing: the field gets the focus with its text selected, so that typing
// replaces it.
void MainWindow::searchFromOutside(const QString& keyword, std::optional<int> category) {
    if (m_mode == WorkingMode::Navigator)
        enterSearchMode();
    if (category)
        m_categoryTabs->setCurrentIndex(*category);
    if (keyword.trimmed().isEmpty()) {
        m_keywordField->setFocus(Qt::OtherFocusReason);
        m_keywordField->selectAll();
        return;
    }
    searchSelectedText(keyword);
}

void MainWindow::openAddressFromOutside(const QString& address) {
    AddressCommands(m_pages, pageSlots(), m_dialogs).openInUnusedPage(address);
}

// A status bar message lies over the status text for ten seconds, then the text comes back. Texts
// that pages report meanwhile go into the covered panel and do not replace the notice.
void MainWindow::showNotice(const QString& text) {
    constexpr int NoticeMs = 10000;
    statusBar()->showMessage(text, NoticeMs);
}

// Has no time limit, so it stays until clearNotice(), another message or the next search, which
// clears the bar first.
void MainWindow::showNoticeUntilCleared(const QString& text) {
    statusBar()->showMessage(text);
}

void MainWindow::clearNotice() {
    statusBar()->clearMessage();
}

void MainWindow::setSearchLoadEndedHandler(SearchLoadEndedHandler handler) {
    m_loadTracking->setSearchLoadEndedHandler(std::move(handler));
}

const PageLoadMarks& MainWindow::loadMarks() const {
    return m_loadTracking->marks();
}

// Declining the question changes nothing. A clear() that fails is turned into a Failure naming the
// history's file, which travels to the guard the command runs in.
void MainWindow::clearKeywordHistory() {
    if (!m_dialogs.confirm(QStringLiteral("确实要清除全部搜索历史吗？"), ApplicationTitle))
        return;
    if (!m_keywordHistory.clear())
        throw Failure::cannotCreate(m_keywordHistory.path());
}

void MainWindow::recordEngineLoad(const QString& folder, const QByteArray& engineName,
                                  const LoadOutcome& outcome, qint64 milliseconds) {
    // Asked when the load ends, so it is the profile in use at that moment that decides, not the
    // one in which the search began.
    if (m_profiles.isPrivate())
        return;
    m_engineRecord.record({folder, engineName}, {outcome, milliseconds});
    if (const QString note = m_engineRecord.takeReadNote(); !note.isEmpty())
        showNotice(note);
    m_quietWrites.write(&m_engineRecord, [this] {
        const FileWrite written = m_engineRecord.save();
        tellUnsaved(written, QStringLiteral("搜索引擎记录"), m_engineRecord.path(),
                    m_engineRecord.unsavedReason());
    });
}

// Answers false while there is no load tracking yet, so writes asked for during construction are
// not held.
bool MainWindow::pagesLoading() const {
    return m_loadTracking && m_loadTracking->marks().anyLoading();
}

// An empty note means there is nothing to tell, and a notice already showing is then left in
// place.
void MainWindow::tellUnsaved(FileWrite write, const QString& what, const QString& path,
                             const QString& reason) {
    if (const QString note = unsavedNote(write, what, path, reason); !note.isEmpty())
        showNotice(note);
}

void MainWindow::stopAll() {
    m_dispatch.stopAll();
}

// Callers make the page current first, since the caption is taken from the current page. It is set
// on the page set; mirrorPages() is what puts it in the title bar.
void MainWindow::pageChanged() {
    m_pages.setWindowCaptionFor(m_pages.caption(m_pages.current()));
}

QString MainWindow::statusText() const {
    return m_statusPanel->text();
}

void MainWindow::showStatusText(const QString& text) {
    m_statusPanel->setText(text);
}

// The "::" picks the free function. Without it the name would be looked up in the class first and
// find this member, which takes no arguments.
void MainWindow::closeCurrentPage() {
    ::closeCurrentPage(m_pages, pageSlots());
}

void MainWindow::closeAllPages() {
    ::closeAllPages(m_pages, pageSlots());
}

// The tabs alone hold whether pages are compared; it is asked at each use, so no copy can get out
// of step.
void MainWindow::toggleCompareView() {
    m_pageTabs->setCompareView(!m_pageTabs->isComparing());
}

// The command table needs members of this window as handlers. This one and those down to
// printAllPages() only pass the call on to the state's page commands.
void MainWindow::goBack() {
    m_pageCommands.back();
}

void MainWindow::goForward() {
    m_pageCommands.forward();
}

void MainWindow::stopPage() {
    m_pageCommands.stop();
}

void MainWindow::reloadPage() {
    m_pageCommands.refresh();
}

void MainWindow::savePage() {
    m_pageCommands.save();
}

void MainWindow::printPage() {
    m_pageCommands.print();
}

void MainWindow::saveAllPages() {
    m_pageCommands.saveAll();
}

void MainWindow::printAllPages() {
    m_pageCommands.printAll();
}

void MainWindow::openAddressInCurrentPage() {
    AddressCommands(m_pages, pageSlots(), m_dialogs).openInCurrentPage(m_addressField->text());
}

void MainWindow::openAddressInNewPage() {
    AddressCommands(m_pages, pageSlots(), m_dialogs).openInNewPage(m_addressField->text());
}

// Called from a browser's new-window handler, so the number is that of the page that asked, which
// need not be the current one.
void MainWindow::openLinkInNewPage(int requestingPage, const QString& address) {
    openNewWindowLink(m_pages, pageSlots(), requestingPage, address);
}

// The mode change runs in this order: the menu check that goes, the bars, the navigator window, the check
// that comes; entering navigator mode then closes the numbered pages as close all does. A browser that fails
// to stop ends the change there, with the bars and checks already switched.
void MainWindow::switchMode(WorkingMode mode) {
    // Set before anything is shown or hidden, so that whoever asks for the mode during the change
    // already gets the new one.
    m_mode = mode;
    const bool navigator = mode == WorkingMode::Navigator;
    QAction* searchCheck = command(Command::SearchMode);
    QAction* navigatorCheck = command(Command::NavigatorMode);
    (navigator ? searchCheck : navigatorCheck)->setChecked(false);
    m_categoryBar->setVisible(!navigator);
    if (navigator) {
        m_keywordBar->hide();
        m_addressBar->show();
    } else {
        m_addressBar->hide();
        m_keywordBar->show();
    }
    if (QWidget* window = m_windows.navigator) {
        window->setVisible(navigator);
        if (navigator) {
            // Shown active, so that it rolls up as soon as the user turns to another window.
            window->raise();
            window->activateWindow();
        }
    }
    (navigator ? navigatorCheck : searchCheck)->setChecked(true);
    if (navigator)
        closeAllPages();
}

// Windows outside this class are reached through functions in m_windows; with one unset, its
// command does nothing.
void MainWindow::showStartSettings() {
    if (m_windows.showStartSettings)
        m_windows.showStartSettings();
}

// The numbered pages close as close all closes them; then every page, the home page too, browses in the
// other profile, and the home page opens the start page there. A close that fails leaves the state and its
// check mark as they were. While private browsing is on, searches add nothing to the keyword history.
void MainWindow::switchPrivateBrowsing() {
    // Taken from the profiles, not from the check mark: Qt has already flipped the mark of a
    // checkable action when its handler runs.
    const bool on = !m_profiles.isPrivate();
    QAction* item = command(Command::PrivateBrowsing);
    // Puts back the mark Qt has just flipped. When switching on, Qt has set it, this clears it,
    // and it is set again only after the pages have closed and the profile has changed; an
    // exception in between leaves the old mark.
    item->setChecked(!on);
    closeAllPages();
    m_profiles.setPrivate(m_pages, on);
    item->setChecked(on);
    m_privateMark->setVisible(on);
    m_keywordHistory.setPaused(on);
    // Comes after the change of profile, since a load started earlier would still belong to the
    // old one.
    m_pages.browser(PageSet::HomePage)->navigate(StartPageAddress);
}

void MainWindow::openEngineEditor() {
    m_engineEditing->openEditor();
}

void MainWindow::clearBrowsingData() {
    openClearBrowsingDataDialog(*this, m_dialogs, m_profiles, m_keywordHistory, m_engineRecord);
}

void MainWindow::openEngineStatus() {
    openEngineStatusDialog(*this, m_catalogue, m_engineRecord);
}

void MainWindow::showAbout() {
    if (m_windows.showAbout)
        m_windows.showAbout();
}

// When the desktop opens nothing for a mail address, the address is shown in a dialog, so the user
// can still write by hand.
void MainWindow::writeToAuthor() {
    if (!m_shell.open(QUrl(QStringLiteral("mailto:") + AuthorMailAddress)))
        m_dialogs.information(QStringLiteral("找不到邮件程序，请写信到 ") + AuthorMailAddress);
}

void MainWindow::visitHomePage() {
    openOnDesktopOrInNewPage(QUrl(AuthorHomePage));
}

void MainWindow::showHelp() {
    // "index.htm" in the current directory; at the root that is "/index.htm", never "//index.htm", which
    // would name a host.
    openOnDesktopOrInNewPage(QUrl::fromLocalFile(QDir::current().filePath(QStringLiteral("index.htm"))));
}

// A desktop without a web browser or help viewer leaves the page to the program's own pages.
void MainWindow::openOnDesktopOrInNewPage(const QUrl& target) {
    // A false result means the desktop did not take the target. It is then opened as text, which
    // for the help page is a file URL.
    if (!m_shell.open(target))
        AddressCommands(m_pages, pageSlots(), m_dialogs).openInNewPage(target.toString());
}

// This is a request: Qt first asks the windows to close, and one that refuses keeps the program
// running.
void MainWindow::exitProgram() {
    QApplication::quit();
}
