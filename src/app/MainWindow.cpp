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
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

namespace {

QIcon glyph(const QString& name) {
    return QIcon(QStringLiteral(":/icons/glyphs/%1.png").arg(name));
}

} // namespace

TForm1::TForm1(Dialogs& dialogs, Shell& shell, const BrowserFactory& browsers, QWidget* parent)
    : QMainWindow(parent), m_dialogs(dialogs), m_shell(shell), m_ownSlots(std::make_unique<PageSlotTable>()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(m_pages.windowCaption());
    setWindowIcon(tobrinIcon());
    setGeometry(107, 80, 674, 466);
    // Only the mode commands show and hide the bars: no right-click menu of Qt's own over them.
    setContextMenuPolicy(Qt::PreventContextMenu);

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
    statusBar()->addWidget(m_statusPanel, 1);
    statusBar()->setSizeGripEnabled(true);

    m_pages.setChangeHandler([this] { mirrorPages(); });
    mirrorPages();
    installBrowserExtras(m_pages, m_dialogs, *this,
                         [this](const QString& text) { WebBrowser1StatusTextChange(text); });
    installBrowserShortcuts(*this, m_dialogs);
    installEngineEditing(*this, m_dialogs);
}

// The browsers are child widgets and outlive the page set and the window's members; nothing they report
// while they are taken down may reach either.
TForm1::~TForm1() {
    m_pages.setChangeHandler({});
    for (int page = 0; page < PageSet::PageCount; ++page)
        if (BrowserControl* browser = m_pages.browser(page)) {
            browser->setStatusTextHandler({});
            browser->setNewWindowHandler({});
            browser->setLoadingHandler({});
            browser->setTitleHandler({});
        }
}

void TForm1::guarded(const std::function<void()>& command) {
    runGuarded(m_dialogs, command);
}

PageSlotTable& TForm1::pageSlots() {
    return m_windows.pageSlots ? *m_windows.pageSlots : *m_ownSlots;
}

QToolButton* TForm1::addButton(QToolBar* bar, const QString& name, const QString& glyphName,
                               const QString& hint, void (TForm1::*handler)()) {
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

QAction* TForm1::addMenuItem(QMenu* menu, const QString& name, const QString& caption,
                             void (TForm1::*handler)()) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    connect(item, &QAction::triggered, this,
            [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    return item;
}

QToolBar* TForm1::toolBar(int number) const {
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

QAction* TForm1::action(const QString& name) const {
    return findChild<QAction*>(name);
}

void TForm1::buildPageCommandBar() {
    m_toolBar3 = addToolBar(QStringLiteral("ToolBar3"));
    m_toolBar3->setObjectName(QStringLiteral("ToolBar3"));
    m_toolBar3->setMovable(false);
    m_toolBar3->setIconSize(QSize(16, 16));
    addButton(m_toolBar3, QStringLiteral("SpeedButton5"), QStringLiteral("search"),
              QStringLiteral("开始搜索"), &TForm1::SpeedButton5Click);
    m_toolBar3->addSeparator();
    addButton(m_toolBar3, QStringLiteral("SpeedButton3"), QStringLiteral("back"), QStringLiteral("向前"),
              &TForm1::SpeedButton3Click);
    addButton(m_toolBar3, QStringLiteral("SpeedButton4"), QStringLiteral("forward"), QStringLiteral("向后"),
              &TForm1::SpeedButton4Click);
    m_toolBar3->addSeparator();
    addButton(m_toolBar3, QStringLiteral("SpeedButton6"), QStringLiteral("stop"), QStringLiteral("停止"),
              &TForm1::SpeedButton6Click);
    addButton(m_toolBar3, QStringLiteral("SpeedButton8"), QStringLiteral("refresh"), QStringLiteral("刷新"),
              &TForm1::SpeedButton8Click);
    m_toolBar3->addSeparator();
    addButton(m_toolBar3, QStringLiteral("SpeedButton7"), QStringLiteral("save"),
              QStringLiteral("保存当前页"), &TForm1::SpeedButton7Click);
    addButton(m_toolBar3, QStringLiteral("SpeedButton9"), QStringLiteral("print"),
              QStringLiteral("打印当前页"), &TForm1::SpeedButton9Click);
    addButton(m_toolBar3, QStringLiteral("SpeedButton10"), QStringLiteral("saveall"),
              QStringLiteral("保存所有"), &TForm1::SpeedButton10Click);
    m_toolBar3->addSeparator();
    m_toolBar3->addSeparator();
    addButton(m_toolBar3, QStringLiteral("SpeedButton11"), QStringLiteral("mail"),
              QStringLiteral("写信给作者"), &TForm1::SpeedButton11Click);
    addButton(m_toolBar3, QStringLiteral("SpeedButton13"), QStringLiteral("home"),
              QStringLiteral("访问作者主页"), &TForm1::SpeedButton13Click);
    addButton(m_toolBar3, QStringLiteral("SpeedButton12"), QStringLiteral("help"), QStringLiteral("帮助"),
              &TForm1::SpeedButton12Click);
    for (int i = 0; i < 7; ++i)
        m_toolBar3->addSeparator();
    struct TextButton {
        const char16_t* name;
        const char16_t* caption;
        const char16_t* hint;
        int width;
        void (TForm1::*handler)();
    };
    const TextButton closeButtons[] = {
        {u"SpeedButton17", u"关闭所有", u"关闭所有正在浏览的页面", 82, &TForm1::SpeedButton17Click},
        {u"SpeedButton16", u"关闭当前", u"关闭正在浏览的当前页面", 92, &TForm1::SpeedButton16Click},
    };
    for (const TextButton& b : closeButtons) {
        QToolButton* button = addButton(m_toolBar3, QString::fromUtf16(b.name), QString(),
                                        QString::fromUtf16(b.hint), b.handler);
        button->setText(QString::fromUtf16(b.caption));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFixedWidth(b.width);
        useBlueSongFont(button, 13, true);
    }
}

void TForm1::buildCategoryBar() {
    m_toolBar2 = addToolBar(QStringLiteral("ToolBar2"));
    m_toolBar2->setObjectName(QStringLiteral("ToolBar2"));
    m_toolBar2->setMovable(false);
    m_categoryTabs = new CategoryTabs(m_catalogue);
    m_categoryTabs->setObjectName(QStringLiteral("PageControl1"));
    m_categoryTabs->setMinimumHeight(86);
    m_categoryTabs->setMaximumHeight(110);
    useBlueSongFont(m_categoryTabs);
    m_toolBar2->addWidget(m_categoryTabs);
    connect(m_categoryTabs, &CategoryTabs::categorySelectedByUser, this,
            [this] { guarded([this] { PageControl1Change(); }); });
}

void TForm1::buildAddressBar() {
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
    connect(m_edit2, &QLineEdit::returnPressed, this, [this] { guarded([this] { SpeedButton15Click(); }); });
    m_toolBar4->addSeparator();
    QToolButton* current =
        addButton(m_toolBar4, QStringLiteral("SpeedButton14"), QStringLiteral("currentpage"),
                  QStringLiteral("把此地址在当前页面中打开"), &TForm1::SpeedButton14Click);
    current->setText(QStringLiteral("当前页"));
    m_toolBar4->addSeparator();
    QToolButton* fresh = addButton(m_toolBar4, QStringLiteral("SpeedButton15"), QStringLiteral("newpage"),
                                   QStringLiteral("把此地址在新页面中打开"), &TForm1::SpeedButton15Click);
    fresh->setText(QStringLiteral("新页"));
    for (QToolButton* button : {current, fresh}) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setMinimumWidth(76);
        useBlueSongFont(button, 13, true);
    }
    m_toolBar4->hide();
}

void TForm1::buildKeywordBar() {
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
    connect(m_edit1, &QLineEdit::returnPressed, this, [this] { guarded([this] { SpeedButton1Click(); }); });
    m_toolBar1->addSeparator();
    QToolButton* search = addButton(m_toolBar1, QStringLiteral("SpeedButton1"), QStringLiteral("search"),
                                    QStringLiteral("开始搜索"), &TForm1::SpeedButton1Click);
    search->setText(QStringLiteral("搜索(&S)"));
    m_toolBar1->addSeparator();
    QToolButton* stop = addButton(m_toolBar1, QStringLiteral("SpeedButton2"), QStringLiteral("stop"),
                                  QStringLiteral("停止所有搜索"), &TForm1::SpeedButton2Click);
    stop->setText(QStringLiteral("停止(&T)"));
    for (QToolButton* button : {search, stop}) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setMinimumWidth(76);
        useBlueSongFont(button, 13, true);
    }
}

void TForm1::buildPageTabs(const BrowserFactory& browsers) {
    m_pageTabs = new PageTabs(m_pages);
    m_pageTabs->setObjectName(QStringLiteral("PageControl2"));
    useBlueSongFont(m_pageTabs->tabBar(), 13, true);
    for (int page = 0; page < PageSet::PageCount; ++page) {
        const BrowserPane pane = browsers(m_pageTabs);
        pane.widget->setObjectName(page == PageSet::HomePage ? QStringLiteral("WebBrowser1")
                                                             : QStringLiteral("WB%1").arg(page));
        m_pages.setBrowser(page, pane.control);
        pane.control->setStatusTextHandler(
            [this](const QString& text) { WebBrowser1StatusTextChange(text); });
        pane.control->setNewWindowHandler(
            [this, page](const QString& address) { guarded([&] { openLinkInNewPage(page, address); }); });
        m_pageTabs->addTab(pane.widget, fromGb(m_pages.caption(page)));
    }
    m_pageTabs->setTabIcon(PageSet::HomePage, tobrinIcon());
    connect(m_pageTabs, &PageTabs::pageSelectedByUser, this, [this](int page) {
        guarded([this, page] {
            m_pages.makeCurrent(page);
            PageControl2Change();
        });
    });

    auto* popup = new QMenu(m_pageTabs);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    addMenuItem(popup, QStringLiteral("C1"), QStringLiteral("关闭(&C)"), &TForm1::SpeedButton16Click);
    addMenuItem(popup, QStringLiteral("N6"), QStringLiteral("关闭所有"), &TForm1::SpeedButton17Click);
    m_pageTabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pageTabs->tabBar(), &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(m_pageTabs->tabBar()->mapToGlobal(at)); });
    setCentralWidget(m_pageTabs);
}

void TForm1::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("F1"));
    addMenuItem(file, QStringLiteral("P1"), QStringLiteral("打印(&P)"), &TForm1::P1Click);
    addMenuItem(file, QStringLiteral("R1"), QStringLiteral("打印所有(&R)"), &TForm1::R1Click);
    file->addSeparator();
    addMenuItem(file, QStringLiteral("S1"), QStringLiteral("保存为(&S)"), &TForm1::S1Click);
    addMenuItem(file, QStringLiteral("A3"), QStringLiteral("保存所有(&A)"), &TForm1::A3Click);
    file->addSeparator();
    addMenuItem(file, QStringLiteral("E1"), QStringLiteral("退出(&E)"), &TForm1::E1Click);

    QMenu* process = menuBar()->addMenu(QStringLiteral("处理(&D)"));
    addMenuItem(process, QStringLiteral("D1"), QStringLiteral("开始搜索(&S)"), &TForm1::D1Click);

    QMenu* mode = menuBar()->addMenu(QStringLiteral("状态(&Z)"));
    mode->setObjectName(QStringLiteral("Z1"));
    QAction* n1 = addMenuItem(mode, QStringLiteral("N1"), QStringLiteral("Zentavo(&S)"), &TForm1::N1Click);
    QAction* n3 = addMenuItem(mode, QStringLiteral("N3"), QStringLiteral("Quelmar导航"), &TForm1::N3Click);
    // Two independent check items: each handler sets its own mark and clears the other one.
    for (QAction* item : {n1, n3})
        item->setCheckable(true);
    n1->setChecked(true);

    QMenu* settings = menuBar()->addMenu(QStringLiteral("设置"));
    settings->setObjectName(QStringLiteral("N7"));
    addMenuItem(settings, QStringLiteral("Q1"), QStringLiteral("启动设置(&Q)"), &TForm1::Q1Click);

    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&A)"));
    help->setObjectName(QStringLiteral("A1"));
    addMenuItem(help, QStringLiteral("A2"), QStringLiteral("关于(&A)"), &TForm1::A2Click);
    addMenuItem(help, QStringLiteral("L1"), QStringLiteral("写信给作者(&L)"), &TForm1::L1Click);
    addMenuItem(help, QStringLiteral("M1"), QStringLiteral("访问作者主页(&M)"), &TForm1::M1Click);
    help->addSeparator();
    addMenuItem(help, QStringLiteral("H1"), QStringLiteral("帮助(&H)"), &TForm1::H1Click);
}

void TForm1::mirrorPages() {
    m_pageTabs->sync();
    if (windowTitle() != m_pages.windowCaption())
        setWindowTitle(m_pages.windowCaption());
    m_statusPanel->setText(m_pages.statusText());
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The start-up sequence runs once the window is on screen, so its boxes and first loads find it there.
    QTimer::singleShot(0, this, [this] { guarded([this] { FormShow(); }); });
}

void TForm1::FormShow() {
    const StartMode mode = readStartMode();
    try {
        m_catalogue.loadEngineNames();
    } catch (...) {
        m_categoryTabs->showEngineLists();
        throw;
    }
    m_categoryTabs->showEngineLists();
    PageControl1Change();
    m_pages.browser(PageSet::HomePage)->navigate(StartPageAddress);
    enterStartMode(mode);
}

void TForm1::enterStartMode(StartMode mode) {
    switch (mode) {
    case StartMode::Search:
        break;
    case StartMode::Navigator:
        N3Click();
        SpeedButton17Click();
        break;
    case StartMode::NavigatorWithSites:
        N3Click();
        if (m_windows.openAllSites)
            m_windows.openAllSites();
        break;
    }
}

void TForm1::PageControl1Change() {
    m_dispatch.assignEngines(m_categoryTabs->activeCategory());
}

void TForm1::SpeedButton1Click() {
    // A keyword that did not fit an engine's encoding is told in a message of its own for a while: the
    // pages' load texts would overwrite it in the status line at once.
    constexpr int MisfitNoticeMs = 10000;
    statusBar()->clearMessage();
    const SearchReport report = m_dispatch.search(m_categoryTabs->activeCategory(), m_edit1->text());
    if (!report.misfitNotice.isEmpty())
        statusBar()->showMessage(report.misfitNotice, MisfitNoticeMs);
    if (!report.catalogueError.isEmpty())
        throw Failure(report.catalogueError);
}

void TForm1::SpeedButton2Click() {
    m_dispatch.stopAll();
}

void TForm1::PageControl2Change() {
    m_pages.setWindowCaptionFor(m_pages.caption(m_pages.current()));
}

void TForm1::WebBrowser1StatusTextChange(const QString& text) {
    m_pages.setStatusText(text);
}

void TForm1::SpeedButton16Click() {
    closeCurrentPage(m_pages, pageSlots());
}

void TForm1::SpeedButton17Click() {
    closeAllPages(m_pages, pageSlots());
}

void TForm1::SpeedButton3Click() {
    m_pageCommands.back();
}

void TForm1::SpeedButton4Click() {
    m_pageCommands.forward();
}

void TForm1::SpeedButton6Click() {
    m_pageCommands.stop();
}

void TForm1::SpeedButton8Click() {
    m_pageCommands.refresh();
}

void TForm1::SpeedButton7Click() {
    m_pageCommands.save();
}

void TForm1::SpeedButton9Click() {
    m_pageCommands.print();
}

void TForm1::SpeedButton10Click() {
    m_pageCommands.saveAll();
}

void TForm1::R1Click() {
    m_pageCommands.printAll();
}

void TForm1::SpeedButton14Click() {
    AddressCommands(m_pages, pageSlots(), m_dialogs).openInCurrentPage(m_edit2->text());
}

void TForm1::SpeedButton15Click() {
    AddressCommands(m_pages, pageSlots(), m_dialogs).openInNewPage(m_edit2->text());
}

void TForm1::openLinkInNewPage(int requestingPage, const QString& address) {
    openNewWindowLink(m_pages, pageSlots(), requestingPage, address);
}

void TForm1::N1Click() {
    action(QStringLiteral("N3"))->setChecked(false);
    m_toolBar2->show();
    m_toolBar4->hide();
    m_toolBar1->show();
    if (m_windows.navigator)
        m_windows.navigator->hide();
    action(QStringLiteral("N1"))->setChecked(true);
}

void TForm1::N3Click() {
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
    for (int k = 1; k <= PageSet::NumberedPages; ++k) {
        m_pages.browser(k)->stop();
        m_pages.hide(k);
    }
    pageSlots().freeAll();
}

void TForm1::Q1Click() {
    if (m_windows.showStartSettings)
        m_windows.showStartSettings();
}

void TForm1::A2Click() {
    if (m_windows.showAbout)
        m_windows.showAbout();
}

void TForm1::SpeedButton11Click() {
    if (!m_shell.open(QUrl(QStringLiteral("mailto:") + AuthorMailAddress)))
        m_dialogs.information(QStringLiteral("找不到邮件程序，请写信到 ") + AuthorMailAddress);
}

void TForm1::M1Click() {
    openOnDesktopOrInNewPage(QUrl(AuthorHomePage));
}

void TForm1::SpeedButton12Click() {
    // "index.htm" in the current directory; at the root that is "/index.htm", never "//index.htm", which
    // would name a host.
    openOnDesktopOrInNewPage(QUrl::fromLocalFile(QDir::current().filePath(QStringLiteral("index.htm"))));
}

// A desktop without a web browser or help viewer leaves the page to the program's own pages.
void TForm1::openOnDesktopOrInNewPage(const QUrl& target) {
    if (!m_shell.open(target))
        AddressCommands(m_pages, pageSlots(), m_dialogs).openInNewPage(target.toString());
}

void TForm1::E1Click() {
    QApplication::quit();
}
