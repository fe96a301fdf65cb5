/*
 * Works the page tab bar inside a real main window from MainWindowFixture and checks that the
 * window's pages, caption, slots and browsers follow. One parameterized test moves from page 2 to
 * page 3 by key, wheel and accessible press and expects the same result from each. The others
 * middle-click numbered tabs, which closes their pages, and the home tab, which must change
 * nothing.
 */
#include "pages/tabs/PageTabs.h"
#include "window/MainWindowFixture.h"

#include <QAccessible>
#include <QTest>
#include <QWheelEvent>

#include <functional>

namespace {

// The main window's page tab bar worked by the mouse, the keys and assistive technology.
class PageTabBarInWindow : public MainWindowFixture {
protected:
    MultiRowTabBar* bar() const { return window->pageTabs()->tabBar(); }
    // A page's number is also its tab's index, with home at 0. The place is worked out anew at
    // each call, because closing a page moves the tabs after it.
    QPoint centreOf(int page) const { return bar()->tabRect(page).center(); }
};

struct SelectionCase {
    const char* name;
    std::function<void(MultiRowTabBar&)> select; // the user's way of moving from T2 to T3
};

void PrintTo(const SelectionCase& row, std::ostream* os) {
    *os << row.name;
}

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PageTabSelection : public PageTabBarInWindow, public ::testing::WithParamInterface<SelectionCase> {};

// Every way the user picks a tab is the user's selection: the window caption follows it.
TEST_P(PageTabSelection, SelectsTheNextTabAndTheCaptionFollows) {
    start();
    window->pageTabs()->setCurrentIndex(2);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelmar--Tobrin V3.0 ty-2"));

    GetParam().select(*bar());

    // The page set and the caption are checked apart, since the bar could move its own selection
    // without the window hearing of it.
    EXPECT_EQ(window->pages().current(), 3);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelmar--Tobrin V3.0 ty-3"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PageTabSelection,
    ::testing::Values(SelectionCase{"RightKey",
                                    [](MultiRowTabBar& bar) { QTest::keyClick(&bar, Qt::Key_Right); }},
                      SelectionCase{"WheelDown",
                                    [](MultiRowTabBar& bar) {
                                        const QPointF at = bar.tabRect(0).center();
                                        // The angle is in eighths of a degree: 120 is one notch of
                                        // 15 degrees, and the minus sign turns the wheel towards
                                        // the user, to the next tab.
                                        QWheelEvent wheel(at, bar.mapToGlobal(at), QPoint(), QPoint(0, -120),
                                                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                                          false);
                                        // sendEvent delivers the event before it returns, so the
                                        // checks after select need no event loop.
                                        QApplication::sendEvent(&bar, &wheel);
                                    }},
                      SelectionCase{"AccessiblePress",
                                    [](MultiRowTabBar& bar) {
                                        // Qt keeps and owns this interface, so it is not deleted
                                        // here.
                                        QAccessibleInterface* list =
                                            QAccessible::queryAccessibleInterface(&bar);
                                        // Home, ty-1, ty-2, ty-3: the fourth child.
                                        list->child(3)->actionInterface()->doAction(
                                            QAccessibleActionInterface::pressAction());
                                    }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PageTabBarInWindow, MiddleClickClosesANumberedPageAsCloseCurrentDoes) {
    start(); // pages 1..4 shown as search pages, home current
    // Slot 2 belongs to page 3, one less than the page's number; closing that page must free it.
    slots.setInUse(2, true);
    window->pageTabs()->setCurrentIndex(1);
    const QString caption = window->windowTitle();
    // Forgets the calls made while starting, so that the stop expected below can only come from
    // the click.
    clearCalls();

    QTest::mouseClick(bar(), Qt::MiddleButton, {}, centreOf(3));

    EXPECT_EQ(shownNumbered(), QList<int>({1, 2, 4}));
    EXPECT_FALSE(slots.inUse(2));
    EXPECT_EQ(browsers[3].calls, QStringList{QStringLiteral("stop")});
    // Closing a page in the background leaves the current page and the caption alone.
    EXPECT_EQ(window->pages().current(), 1);
    EXPECT_EQ(window->windowTitle(), caption);
    EXPECT_FALSE(bar()->isTabVisible(3));

    // The current page closes too, and its right neighbour takes its place.
    QTest::mouseClick(bar(), Qt::MiddleButton, {}, centreOf(1));
    EXPECT_EQ(shownNumbered(), QList<int>({2, 4}));
    EXPECT_EQ(window->pages().current(), 2);
    EXPECT_EQ(bar()->currentIndex(), 2);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(PageTabBarInWindow, MiddleClickOnTheHomeTabDoesNothing) {
    start();
    // Marked in use so that a click on home which wrongly freed the first slot would show.
    slots.setInUse(0, true);
    clearCalls();
    QTest::mouseClick(bar(), Qt::MiddleButton, {}, centreOf(PageSet::HomePage));
    EXPECT_EQ(shownNumbered(), QList<int>({1, 2, 3, 4}));
    EXPECT_TRUE(slots.inUse(0));
    for (const RecordingBrowser& browser : browsers)
        EXPECT_TRUE(browser.calls.isEmpty());
    EXPECT_EQ(window->pages().current(), PageSet::HomePage);
}

} // namespace
