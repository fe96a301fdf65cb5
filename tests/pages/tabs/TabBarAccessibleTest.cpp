/*
 * Checks what assistive technology reads from the tab bar: a list whose children are the shown
 * tabs only, so a child's number differs from its page number once pages are hidden. Changes made
 * to the PageSet reach the tabs through the change handler, which calls sync(), and the tests then
 * query names, states, rectangles and actions from the bar. In the other direction, a press action
 * on a child must select its tab and be reported by PageTabs as the user's choice.
 */
#include "pages/tabs/MultiRowTabBar.h"
#include "pages/tabs/PageTabs.h"
#include "support/QtPrinting.h"

#include <QAccessible>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Qt keeps the returned interface in its own cache, so callers must not delete it.
QAccessibleInterface* accessibleOf(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The page tabs of the main window: home and ten numbered pages, some of them hidden.
class AccessibleTabs : public ::testing::Test {
protected:
    // The order of these three members matters: each is initialised from the one before it.
    PageSet pages;
    PageTabs tabs{pages};
    MultiRowTabBar* bar = tabs.tabBar();

    void SetUp() override {
        // The ampersand must come through in the accessible name as typed, not be taken as a
        // shortcut mark.
        pages.setCaption(3, "Bing & Co");
        pages.setCaption(7, "\xcb\xd1\xcb\xf7"); // 搜索 in GB2312
        // One tab for each page, in order, so a tab's index equals its page number.
        for (int page = 0; page < PageSet::PageCount; ++page)
            tabs.addTab(new QLabel(QStringLiteral("page")), QString());
        // Set before the pages are hidden below, so that the bar learns of it.
        pages.setChangeHandler([this] { tabs.sync(); });
        for (int k = 1; k <= 10; ++k)
            if (k != 3 && k != 5 && k != 7)
                pages.hide(k);
        pages.makeCurrent(PageSet::HomePage);
        tabs.resize(600, 300);
        tabs.show();
    }

    QAccessibleInterface* list() const { return accessibleOf(bar); }
    QStringList childNames() const {
        QStringList names;
        for (int i = 0; i < list()->childCount(); ++i)
            names.append(list()->child(i)->text(QAccessible::Name));
        return names;
    }
    // One flag per child, so a comparison also catches a second selected tab or none.
    QList<bool> selectedStates() const {
        QList<bool> selected;
        for (int i = 0; i < list()->childCount(); ++i)
            selected.append(list()->child(i)->state().selected);
        return selected;
    }
};

TEST_F(AccessibleTabs, ThePageTabListHasAPageTabPerShownTabNamedByItsCaption) {
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->role(), QAccessible::PageTabList);
    EXPECT_EQ(childNames(), QStringList({QStringLiteral("Tobrin"), QStringLiteral("Bing & Co"),
                                         QStringLiteral("T5"), QStringLiteral("搜索")}));
    // Tab index for each child number: child 2, for example, is tab 5.
    const int shown[] = {0, 3, 5, 7};
    for (int i = 0; i < list()->childCount(); ++i) {
        QAccessibleInterface* tab = list()->child(i);
        EXPECT_EQ(tab->role(), QAccessible::PageTab) << i;
        EXPECT_EQ(tab->parent(), list()) << i;
        EXPECT_EQ(list()->indexOfChild(tab), i) << i;
        EXPECT_EQ(tab->child(0), nullptr) << i;
        const QRect local = bar->tabRect(shown[i]);
        // Accessible rectangles are in screen coordinates, tabRect in the bar's own; childAt below
        // takes screen coordinates too.
        EXPECT_EQ(tab->rect(), QRect(bar->mapToGlobal(local.topLeft()), local.size())) << i;
        EXPECT_EQ(list()->childAt(tab->rect().center().x(), tab->rect().center().y()), tab) << i;
        EXPECT_EQ(tab->actionInterface()->actionNames(),
                  QStringList{QAccessibleActionInterface::pressAction()});
    }
    EXPECT_EQ(list()->child(4), nullptr);

    // A page shown later joins the list in its place; one hidden leaves it.
    QAccessibleInterface* five = list()->child(2);
    pages.show(4);
    pages.hide(5);
    EXPECT_EQ(childNames(), QStringList({QStringLiteral("Tobrin"), QStringLiteral("Bing & Co"),
                                         QStringLiteral("T4"), QStringLiteral("搜索")}));
    // The pointer was taken while page 5 was shown; once hidden, its tab is no longer found in the
    // list, though tab 4 now has its place.
    EXPECT_EQ(list()->indexOfChild(five), -1);
    pages.setCaption(4, "renamed");
    EXPECT_EQ(list()->child(2)->text(QAccessible::Name), QStringLiteral("renamed"));
}

TEST_F(AccessibleTabs, OnlyTheCurrentTabIsSelectedAndTheListIsNamedByIt) {
    EXPECT_EQ(selectedStates(), QList<bool>({true, false, false, false}));
    pages.makeCurrent(5);
    EXPECT_EQ(selectedStates(), QList<bool>({false, false, true, false}));
    EXPECT_EQ(list()->text(QAccessible::Name), QStringLiteral("T5"));
    pages.hide(5); // its right neighbour takes over
    // Pages 0, 3 and 7 are left, so page 7 moves from child 3 to child 2.
    EXPECT_EQ(selectedStates(), QList<bool>({false, false, true}));
    EXPECT_EQ(list()->child(2)->text(QAccessible::Name), QStringLiteral("搜索"));
}

TEST_F(AccessibleTabs, PressingATabSelectsItAsTheUsersChoice) {
    QSignalSpy chosen(&tabs, &PageTabs::pageSelectedByUser);
    list()->child(3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(chosen.count(), 1);
    // The signal carries the page number 7, not the child number 3.
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 7);
    EXPECT_EQ(bar->currentIndex(), 7);
    EXPECT_EQ(selectedStates(), QList<bool>({false, false, false, true}));

    // Any other action does nothing.
    list()->child(1)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(bar->currentIndex(), 7);
}

} // namespace
