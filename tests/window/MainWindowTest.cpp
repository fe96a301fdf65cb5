/*
 * Drives a whole main window through start-up, searches, page commands, mode switches, hand-offs
 * to the desktop and clicks on its bars, and reads the outcome from recordings instead of real
 * browsers and boxes. The suite names are aliases of one fixture, so each test begins with fresh
 * browsers, slots and dialogs. Most tests call start(), which writes the catalogue and the
 * settings, builds the window and runs its start-up; those that need a damaged folder take these
 * steps by hand and spoil a file before showing the window. Index 0 of browsers and captions is
 * the home page, and numbered page k goes with slot k - 1.
 */
#include "pages/tabs/PageTabs.h"
#include "search/CategoryTabs.h"
#include "window/MainWindowFixture.h"

#include "support/RunEvents.h"
#include "window/Contact.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

namespace {

using StartUp = MainWindowFixture;

// The form in which a browser's calls record a navigation: the verb, a space and the address.
// navigations() gives the address alone, so the two are not compared with the same strings.
const QString StartPage = QStringLiteral("navigate qrc:/ss/index.htm");

TEST_F(StartUp, NormalStartShowsTickedEnginesOfFirstCategoryAndOpensStartPage) {
    start();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
    EXPECT_EQ(shownNumbered(), QList<int>({1, 2, 3, 4}));
    // Caption 0 is the home page's own. The first category's folder is ty, so the catalogue names
    // its engines ty-1, ty-2 and so on.
    EXPECT_EQ(tabCaptions().mid(0, 3),
              QStringList({QStringLiteral("Tobrin"), QStringLiteral("ty-1"), QStringLiteral("ty-2")}));
    EXPECT_EQ(window->pages().current(), PageSet::HomePage);
    EXPECT_EQ(browsers[0].calls, QStringList{StartPage});
    // The numbered pages load nothing; those of the category's engines get ready for the first search.
    for (int k = 1; k <= 10; ++k) {
        EXPECT_TRUE(browsers[k].calls.isEmpty()) << k;
        EXPECT_EQ(browsers[k].prepared, k <= 4 ? 1 : 0) << k;
    }
    EXPECT_EQ(browsers[0].prepared, 0);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelmar--Tobrin V3.0 Beta 1"));
    // Lists are counted from 0, so 9 is the tenth category: start-up fills and ticks all the
    // lists, not just the one in front.
    EXPECT_EQ(window->categoryTabs()->engineList(9)->count(), 4);
    EXPECT_EQ(window->categoryTabs()->engineList(9)->item(3)->checkState(), Qt::Checked);
    EXPECT_TRUE(window->action(QStringLiteral("N1"))->isChecked());
    EXPECT_FALSE(window->addressBar()->isVisibleTo(window.get()));
}

// Here sz.qor is not written. The engine lists stay empty although the catalogue is there, and no
// start page is loaded: the failed read ends start-up before either step. The ten pages keep the
// captions T1 to T10 they were built with.
TEST_F(StartUp, MissingSettingsFileEndsStartUpWithDesignPages) {
    writeCatalogue();
    createWindow();
    showWindow();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error Cannot open file sz.qor")});
    EXPECT_EQ(shownNumbered(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(tabCaptions().at(10), QStringLiteral("T10"));
    EXPECT_EQ(window->categoryTabs()->engineList(0)->count(), 0);
    EXPECT_TRUE(browsers[0].calls.isEmpty());
}

TEST_F(StartUp, MissingNamesFileFillsEarlierListsOnly) {
    writeCatalogue();
    // Folder gc belongs to category index 3. The lists are filled in order, so index 2 already has
    // its four engines when the error comes, and neither index 3 nor the pages get any.
    QFile::remove(QStringLiteral("gc/a.txt"));
    TempWorkDir::write(QStringLiteral("sz.qor"), "0\r\n");
    createWindow();
    showWindow();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error Cannot open file gc/a.txt")});
    EXPECT_EQ(window->categoryTabs()->engineList(2)->count(), 4);
    EXPECT_EQ(window->categoryTabs()->engineList(3)->count(), 0);
    EXPECT_EQ(shownNumbered().size(), 10);
    EXPECT_EQ(tabCaptions().at(1), QStringLiteral("T1"));
    EXPECT_TRUE(browsers[0].calls.isEmpty());
}

// The start page is still loaded in this mode, and the pages of the first category end closed. The
// zero count of openAllRuns is what tells this mode from mode two.
TEST_F(StartUp, ModeOneEndsInNavigatorModeWithPagesClosed) {
    start("1\r\n");
    EXPECT_TRUE(window->action(QStringLiteral("N3"))->isChecked());
    EXPECT_FALSE(window->action(QStringLiteral("N1"))->isChecked());
    EXPECT_TRUE(shownNumbered().isEmpty());
    EXPECT_TRUE(navigatorStandIn.isVisible());
    EXPECT_EQ(browsers[0].calls, QStringList{StartPage});
    EXPECT_EQ(openAllRuns, 0);
}

TEST_F(StartUp, ModeTwoEntersNavigatorModeThenOpensAllSites) {
    // The second line of the file must neither change the mode nor raise an error box.
    start("2\r\nmore\r\n");
    EXPECT_TRUE(window->action(QStringLiteral("N3"))->isChecked());
    EXPECT_EQ(openAllRuns, 1);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

using Search = MainWindowFixture;

TEST_F(Search, EnterInKeywordFieldSearchesEveryShownPage) {
    // Ten engines, so that all ten numbered pages take part; the calls of start-up are cleared to
    // leave those of the search alone.
    start("0\r\n", 10);
    clearCalls();
    window->categoryTabs()->engineList(0)->item(1)->setCheckState(Qt::Unchecked);
    window->keywordField()->setText(QStringLiteral("C++ 你好"));
    QTest::keyClick(window->keywordField(), Qt::Key_Return);
    EXPECT_EQ(shownNumbered(), QList<int>({1, 3, 4, 5, 6, 7, 8, 9, 10}));
    // The keyword goes out as percent-encoded UTF-8 between the engine's head and tail: each plus
    // becomes %2B, the blank %20, and 你 the three bytes E4 BD A0. Each page is stopped before it
    // is sent to a new address.
    EXPECT_EQ(browsers[1].calls,
              QStringList({QStringLiteral("stop"),
                           QStringLiteral("navigate http://ty.test/1?q=C%2B%2B%20%E4%BD%A0%E5%A5%BD&n=1")}));
    // Page 2 was on show when the search began, so it is stopped; its engine is no longer ticked,
    // so it is hidden and gets no address.
    EXPECT_EQ(browsers[2].calls, QStringList{QStringLiteral("stop")});
    // Page 7 of this category is sent to the bare head, with neither keyword nor tail, unlike page
    // 1 above.
    EXPECT_EQ(browsers[7].navigations(), QStringList{QStringLiteral("http://ty.test/7?q=")});
    EXPECT_TRUE(browsers[0].calls.isEmpty());
    EXPECT_EQ(window->pages().current(), PageSet::HomePage);
}

// Pages are ready once from start-up and once more from the choice, hence the count of 2 for pages
// 1 to 4; pages 5 to 10 have no engine and stay at 0.
TEST_F(Search, ChoosingACategoryAssignsItsEnginesWithoutLoading) {
    start();
    clearCalls();
    window->categoryTabs()->setCurrentIndex(4); // news
    EXPECT_EQ(tabCaptions().at(1), QStringLiteral("news-1"));
    EXPECT_EQ(shownNumbered(), QList<int>({1, 2, 3, 4}));
    for (const RecordingBrowser& browser : browsers)
        EXPECT_TRUE(browser.calls.isEmpty());
    // The category's pages are asked to get ready for its search (a page ready already does nothing).
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        EXPECT_EQ(browsers[k].prepared, k <= 4 ? 2 : 0) << k;

    // This file is read when the category is chosen, so removing it after start-up still gives an
    // error. The pages of the category before are not left on show under the new one.
    QFile::remove(QStringLiteral("mp3/c.txt"));
    window->categoryTabs()->setCurrentIndex(2);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error Cannot open file mp3/c.txt")});
    EXPECT_TRUE(shownNumbered().isEmpty());
}

// Page 4 is the last one shown with four engines and page 5 the first hidden one, so the pair
// marks the border. The home page is left alone.
TEST_F(Search, StopAllStopsShownPagesOnly) {
    start();
    clearCalls();
    window->stopAll();
    EXPECT_EQ(browsers[4].calls, QStringList{QStringLiteral("stop")});
    EXPECT_TRUE(browsers[5].calls.isEmpty());
    EXPECT_TRUE(browsers[0].calls.isEmpty());
}

TEST_F(Search, RenamedEngineCaptionsItsPageAtTheNextAssignment) {
    start();
    // The caption is taken from the list item's text, not from the names file, but only when
    // engines are assigned to pages. Renaming alone leaves the tab as it was; search() assigns
    // them again.
    window->categoryTabs()->engineList(0)->item(0)->setText(QStringLiteral("新名字"));
    EXPECT_EQ(tabCaptions().at(1), QStringLiteral("ty-1"));
    window->search();
    EXPECT_EQ(tabCaptions().at(1), QStringLiteral("新名字"));
}

using Pages = MainWindowFixture;

TEST_F(Pages, UserTabSelectionSetsCaptionAndCloseCurrentMovesRightThenLeft) {
    start();
    window->pageTabs()->setCurrentIndex(2); // as a click on the tab
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelmar--Tobrin V3.0 ty-2"));
    // Pages 1 to 4 are on show. Closing page 2 moves to page 3, the next one on the right.
    window->closeCurrentPage();
    EXPECT_EQ(window->pages().current(), 3);
    EXPECT_EQ(window->pageTabs()->currentIndex(), 3);
    // The title still names the closed page: the move made by closing is not a selection by the
    // user, and only the latter sets the caption here.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelmar--Tobrin V3.0 ty-2"));
    window->pageTabs()->setCurrentIndex(4);
    // Page 4 has no shown page to its right, so the choice falls to the left, on page 3.
    window->closeCurrentPage();
    EXPECT_EQ(window->pages().current(), 3);
    EXPECT_EQ(shownNumbered(), QList<int>({1, 3}));
    EXPECT_EQ(browsers[4].calls, QStringList{QStringLiteral("stop")});
    window->pageTabs()->setCurrentIndex(0);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelmar--Tobrin V3.0 Tobrin"));
}

TEST_F(Pages, CloseAllHidesEveryPageAndFreesSlots) {
    start();
    // Slot 3 is that of page 4. It is taken by hand, as a search takes no slot, so that there is
    // something to free.
    slots.setInUse(3, true);
    window->pageTabs()->setCurrentIndex(2);
    window->closeAllPages();
    EXPECT_TRUE(shownNumbered().isEmpty());
    EXPECT_EQ(window->pageTabs()->currentIndex(), 0);
    EXPECT_FALSE(slots.anyInUse());
}

TEST_F(Pages, SaveAllShowsOneMessagePerFailingPage) {
    start();
    // Makes the recording browser of page 2 refuse saveAs. The refusal must cost one message and
    // not end the round, so page 3 is still asked afterwards.
    browsers[2].failing.insert(QStringLiteral("saveAs"));
    window->saveAllPages();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("information 保存失败")});
    EXPECT_EQ(browsers[3].calls, QStringList{QStringLiteral("saveAs")});
}

TEST_F(Pages, StatusLineShowsTheLatestTextOfAnyBrowser) {
    start();
    // A hidden page still feeds the status line; being on show is no condition for it.
    window->pages().hide(4);
    browsers[4].sendStatusText(QStringLiteral("正在载入"));
    EXPECT_EQ(window->statusText(), QStringLiteral("正在载入"));
}

TEST_F(Pages, AddressBarEnterOpensNewPagesUntilNoneIsFree) {
    start();
    // Entering this mode closes the four pages of start-up, so the first new page is page 1 again.
    window->enterNavigatorMode();
    window->addressField()->setText(QStringLiteral("http://a.test/"));
    QTest::keyClick(window->addressField(), Qt::Key_Return);
    EXPECT_EQ(shownNumbered(), QList<int>({1}));
    EXPECT_EQ(window->pageTabs()->currentIndex(), 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelmar--Tobrin V3.0 http://a.test/"));
    EXPECT_EQ(window->addressField()->text(), QStringLiteral("http://a.test/"));
    // Nine more pages after the one opened by the Enter key make ten, the number of numbered
    // pages, so none of these calls may complain yet.
    for (int i = 1; i < 10; ++i)
        window->openAddressInNewPage();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    window->addressField()->setText(QStringLiteral("http://b.test/"));
    // The eleventh request finds no free page. It shows the message and changes neither the title
    // nor the current page.
    window->openAddressInNewPage();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("information 没有空闲的浏览页可以使用")});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelmar--Tobrin V3.0 http://a.test/"));
    // Page 10, the last one opened, is still current and takes the new address; loading in the
    // current page needs no free one.
    window->openAddressInCurrentPage();
    EXPECT_EQ(browsers[10].navigations().last(), QStringLiteral("http://b.test/"));
}

using Modes = MainWindowFixture;

TEST_F(Modes, NavigatorModeSwapsBarsClosesPagesAndSearchModeKeepsThem) {
    start();
    // Taken by hand so that the check that no slot is in use afterwards proves something.
    slots.setInUse(0, true);
    window->pageTabs()->setCurrentIndex(2);
    clearCalls();
    window->enterNavigatorMode();
    EXPECT_FALSE(window->keywordBar()->isVisibleTo(window.get()));
    EXPECT_FALSE(window->categoryBar()->isVisibleTo(window.get()));
    EXPECT_TRUE(window->addressBar()->isVisibleTo(window.get()));
    EXPECT_TRUE(window->pageCommandBar()->isVisibleTo(window.get()));
    EXPECT_TRUE(navigatorStandIn.isVisible());
    EXPECT_TRUE(shownNumbered().isEmpty());
    EXPECT_EQ(window->pages().current(), PageSet::HomePage);
    EXPECT_FALSE(slots.anyInUse());
    // Page 7 was never on show with four engines, yet it is stopped: entering navigator mode goes
    // through all the numbered pages, while stopAll() stops the shown ones only.
    EXPECT_EQ(browsers[7].calls, QStringList{QStringLiteral("stop")});
    EXPECT_TRUE(browsers[0].calls.isEmpty());

    window->addressField()->setText(QStringLiteral("http://a.test/"));
    window->openAddressInNewPage();
    window->enterSearchMode();
    EXPECT_TRUE(window->action(QStringLiteral("N1"))->isChecked());
    EXPECT_FALSE(window->action(QStringLiteral("N3"))->isChecked());
    EXPECT_TRUE(window->keywordBar()->isVisibleTo(window.get()));
    EXPECT_FALSE(window->addressBar()->isVisibleTo(window.get()));
    EXPECT_FALSE(navigatorStandIn.isVisible());
    // The way back to search mode closes nothing: the page opened from the address bar stays on
    // show and keeps its slot.
    EXPECT_EQ(shownNumbered(), QList<int>({1}));
    EXPECT_TRUE(slots.inUse(0));

    // Navigator mode again closes what was opened in between.
    window->enterNavigatorMode();
    // A second entry in a row must end in the same state, with no page on show and N3 still
    // ticked.
    window->enterNavigatorMode();
    EXPECT_TRUE(shownNumbered().isEmpty());
    EXPECT_TRUE(window->action(QStringLiteral("N3"))->isChecked());
}

TEST_F(Modes, SearchFromTheMenuInNavigatorModeUsesTheHiddenKeyword) {
    start();
    window->keywordField()->setText(QStringLiteral("k"));
    window->enterNavigatorMode();
    clearCalls();
    window->action(QStringLiteral("D1"))->trigger();
    EXPECT_EQ(browsers[2].navigations(), QStringList{QStringLiteral("http://ty.test/2?q=k&n=2")});
}

// The switch changes the bars first, then closes pages 1 to 10 in order, then frees the slots.
// Page 3 refuses to stop, so pages 1 and 2 are closed, 3 and 4 stay on show and slot 5 stays in
// use. The command turns the refusal into an error box.
TEST_F(Modes, NavigatorModeStopErrorStopsTheSwitchWithBarsAlreadySwitched) {
    start();
    slots.setInUse(5, true);
    browsers[3].failing.insert(QStringLiteral("stop"));
    window->action(QStringLiteral("N3"))->trigger();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error browser refused stop")});
    EXPECT_TRUE(window->addressBar()->isVisibleTo(window.get()));
    EXPECT_EQ(shownNumbered(), QList<int>({3, 4}));
    EXPECT_TRUE(slots.inUse(5));
}

using Contact = MainWindowFixture;

TEST_F(Contact, HelpMailAndHomePageGoToTheDesktop) {
    start();
    window->action(QStringLiteral("H1"))->trigger();
    window->showHelp();
    window->action(QStringLiteral("L1"))->trigger();
    window->visitHomePage();
    // Help is asked for twice, by its menu action and by its method, then mail and the home page:
    // four requests, in this order.
    ASSERT_EQ(shell.opened.size(), 4);
    EXPECT_EQ(shell.opened[0], QUrl::fromLocalFile(QDir::currentPath() + QStringLiteral("/index.htm")));
    EXPECT_EQ(shell.opened[1], shell.opened[0]);
    EXPECT_EQ(shell.opened[2].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(shell.opened[3].scheme(), QStringLiteral("https"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // The desktop took all four, so no numbered page was used for them.
    EXPECT_EQ(shownNumbered(), QList<int>({1, 2, 3, 4}));
}

TEST_F(Contact, HelpFromTheRootFolderIsTheRootsIndexFile) {
    start();
    QDir::setCurrent(QStringLiteral("/"));
    window->action(QStringLiteral("H1"))->trigger();
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened[0], QUrl(QStringLiteral("file:///index.htm")));
    EXPECT_EQ(shell.opened[0].host(), QString());
}

// A desktop without handlers: help and home page take free numbered pages as the address bar's new page
// does; mail tells the address.
TEST_F(Contact, WithoutDesktopHandlersHelpAndHomePageOpenInFreePagesAndMailNamesTheAddress) {
    start();
    window->enterNavigatorMode();
    // Slot 0 is taken while page 1 is closed, so the first free slot is 1 and help must open in
    // page 2. The free page is found by slots, not by what is on show.
    slots.setInUse(0, true);
    shell.hasHandlers = false;
    const QString help =
        QUrl::fromLocalFile(QDir::current().filePath(QStringLiteral("index.htm"))).toString();

    window->action(QStringLiteral("H1"))->trigger();
    EXPECT_EQ(shownNumbered(), QList<int>({2}));
    EXPECT_EQ(browsers[2].navigations(), QStringList{help});
    EXPECT_TRUE(slots.inUse(1));
    EXPECT_EQ(window->pageTabs()->currentIndex(), 2);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelmar--Tobrin V3.0 ") + help);

    window->visitHomePage();
    EXPECT_EQ(shownNumbered(), QList<int>({2, 3}));
    EXPECT_EQ(browsers[3].navigations(), QStringList{AuthorHomePage});
    EXPECT_TRUE(slots.inUse(2));

    window->action(QStringLiteral("L1"))->trigger();
    EXPECT_EQ(dialogs.shown,
              QStringList{QStringLiteral("information 找不到邮件程序，请写信到 ") + AuthorMailAddress});
    EXPECT_EQ(shownNumbered(), QList<int>({2, 3}));
    // Requests the desktop turned down are recorded too: help, home page and mail make three.
    EXPECT_EQ(shell.opened.size(), 3);

    // Slots 0 to 2 are in use already, so taking 3 to 9 leaves none free, and help has nowhere to
    // open.
    for (int slot = 3; slot < 10; ++slot)
        slots.setInUse(slot, true);
    dialogs.shown.clear();
    window->showHelp();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("information 没有空闲的浏览页可以使用")});
}

using Bars = MainWindowFixture;

// A right-click with the mouse, through the window as the platform delivers it, on a spot of the widget;
// gives the pop-up menu it opened, if any (closed again).
QString rightClickMenu(QWidget* widget, QPoint spot) {
    QString opened;
    const auto closePopup = [&opened] {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || !opened.isEmpty())
            return;
        // Begins with fixed words, so that a menu without items, or a pop-up that is no menu,
        // still differs from the empty result for none. A menu with items A and B gives "a pop-up
        // A B".
        opened = QStringLiteral("a pop-up");
        if (const auto* menu = qobject_cast<QMenu*>(popup))
            for (const QAction* item : menu->actions())
                opened += QLatin1Char(' ') + item->text();
        popup->close();
    };
    // A menu opened with exec() runs its own loop inside the click; the timer closes it from there.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, widget, closePopup);
    poll.start(2);
    // A widget has a window handle only once its window has been created on the platform, so the
    // window must be shown before this is called.
    QWindow* window = widget->window()->windowHandle();
    // The events go to the top-level window, so the spot is turned from the widget's coordinates
    // into the window's.
    const QPoint at = widget->mapTo(widget->window(), spot);
    QTest::mousePress(window, Qt::RightButton, {}, at);
    QTest::mouseRelease(window, Qt::RightButton, {}, at);
    // The test functions deliver the click at once, and a context menu opens while its event is handled:
    // a menu that is not there now was never asked for. Posted events run first, for a menu opened from one.
    QCoreApplication::processEvents();
    closePopup();
    return opened;
}

// By default QMainWindow answers a right-click on its bars with a menu for showing and hiding tool
// bars. Here that must not happen in either mode.
TEST_F(Bars, RightClickOnABarOpensNoMenu) {
    start();
    for (const bool navigatorMode : {false, true}) {
        if (navigatorMode)
            window->enterNavigatorMode();
        for (QToolBar* bar :
             {window->keywordBar(), window->categoryBar(), window->pageCommandBar(), window->addressBar()}) {
            // Each mode shows its own set of bars, so a bar hidden in one round is tried in the
            // other.
            if (!bar->isVisible())
                continue;
            // The bar's own edge, where it shows no control of its own.
            EXPECT_EQ(rightClickMenu(bar, QPoint(bar->width() - 2, bar->height() / 2)), QString())
                << bar->objectName().toStdString();
            EXPECT_TRUE(bar->isVisible()) << bar->objectName().toStdString();
        }
        EXPECT_EQ(rightClickMenu(window->menuBar(), QPoint(window->menuBar()->width() - 4, 4)), QString());
    }
}

} // namespace
