/*
 * Builds the main window and turns its buttons, menu items and browser reports into calls on the
 * page set, the search dispatcher and the page commands. Page state lives in m_pages, whose change
 * handler runs mirrorPages() to copy it to the tabs, the title and the status panel. The
 * constructor builds the widgets before it sets that handler. The first show event then queues the
 * start-up sequence, which loads the engine names, opens the start page and enters the stored
 * mode. Search and navigator mode differ in the tool bars shown, and entering navigator mode also
 * clears the numbered pages.
 */
#include "app/MainWindow.h"

#include "app/AppIcon.h"
#include "app/BrowserShortcuts.h"
#include "app/Contact.h"
#include "app/EngineEditing.h"
#include "app/Fonts.h"
#include "core/CommandGuard.h"
#include "core/Dialogs.h"
#include "core/Failure.h"
#include "core/GbText.h"
#include "core/Shell.h"
#include "pages/browser/BrowserExtras.h"
#include "pages/model/PageActions.h"
#include "pages/model/PageSlotTable.h"
#include "pages/tabs/PageTabs.h"
#include "search/CategoryTabs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// The name becomes part of a resource path: "back" gives ":/icons/glyphs/back.png". QIcon reports
// no error for a path that does not exist, so a misspelt name shows only as a button without its
// picture.
QIcon glyph(const QString& name) {
    return QIcon(QStringLiteral(":/icons/glyphs/%1.png").arg(name));
}

} // namespace

MainWindow::MainWindow(Dialogs& dialogs, Shell& shell, const BrowserFactory& browsers, QWidget* parent)
    : QMainWindow(parent), m_dialogs(dialogs), m_shell(shell), m_ownSlots(std::make_unique<PageSlotTable>()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(m_pages.windowCaption());
    setWindowIcon(tobrinIcon());
    setGeometry(107, 80, 674, 466);
    // Only the mode commands show and hide the bars: no right-click menu of Qt's own over them.
    setContextMenuPolicy(Qt::PreventContextMenu);

    // Each break starts a new row, so the order of these calls is the order of the rows: page
    // commands, categories, address, keywords. The modes later hide and show rows but do not move
    // them.
    buildPageCommandBar();
    addToolBarBreak();
    buildCategoryBar();
    addToolBarBreak();
    buildAddressBar();
    addToolBarBreak();
    buildKeywordBar();
    buildPageTabs(browsers);
    buildMenus();

    m_statusPanel = new QLabel;
    m_statusPanel->setTextFormat(Qt::PlainText); // sites' own texts, "<" and all
    m_statusPanel->setMinimumWidth(50);
    // Added as a normal widget, not a permanent one, so a temporary message covers it. search()
    // depends on this: its notice stays readable while load texts go on changing the panel
    // underneath.
    statusBar()->addWidget(m_statusPanel, 1);
    statusBar()->setSizeGripEnabled(true);

    // Set only now because mirrorPages() uses m_pageTabs and m_statusPanel without null tests.
    // Whatever changed in m_pages during the building is picked up by the direct call that
    // follows.
    m_pages.setChangeHandler([this] { mirrorPages(); });
    mirrorPages();
    installBrowserExtras(m_pages, m_dialogs, *this, [this](const QString& text) { showStatusText(text); });
    installBrowserShortcuts(*this, m_dialogs);
    installEngineEditing(*this, m_dialogs);
}

// The browsers are child widgets and outlive the page set and the window's members; nothing they report
// while they are taken down may reach either.
MainWindow::~MainWindow() {
    // This handler captures the window and writes to its widgets, so it is dropped before the
    // browsers' own handlers are cleared one by one.
    m_pages.setChangeHandler({});
    for (int page = 0; page < PageSet::PageCount; ++page)
        if (BrowserControl* browser = m_pages.browser(page)) {
            browser->setStatusTextHandler({});
            browser->setNewWindowHandler({});
            browser->setLoadingHandler({});
            browser->setTitleHandler({});
        }
}

// Commands started by signals pass through here because some of them throw, such as search() and
// runStartupSequence(), and Qt does not support an exception leaving a slot. A new command should
// be connected the same way.
void MainWindow::guarded(const std::function<void()>& command) {
    runGuarded(m_dialogs, command);
}

// Callers get a table whether or not m_windows supplies one. Ask again for each command and do not
// keep the reference: the constructor leaves m_windows unfilled, so an early reference would still
// point at m_ownSlots after another table is supplied.
PageSlotTable& MainWindow::pageSlots() {
    return m_windows.pageSlots ? *m_windows.pageSlots : *m_ownSlots;
}

// The bar takes ownership of the button through addWidget. An empty glyphName leaves the button
// without an icon, for text-only buttons. The name is set on the button and not on an action, so
// action() does not find it; findChild<QToolButton*> does.
QToolButton* MainWindow::addButton(QToolBar* bar, const QString& name, const QString& glyphName,
                                   const QString& hint, void (MainWindow::*handler)()) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    if (!glyphName.isEmpty())
        button->setIcon(glyph(glyphName));
    button->setToolTip(hint);
    connect(button, &QToolButton::clicked, this,
            [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    bar->addWidget(button);
    return button;
}

// The name is the key that action() searches for. enterSearchMode() and enterNavigatorMode() find
// "N1" and "N3" this way, so renaming an item here without changing them there compiles but leaves
// them with a null pointer.
QAction* MainWindow::addMenuItem(QMenu* menu, const QString& name, const QString& caption,
                                 void (MainWindow::*handler)()) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    connect(item, &QAction::triggered, this,
            [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    return item;
}

// The number is the one in the bar's object name, not its row: 3 is the top row, then 2, 4 and 1.
// Other numbers give null.
QToolBar* MainWindow::toolBar(int number) const {
    switch (number) {
    case 1:
        return m_toolBar1;
    case 2:
        return m_toolBar2;
    case 3:
        return m_toolBar3;
    case 4:
        return m_toolBar4;
    default:
        return nullptr;
    }
}

// Searches the whole tree of children, so items inside menus are found too. It gives null for an
// unknown name, and the mode methods use the result untested.
QAction* MainWindow::action(const QString& name) const {
    return findChild<QAction*>(name);
}

void MainWindow::buildPageCommandBar() {
    m_toolBar3 = addToolBar(QStringLiteral("ToolBar3"));
    m_toolBar3->setObjectName(QStringLiteral("ToolBar3"));
    m_toolBar3->setMovable(false);
    m_toolBar3->setIconSize(QSize(16, 16));
    addButton(m_toolBar3, QStringLiteral("SpeedButton5"), QStringLiteral("search"),
              QStringLiteral("开始搜索"), &MainWindow::search);
    m_toolBar3->addSeparator();
    addButton(m_toolBar3, QStringLiteral("SpeedButton3"), QStringLiteral("back"), QStringLiteral("向前"),
              &MainWindow::goBack);
    addButton(m_toolBar3, QStringLiteral("SpeedButton4"), QStringLiteral("forward"), QStringLiteral("向后"),
              &MainWindow::goForward);
    m_toolBar3->addSeparator();
    addButton(m_toolBar3, QStringLiteral("SpeedButton6"), QStringLiteral("stop"), QStringLiteral("停止"),
              &MainWindow::stopPage);
    addButton(m_toolBar3, QStringLiteral("SpeedButton8"), QStringLiteral("refresh"), QStringLiteral("刷新"),
              &MainWindow::reloadPage);
    m_toolBar3->addSeparator();
    addButton(m_toolBar3, QStringLiteral("SpeedButton7"), QStringLiteral("save"),
              QStringLiteral("保存当前页"), &MainWindow::savePage);
    addButton(m_toolBar3, QStringLiteral("SpeedButton9"), QStringLiteral("print"),
              QStringLiteral("打印当前页"), &MainWindow::printPage);
    addButton(m_toolBar3, QStringLiteral("SpeedButton10"), QStringLiteral("saveall"),
              QStringLiteral("保存所有"), &MainWindow::saveAllPages);
    m_toolBar3->addSeparator();
    m_toolBar3->addSeparator();
    addButton(m_toolBar3, QStringLiteral("SpeedButton11"), QStringLiteral("mail"),
              QStringLiteral("写信给作者"), &MainWindow::writeToAuthor);
    addButton(m_toolBar3, QStringLiteral("SpeedButton13"), QStringLiteral("home"),
              QStringLiteral("访问作者主页"), &MainWindow::visitHomePage);
    addButton(m_toolBar3, QStringLiteral("SpeedButton12"), QStringLiteral("help"), QStringLiteral("帮助"),
              &MainWindow::showHelp);
    // Separators in a row serve as a wide gap between the icon buttons and the two close buttons.
    for (int i = 0; i < 7; ++i)
        m_toolBar3->addSeparator();
    struct TextButton {
        const char16_t* name;
        const char16_t* caption;
        const char16_t* hint;
        int width;
        void (MainWindow::*handler)();
    };
    const TextButton closeButtons[] = {
        {u"SpeedButton17", u"关闭所有", u"关闭所有正在浏览的页面", 82, &MainWindow::closeAllPages},
        {u"SpeedButton16", u"关闭当前", u"关闭正在浏览的当前页面", 92, &MainWindow::closeCurrentPage},
    };
    for (const TextButton& b : closeButtons) {
        // The empty glyph name makes addButton() skip the icon; the text-only style set below then
        // shows the caption alone.
        QToolButton* button = addButton(m_toolBar3, QString::fromUtf16(b.name), QString(),
                                        QString::fromUtf16(b.hint), b.handler);
        button->setText(QString::fromUtf16(b.caption));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFixedWidth(b.width);
        useBlueSongFont(button, 13, true);
    }
}

void MainWindow::buildCategoryBar() {
    m_toolBar2 = addToolBar(QStringLiteral("ToolBar2"));
    m_toolBar2->setObjectName(QStringLiteral("ToolBar2"));
    m_toolBar2->setMovable(false);
    // The tabs are made before any engine name is loaded. runStartupSequence() fills m_catalogue
    // and then has them show their lists.
    m_categoryTabs = new CategoryTabs(m_catalogue);
    m_categoryTabs->setObjectName(QStringLiteral("PageControl1"));
    m_categoryTabs->setMinimumHeight(86);
    m_categoryTabs->setMaximumHeight(110);
    useBlueSongFont(m_categoryTabs);
    m_toolBar2->addWidget(m_categoryTabs);
    connect(m_categoryTabs, &CategoryTabs::categorySelectedByUser, this,
            [this] { guarded([this] { categoryChanged(); }); });
}

void MainWindow::buildAddressBar() {
    m_toolBar4 = addToolBar(QStringLiteral("ToolBar4"));
    m_toolBar4->setObjectName(QStringLiteral("ToolBar4"));
    m_toolBar4->setMovable(false);
    m_toolBar4->setIconSize(QSize(16, 16));
    m_toolBar4->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* label = new QLabel(QStringLiteral("地址:"));
    label->setObjectName(QStringLiteral("Label1"));
    useBlueSongFont(label);
    m_toolBar4->addWidget(label);
    m_toolBar4->addSeparator();
    m_edit2 = new QLineEdit;
    m_edit2->setObjectName(QStringLiteral("Edit2"));
    m_edit2->setFixedWidth(326);
    m_edit2->setFont(songFont(15));
    m_toolBar4->addWidget(m_edit2);
    // Enter does the same as SpeedButton15 and opens a new page; only SpeedButton14 loads the
    // address into the current one.
    connect(m_edit2, &QLineEdit::returnPressed, this,
            [this] { guarded([this] { openAddressInNewPage(); }); });
    m_toolBar4->addSeparator();
    QToolButton* current =
        addButton(m_toolBar4, QStringLiteral("SpeedButton14"), QStringLiteral("currentpage"),
                  QStringLiteral("把此地址在当前页面中打开"), &MainWindow::openAddressInCurrentPage);
    current->setText(QStringLiteral("当前页"));
    m_toolBar4->addSeparator();
    QToolButton* fresh =
        addButton(m_toolBar4, QStringLiteral("SpeedButton15"), QStringLiteral("newpage"),
                  QStringLiteral("把此地址在新页面中打开"), &MainWindow::openAddressInNewPage);
    fresh->setText(QStringLiteral("新页"));
    for (QToolButton* button : {current, fresh}) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setMinimumWidth(76);
        useBlueSongFont(button, 13, true);
    }
    // Hidden because the window is built in search mode, which matches the check mark buildMenus()
    // puts on "N1".
    m_toolBar4->hide();
}

void MainWindow::buildKeywordBar() {
    m_toolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    m_toolBar1->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar1->setMovable(false);
    m_toolBar1->setIconSize(QSize(16, 16));
    auto* label = new QLabel(QStringLiteral("查询关键词:"));
    useBlueSongFont(label, 14);
    m_toolBar1->addWidget(label);
    m_edit1 = new QLineEdit;
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setFixedWidth(292);
    m_edit1->setFont(songFont(15));
    m_toolBar1->addWidget(m_edit1);
    connect(m_edit1, &QLineEdit::returnPressed, this, [this] { guarded([this] { search(); }); });
    m_toolBar1->addSeparator();
    // From here to the end of the function the plain name search means this button and hides the
    // method. The Enter connection above calls the method and so has to stay before this line.
    QToolButton* search = addButton(m_toolBar1, QStringLiteral("SpeedButton1"), QStringLiteral("search"),
                                    QStringLiteral("开始搜索"), &MainWindow::search);
    search->setText(QStringLiteral("搜索(&S)"));
    m_toolBar1->addSeparator();
    QToolButton* stop = addButton(m_toolBar1, QStringLiteral("SpeedButton2"), QStringLiteral("stop"),
                                  QStringLiteral("停止所有搜索"), &MainWindow::stopAll);
    stop->setText(QStringLiteral("停止(&T)"));
    for (QToolButton* button : {search, stop}) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setMinimumWidth(76);
        useBlueSongFont(button, 13, true);
    }
}

// Creates one browser for each page. The factory returns two views of it: the widget goes into a
// tab, the control into m_pages. Tabs are added in page order, so a tab's index equals its page
// number, which the setTabIcon call after the loop relies on.
void MainWindow::buildPageTabs(const BrowserFactory& browsers) {
    m_pageTabs = new PageTabs(m_pages);
    m_pageTabs->setObjectName(QStringLiteral("PageControl2"));
    useBlueSongFont(m_pageTabs->tabBar(), 13, true);
    for (int page = 0; page < PageSet::PageCount; ++page) {
        const BrowserPane pane = browsers(m_pageTabs);
        // The home page has a name of its own; the others carry their number, so page 3 is "WB3".
        pane.widget->setObjectName(page == PageSet::HomePage ? QStringLiteral("WebBrowser1")
                                                             : QStringLiteral("WB%1").arg(page));
        m_pages.setBrowser(page, pane.control);
        pane.control->setStatusTextHandler([this](const QString& text) { showStatusText(text); });
        // The page number is copied into the handler so that openLinkInNewPage() knows which page
        // asked. The inner lambda captures by reference, which holds only as long as guarded()
        // runs the command before it returns.
        pane.control->setNewWindowHandler(
            [this, page](const QString& address) { guarded([&] { openLinkInNewPage(page, address); }); });
        m_pageTabs->addTab(pane.widget, fromGb(m_pages.caption(page)));
    }
    m_pageTabs->setTabIcon(PageSet::HomePage, tobrinIcon());
    connect(m_pageTabs, &PageTabs::pageSelectedByUser, this, [this](int page) {
        guarded([this, page] {
            // This has to come first, because pageChanged() takes the caption from
            // m_pages.current().
            m_pages.makeCurrent(page);
            pageChanged();
        });
    });

    auto* popup = new QMenu(m_pageTabs);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    addMenuItem(popup, QStringLiteral("C1"), QStringLiteral("关闭(&C)"), &MainWindow::closeCurrentPage);
    addMenuItem(popup, QStringLiteral("N6"), QStringLiteral("关闭所有"), &MainWindow::closeAllPages);
    // The tab bar needs a policy of its own to get its menu, as the window suppresses context
    // menus. The signal gives the point in the tab bar's coordinates, hence mapToGlobal. The point
    // only places the menu: closing acts on the current page of m_pages.
    m_pageTabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pageTabs->tabBar(), &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(m_pageTabs->tabBar()->mapToGlobal(at)); });
    setCentralWidget(m_pageTabs);
}

void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("F1"));
    addMenuItem(file, QStringLiteral("P1"), QStringLiteral("打印(&P)"), &MainWindow::printPage);
    addMenuItem(file, QStringLiteral("R1"), QStringLiteral("打印所有(&R)"), &MainWindow::printAllPages);
    file->addSeparator();
    addMenuItem(file, QStringLiteral("S1"), QStringLiteral("保存为(&S)"), &MainWindow::savePage);
    addMenuItem(file, QStringLiteral("A3"), QStringLiteral("保存所有(&A)"), &MainWindow::saveAllPages);
    file->addSeparator();
    addMenuItem(file, QStringLiteral("E1"), QStringLiteral("退出(&E)"), &MainWindow::exitProgram);

    QMenu* process = menuBar()->addMenu(QStringLiteral("处理(&D)"));
    addMenuItem(process, QStringLiteral("D1"), QStringLiteral("开始搜索(&S)"), &MainWindow::search);

    QMenu* mode = menuBar()->addMenu(QStringLiteral("状态(&Z)"));
    mode->setObjectName(QStringLiteral("Z1"));
    QAction* n1 =
        addMenuItem(mode, QStringLiteral("N1"), QStringLiteral("Zentavo(&S)"), &MainWindow::enterSearchMode);
    QAction* n3 = addMenuItem(mode, QStringLiteral("N3"), QStringLiteral("Quelmar导航"),
                              &MainWindow::enterNavigatorMode);
    // Two independent check items: each handler sets its own mark and clears the other one.
    for (QAction* item : {n1, n3})
        item->setCheckable(true);
    // Setting the mark in code does not emit triggered, so enterSearchMode() does not run here;
    // the bars are already in that state.
    n1->setChecked(true);

    QMenu* settings = menuBar()->addMenu(QStringLiteral("设置"));
    settings->setObjectName(QStringLiteral("N7"));
    addMenuItem(settings, QStringLiteral("Q1"), QStringLiteral("启动设置(&Q)"),
                &MainWindow::showStartSettings);

    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&A)"));
    help->setObjectName(QStringLiteral("A1"));
    addMenuItem(help, QStringLiteral("A2"), QStringLiteral("关于(&A)"), &MainWindow::showAbout);
    addMenuItem(help, QStringLiteral("L1"), QStringLiteral("写信给作者(&L)"), &MainWindow::writeToAuthor);
    addMenuItem(help, QStringLiteral("M1"), QStringLiteral("访问作者主页(&M)"), &MainWindow::visitHomePage);
    help->addSeparator();
    addMenuItem(help, QStringLiteral("H1"), QStringLiteral("帮助(&H)"), &MainWindow::showHelp);
}

// Runs on changes in m_pages, so it should only read from it: a change made here could call it
// again. Text written straight to the title or the panel elsewhere is replaced at the next call.
void MainWindow::mirrorPages() {
    m_pageTabs->sync();
    if (windowTitle() != m_pages.windowCaption())
        setWindowTitle(m_pages.windowCaption());
    m_statusPanel->setText(m_pages.statusText());
}

// A window gets a show event each time it is shown again after being hidden, so m_shownOnce keeps
// the start-up sequence to a single run.
void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The start-up sequence runs once the window is on screen, so its boxes and first loads find it there.
    QTimer::singleShot(0, this, [this] { guarded([this] { runStartupSequence(); }); });
}

void MainWindow::runStartupSequence() {
    const StartMode mode = readStartMode();
    // If loading fails, the lists are still shown with what the catalogue holds, and the rethrow
    // ends the sequence. No engines are assigned, the start page is not opened, and the window
    // stays in the search mode it was built in.
    try {
        m_catalogue.loadEngineNames();
    } catch (...) {
        m_categoryTabs->showEngineLists();
        throw;
    }
    m_categoryTabs->showEngineLists();
    // Called directly because the tabs' signal reports only choices by the user, and the category
    // active at the start needs its engines too.
    categoryChanged();
    m_pages.browser(PageSet::HomePage)->navigate(StartPageAddress);
    enterStartMode(mode);
}

// Search needs no step, since the window is built in that mode. An unset openAllSites leaves the
// navigator mode without opened sites.
void MainWindow::enterStartMode(StartMode mode) {
    switch (mode) {
    case StartMode::Search:
        break;
    case StartMode::Navigator:
        enterNavigatorMode();
        closeAllPages();
        break;
    case StartMode::NavigatorWithSites:
        // The sites have to be opened after the mode change: enterNavigatorMode() stops and hides
        // the numbered pages and frees the slots, which would undo the opening.
        enterNavigatorMode();
        if (m_windows.openAllSites)
            m_windows.openAllSites();
        break;
    }
}

void MainWindow::categoryChanged() {
    m_dispatch.assignEngines(m_categoryTabs->activeCategory());
}

void MainWindow::search() {
    // A keyword that did not fit an engine's encoding is told in a message of its own for a while: the
    // pages' load texts would overwrite it in the status line at once.
    constexpr int MisfitNoticeMs = 10000;
    // Removes a notice left by the previous search, which could otherwise stay up to ten seconds
    // and seem to belong to this one.
    statusBar()->clearMessage();
    // The report can carry a notice and an error together. The notice is shown first because the
    // throw below leaves the method, and by then the dispatcher has already returned from the
    // search.
    const SearchReport report = m_dispatch.search(m_categoryTabs->activeCategory(), m_edit1->text());
    if (!report.misfitNotice.isEmpty())
        statusBar()->showMessage(report.misfitNotice, MisfitNoticeMs);
    if (!report.catalogueError.isEmpty())
        throw Failure(report.catalogueError);
}

void MainWindow::stopAll() {
    m_dispatch.stopAll();
}

// Only the page set gets the new caption; the window's title follows through mirrorPages().
void MainWindow::pageChanged() {
    m_pages.setWindowCaptionFor(m_pages.caption(m_pages.current()));
}

// Goes through m_pages and not straight to the panel, so that the text survives the next
// mirrorPages(), which sets the panel from statusText().
void MainWindow::showStatusText(const QString& text) {
    m_pages.setStatusText(text);
}

// The leading :: in the body picks the free function. Without it the name would find this method,
// which takes no arguments, and the call would not compile. closeAllPages() does the same.
void MainWindow::closeCurrentPage() {
    ::closeCurrentPage(m_pages, pageSlots());
}

void MainWindow::closeAllPages() {
    ::closeAllPages(m_pages, pageSlots());
}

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

// The AddressCommands object is made for each command, so it works with the slot table that
// pageSlots() gives at that moment.
void MainWindow::openAddressInCurrentPage() {
    AddressCommands(m_pages, pageSlots(), m_dialogs).openInCurrentPage(m_edit2->text());
}

void MainWindow::openAddressInNewPage() {
    AddressCommands(m_pages, pageSlots(), m_dialogs).openInNewPage(m_edit2->text());
}

void MainWindow::openLinkInNewPage(int requestingPage, const QString& address) {
    openNewWindowLink(m_pages, pageSlots(), requestingPage, address);
}

// Unlike the way into navigator mode, this leaves the pages and their slots alone and only swaps
// the bars and hides the navigator, if there is one.
void MainWindow::enterSearchMode() {
    action(QStringLiteral("N3"))->setChecked(false);
    m_toolBar2->show();
    m_toolBar4->hide();
    m_toolBar1->show();
    if (m_windows.navigator)
        m_windows.navigator->hide();
    // Needed even when the mode does not change: a click on a checked item makes Qt clear its mark
    // before this handler runs, so choosing "N1" twice would leave neither item checked.
    action(QStringLiteral("N1"))->setChecked(true);
}

// Entering this mode also ends what the numbered pages were doing, and it does so again if the
// mode is chosen while already active. Code that opens pages for the navigator must therefore run
// after this method, not before it.
void MainWindow::enterNavigatorMode() {
    action(QStringLiteral("N1"))->setChecked(false);
    m_toolBar2->hide();
    m_toolBar1->hide();
    m_toolBar4->show();
    if (m_windows.navigator) {
        m_windows.navigator->show();
        // Shown active, so that it rolls up as soon as the user turns to another window.
        m_windows.navigator->raise();
        m_windows.navigator->activateWindow();
    }
    action(QStringLiteral("N3"))->setChecked(true);
    // Numbered pages start at 1 and NumberedPages itself is included. Each is stopped before it is
    // hidden, so it does not go on loading out of view.
    for (int k = 1; k <= PageSet::NumberedPages; ++k) {
        m_pages.browser(k)->stop();
        m_pages.hide(k);
    }
    // The pages are all hidden by now, so their slots are given back together; otherwise the table
    // would still count them as taken.
    pageSlots().freeAll();
}

// The window itself comes from a hook in m_windows. While the hook is unset the command does
// nothing; showAbout() works the same way.
void MainWindow::showStartSettings() {
    if (m_windows.showStartSettings)
        m_windows.showStartSettings();
}

void MainWindow::showAbout() {
    if (m_windows.showAbout)
        m_windows.showAbout();
}

void MainWindow::writeToAuthor() {
    // open() returning false is taken to mean that no mail program answered; the address is then
    // shown so the user can still write by other means.
    if (!m_shell.open(QUrl(QStringLiteral("mailto:") + AuthorMailAddress)))
        m_dialogs.information(QStringLiteral("找不到邮件程序，请写信到 ") + AuthorMailAddress);
}

void MainWindow::visitHomePage() {
    openOnDesktopOrInNewPage(QUrl(AuthorHomePage));
}

// The file is looked up in the process's working directory, not next to the program, so changing
// that directory while the program runs changes which help page opens.
void MainWindow::showHelp() {
    // "index.htm" in the current directory; at the root that is "/index.htm", never "//index.htm", which
    // would name a host.
    openOnDesktopOrInNewPage(QUrl::fromLocalFile(QDir::current().filePath(QStringLiteral("index.htm"))));
}

// A desktop without a web browser or help viewer leaves the page to the program's own pages.
void MainWindow::openOnDesktopOrInNewPage(const QUrl& target) {
    // The fallback passes the target as text, the same way as an address typed into Edit2, so it
    // takes a new page and leaves the current one as it is.
    if (!m_shell.open(target))
        AddressCommands(m_pages, pageSlots(), m_dialogs).openInNewPage(target.toString());
}

void MainWindow::exitProgram() {
    // Asks the event loop to end and then returns, so the process does not stop at this line and
    // destructors still run after exec().
    QApplication::quit();
}
