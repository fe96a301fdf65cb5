#include "pages/model/PageActions.h"
#include "pages/tabs/CompareArea.h"
#include "pages/tabs/PageTabs.h"
#include "window/MainWindowFixture.h"
#include "window/compare/CompareCommands.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// The main window after a search over `engines` engines of category 1, all ticked.
class CompareView : public MainWindowFixture {
protected:
    void startAndSearch(int engines = 4, const QByteArray& paneCountFile = {}) {
        if (!paneCountFile.isNull())
            TempWorkDir::write(QStringLiteral("bp.qor"), paneCountFile);
        start("0\r\n", engines);
        window->search();
        QCoreApplication::processEvents();
        clearCalls();
    }
    PageTabs* tabs() const { return window->pageTabs(); }
    CompareArea* area() const { return tabs()->compareArea(); }
    QWidget* pageWidget(int page) const { return window->findChild<QWidget*>(pageName(page)); }
    static QString pageName(int page) {
        return page == PageSet::HomePage ? QStringLiteral("WebBrowser1") : QStringLiteral("WB%1").arg(page);
    }
    // As the user does it: the key of the command.
    void pressCompare() {
        QTest::keyClick(window.get(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        QCoreApplication::processEvents();
    }
    void clickTab(int page) {
        MultiRowTabBar* bar = tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
        QCoreApplication::processEvents();
    }
    // Each shown pane holds its page, under a header with the page's caption.
    void expectPanes(const QList<int>& pages) const {
        EXPECT_EQ(area()->pages(), pages);
        for (int page : pages) {
            QWidget* widget = pageWidget(page);
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(widget->parentWidget(), area()->pane(page)) << page;
            EXPECT_TRUE(widget->isVisible()) << page;
            EXPECT_EQ(area()->caption(page), fromGb(window->pages().caption(page))) << page;
        }
    }
    // Every page back in the one stack in tab order, the current one on top.
    void expectTabView(int current) const {
        EXPECT_FALSE(tabs()->isComparing());
        EXPECT_FALSE(area()->isVisible());
        auto* stack = qobject_cast<QStackedWidget*>(pageWidget(PageSet::HomePage)->parentWidget());
        ASSERT_NE(stack, nullptr);
        EXPECT_TRUE(stack->isVisible());
        for (int page = 0; page < PageSet::PageCount; ++page)
            EXPECT_EQ(stack->indexOf(pageWidget(page)), page) << page;
        EXPECT_EQ(stack->currentWidget(), pageWidget(current));
        EXPECT_EQ(window->pages().current(), current);
        EXPECT_EQ(tabs()->currentIndex(), current);
    }
    bool noBrowserCalls() const {
        for (const RecordingBrowser& browser : browsers)
            if (!browser.calls.isEmpty())
                return false;
        return true;
    }
};

TEST_F(CompareView, EnteringShowsTheCurrentPageAndTheNextAndLeavingRestoresTheTabs) {
    startAndSearch();
    clickTab(2);
    const QString caption = window->windowTitle();
    pressCompare();
    EXPECT_TRUE(tabs()->isComparing());
    EXPECT_TRUE(window->action(QStringLiteral("compareView"))->isChecked());
    expectPanes({2, 3});
    EXPECT_EQ(window->pages().current(), 2);

    pressCompare();
    expectTabView(2);
    EXPECT_FALSE(window->action(QStringLiteral("compareView"))->isChecked());
    EXPECT_EQ(window->windowTitle(), caption);
    EXPECT_EQ(shownNumbered(), QList<int>({1, 2, 3, 4}));
    EXPECT_EQ(tabCaptions().mid(1, 4), QStringList({QStringLiteral("ty-1"), QStringLiteral("ty-2"),
                                                    QStringLiteral("ty-3"), QStringLiteral("ty-4")}));
    EXPECT_TRUE(noBrowserCalls());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
}

TEST_F(CompareView, EnteringFromTheHomePageMakesTheFirstPaneCurrent) {
    startAndSearch();
    ASSERT_EQ(window->pages().current(), PageSet::HomePage);
    pressCompare();
    expectPanes({1, 2});
    EXPECT_EQ(window->pages().current(), 1);
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelmar--Tobrin V3.0 ty-1"));
    pressCompare();
    expectTabView(1);
    EXPECT_TRUE(noBrowserCalls());
}

TEST_F(CompareView, AClickInAPaneMakesItsPageCurrentAsATabChangeDoes) {
    startAndSearch();
    clickTab(2);
    pressCompare();
    // Inside the page, not on its header.
    QTest::mouseClick(pageWidget(3), Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->pages().current(), 3);
    EXPECT_EQ(tabs()->currentIndex(), 3);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelmar--Tobrin V3.0 ty-3"));
    expectPanes({2, 3}); // the panes stay where they are

    pressCompare();
    expectTabView(3);
    EXPECT_TRUE(noBrowserCalls());
}

TEST_F(CompareView, SelectingATabBringsItsPageIntoTheFirstPaneAndTheHomeTabLeaves) {
    startAndSearch();
    clickTab(1);
    pressCompare();
    expectPanes({1, 2});
    clickTab(4);
    expectPanes({4, 1});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelmar--Tobrin V3.0 ty-4"));
    clickTab(PageSet::HomePage);
    expectTabView(PageSet::HomePage);
    EXPECT_FALSE(window->action(QStringLiteral("compareView"))->isChecked());
    EXPECT_TRUE(noBrowserCalls());
}

TEST_F(CompareView, ASearchRefillsThePanesAndTooFewPagesLeaveThem) {
    startAndSearch();
    clickTab(3);
    pressCompare();
    expectPanes({3, 4});
    window->search();
    QCoreApplication::processEvents();
    EXPECT_TRUE(tabs()->isComparing());
    expectPanes({1, 2});
    // The search leaves the home page current, which has no pane: the first pane's page takes its place.
    EXPECT_EQ(window->pages().current(), 1);
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelmar--Tobrin V3.0 ty-1"));

    // Closing down to one numbered page leaves the compare view and says why.
    clickTab(1);
    window->closeCurrentPage();
    window->closeCurrentPage();
    window->closeCurrentPage();
    QCoreApplication::processEvents();
    EXPECT_EQ(shownNumbered(), QList<int>({4}));
    expectTabView(4);
    // The user asked for no compare view: the view leaves without a word.
    EXPECT_NE(window->statusText(), TooFewPagesToCompareText);
    EXPECT_FALSE(window->action(QStringLiteral("compareView"))->isChecked());
}

TEST_F(CompareView, WithOnePageShownTheCommandIsDisabledAndTheTabsStay) {
    startAndSearch(1);
    EXPECT_FALSE(window->action(QStringLiteral("compareView"))->isEnabled());
    pressCompare();
    expectTabView(PageSet::HomePage);
    EXPECT_FALSE(window->action(QStringLiteral("compareView"))->isChecked());
}

TEST_F(CompareView, TheChosenPaneCountFillsTheGridAndIsKeptForTheNextStart) {
    startAndSearch(6, "3\r\n");
    EXPECT_EQ(tabs()->comparePaneCount(), 3);
    EXPECT_TRUE(window->action(QStringLiteral("compareView"))->isCheckable());
    QAction* four = window->findChild<QAction*>(QStringLiteral("comparePanes4"));
    ASSERT_NE(four, nullptr);
    EXPECT_TRUE(window->findChild<QAction*>(QStringLiteral("comparePanes3"))->isChecked());
    clickTab(5);
    pressCompare();
    expectPanes({5, 6, 1});
    // Three in one row.
    const QWidget* first = area()->pane(5);
    EXPECT_EQ(area()->pane(6)->y(), first->y());
    EXPECT_EQ(area()->pane(1)->y(), first->y());
    EXPECT_LT(first->x(), area()->pane(6)->x());

    four->trigger();
    QCoreApplication::processEvents();
    expectPanes({5, 6, 1, 2});
    // Two rows of two.
    EXPECT_EQ(area()->pane(6)->y(), first->y());
    EXPECT_GT(area()->pane(1)->y(), first->y());
    EXPECT_EQ(area()->pane(1)->x(), first->x());
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("bp.qor")), QByteArray("4\r\n"));
    EXPECT_TRUE(four->isChecked());
    EXPECT_TRUE(noBrowserCalls());

    // The tool button of the command opens the same choice.
    auto* button = window->findChild<QToolButton*>(QStringLiteral("compareButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->defaultAction(), window->action(QStringLiteral("compareView")));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("并排比较"));
    ASSERT_NE(button->menu(), nullptr);
    EXPECT_TRUE(button->menu()->actions().contains(four));
}

// Keyboard focus in the compare view follows the current page as the page stack makes it follow in the tab
// view: keys typed after selecting a tab go to the page selected.
struct FocusCase {
    const char* name;
    QByteArray paneCountFile;
    int from;
    int to;
};

void PrintTo(const FocusCase& row, std::ostream* os) {
    *os << row.name;
}

class CompareViewFocus : public CompareView, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(CompareViewFocus, FollowsTheTabSelected) {
    startAndSearch(4, GetParam().paneCountFile);
    for (int page = 0; page < PageSet::PageCount; ++page)
        pageWidget(page)->setFocusPolicy(Qt::StrongFocus);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    clickTab(GetParam().from);
    pressCompare();
    pageWidget(GetParam().from)->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), pageWidget(GetParam().from));

    clickTab(GetParam().to);
    EXPECT_EQ(window->pages().current(), GetParam().to);
    EXPECT_EQ(QApplication::focusWidget(), pageWidget(GetParam().to));
    // Closing the current page hands the focus on to the page that becomes current.
    window->closeCurrentPage();
    QCoreApplication::processEvents();
    ASSERT_TRUE(tabs()->isComparing());
    EXPECT_EQ(QApplication::focusWidget(), pageWidget(window->pages().current()));
}

INSTANTIATE_TEST_SUITE_P(Tabs, CompareViewFocus,
                         ::testing::Values(FocusCase{"OldPageLeavesThePanes", {}, 2, 4},
                                           FocusCase{"OldPageStaysInAPane", "4\r\n", 2, 3}),
                         [](const auto& row) { return std::string(row.param.name); });

// Only the user's own compare command says why there is no compare view; a command that leaves it by
// closing pages says nothing of it.
struct LeavingCase {
    const char* name;
    std::function<void(MainWindow&)> command;
};

void PrintTo(const LeavingCase& row, std::ostream* os) {
    *os << row.name;
}

class CompareViewLeftByACommand : public CompareView, public ::testing::WithParamInterface<LeavingCase> {};

TEST_P(CompareViewLeftByACommand, LeavesWithoutTheTooFewPagesText) {
    startAndSearch();
    pressCompare();
    ASSERT_TRUE(tabs()->isComparing());
    GetParam().command(*window);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tabs()->isComparing());
    EXPECT_FALSE(window->action(QStringLiteral("compareView"))->isChecked());
    EXPECT_NE(window->statusText(), TooFewPagesToCompareText);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CompareViewLeftByACommand,
    ::testing::Values(
        LeavingCase{"CloseAll", [](MainWindow& w) { w.action(QStringLiteral("N6"))->trigger(); }},
        LeavingCase{"NavigatorMode", [](MainWindow& w) { w.action(QStringLiteral("N3"))->trigger(); }},
        // What open all does with a list of one site: close every page, then open one.
        LeavingCase{"OpenAllOfOneSite",
                    [](MainWindow& w) {
                        closeAllPages(w.pages(), w.pageSlots());
                        openIntoSlot(w.pages(), w.pageSlots(), 0, "site", "http://s.test/", false);
                    }}),
    [](const auto& row) { return std::string(row.param.name); });

// A screen reader meets the panes on screen and nothing of the ones put away: no hidden pane, nor its
// header naming a page, is in the window's accessible tree.
TEST_F(CompareView, PanesPutAwayLeaveTheAccessibleTree) {
    startAndSearch(6, "3\r\n");
    clickTab(1);
    pressCompare();
    clickTab(4); // panes 4, 5, 6: those of 1, 2 and 3 are put away
    expectPanes({4, 5, 6});
    const auto hiddenInTheArea = [this] {
        QStringList found;
        QList<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(window.get())};
        while (!pending.isEmpty()) {
            QAccessibleInterface* node = pending.takeLast();
            for (int i = 0; i < node->childCount(); ++i)
                if (QAccessibleInterface* child = node->child(i))
                    pending.append(child);
            auto* widget = qobject_cast<QWidget*>(node->object());
            if (widget && widget != area() && area()->isAncestorOf(widget) && !widget->isVisible())
                found.append(widget->objectName() + QLatin1Char(' ') + node->text(QAccessible::Name));
        }
        return found;
    };
    EXPECT_EQ(hiddenInTheArea(), QStringList());
    pressCompare();
    EXPECT_EQ(hiddenInTheArea(), QStringList());
    EXPECT_TRUE(area()->findChildren<QLabel*>().isEmpty());
    // Back in, the panes come back with their headers.
    pressCompare();
    expectPanes({4, 5, 6});
}

} // namespace
