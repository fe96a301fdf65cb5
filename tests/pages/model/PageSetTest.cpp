/*
 * Exercises the set of eleven pages, home page 0 and numbered pages 1 to 10, with the table of ten
 * slots that marks numbered pages as taken. Most tests build a Pages fixture, run a command on its
 * set and slots, then read back the pages shown, the current page, the captions, the slots and the
 * calls the browsers recorded. Slot i belongs to page i + 1. Being shown and being in use are
 * separate states, and several cases depend on a page having one without the other.
 */
#include "pages/model/PageSet.h"
#include "core/Failure.h"
#include "core/GbText.h"
#include "pages/model/AddressCommands.h"
#include "pages/model/PageActions.h"
#include "pages/model/PageCommands.h"
#include "pages/model/PageSlotTable.h"
#include "support/QtPrinting.h"
#include "support/RecordingBrowser.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

// Eleven pages with recording browsers; `shown` lists the numbered pages left shown.
struct Pages {
    PageSet set;
    PageSlotTable slots;
    std::array<RecordingBrowser, PageSet::PageCount> browsers;
    ScriptedDialogs dialogs;

    explicit Pages(const QList<int>& shown = {}) {
        // The set is given the addresses of this object's own browsers, so a Pages is built in
        // place and must not be copied or moved.
        for (int page = 0; page < PageSet::PageCount; ++page)
            set.setBrowser(page, &browsers[page]);
        // Numbered pages start out shown, so they are first hidden and then the requested ones are
        // shown again. Home stays current throughout, which tests that never call makeCurrent rely
        // on.
        for (int k = 1; k <= 10; ++k)
            set.hide(k);
        for (int k : shown)
            set.show(k);
    }
    // Pages come out in ascending order with home first, so expected lists must be written in that
    // order too.
    QList<int> shownPages() const {
        QList<int> result;
        for (int page = 0; page < PageSet::PageCount; ++page)
            if (set.isShown(page))
                result.append(page);
        return result;
    }
};

struct HideCase {
    const char* name;
    QList<int> shown;
    int current;
    int hidden;
    int newCurrent;
};

void PrintTo(const HideCase& row, std::ostream* os) {
    *os << row.name;
}

class PageSetHideRule : public ::testing::TestWithParam<HideCase> {};

// The rule works on places among the shown tabs. With 0, 2, 4, 7 shown, page 4 is at place 2; once
// it is hidden, place 2 holds 7, which becomes current. Hiding 7 at place 3 leaves no tab there,
// so the last one, 4, is taken.
TEST_P(PageSetHideRule, PicksTheTabNowAtItsPlaceElseTheLastShown) {
    const HideCase& c = GetParam();
    Pages pages(c.shown);
    pages.set.makeCurrent(c.current);
    pages.set.hide(c.hidden);
    EXPECT_EQ(pages.set.current(), c.newCurrent);
    // After hide() a page is still shown just when it is the home page, so one comparison covers
    // the HomeNeverHides row and the others.
    EXPECT_EQ(pages.set.isShown(c.hidden), c.hidden == PageSet::HomePage);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageSetHideRule,
                         ::testing::Values(HideCase{"MiddleGoesRight", {2, 4, 7}, 4, 4, 7},
                                           HideCase{"RightmostGoesLeft", {2, 4, 7}, 7, 7, 4},
                                           HideCase{"OnlyNumberedGoesHome", {5}, 5, 5, 0},
                                           HideCase{"NotCurrentKeepsCurrent", {2, 4, 7}, 2, 4, 2},
                                           HideCase{"HomeNeverHides", {3}, 0, 0, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

// Hiding 1 to 5 leaves 6 current; hiding 6 then moves to 7, and so on up to 10, after which home
// is the last tab left.
TEST(PageSet, HidingAllNumberedPagesInOrderEndsOnHome) {
    PageSet set;
    set.makeCurrent(6);
    for (int k = 1; k <= 10; ++k)
        set.hide(k);
    EXPECT_EQ(set.current(), PageSet::HomePage);
    EXPECT_TRUE(set.isShown(PageSet::HomePage));
}

TEST(PageSlotTable, FirstFreeIsLowestSlotNotInUse) {
    PageSlotTable slots;
    EXPECT_EQ(slots.firstFree(), 0);
    slots.setInUse(0, true);
    slots.setInUse(2, true);
    // The gap at slot 1 is found although the higher slot 2 is taken.
    EXPECT_EQ(slots.firstFree(), 1);
    EXPECT_TRUE(slots.anyInUse());
    for (int i = 0; i < 10; ++i)
        slots.setInUse(i, true);
    // A full table gives no value, which callers must check before turning the slot into a page.
    EXPECT_EQ(slots.firstFree(), std::nullopt);
    slots.freeAll();
    EXPECT_FALSE(slots.anyInUse());
}

TEST(CloseCurrent, FreesHidesAndStopsTheCurrentPageOnly) {
    Pages pages({2, 5});
    // Slot 4 is the slot of page 5, the page about to be closed.
    pages.slots.setInUse(4, true);
    pages.set.makeCurrent(5);
    pages.set.setWindowCaptionFor("before");
    closeCurrentPage(pages.set, pages.slots);
    EXPECT_FALSE(pages.slots.inUse(4));
    EXPECT_EQ(pages.shownPages(), QList<int>({0, 2}));
    // Page 5 was the rightmost tab, so the one to its left becomes current.
    EXPECT_EQ(pages.set.current(), 2);
    EXPECT_EQ(pages.browsers[5].calls, QStringList{QStringLiteral("stop")});
    // Closing leaves the window caption alone, even though another page is now current.
    EXPECT_EQ(pages.set.windowCaption(), QStringLiteral("Quelmar--Tobrin V3.0 before"));
}

TEST(CloseCurrent, DoesNothingOnTheHomePageAndSwallowsStopErrors) {
    Pages pages({3});
    pages.slots.setInUse(2, true);
    // Home is current here, so the call must leave both the shown page 3 and its slot 2 as they
    // were.
    closeCurrentPage(pages.set, pages.slots);
    EXPECT_EQ(pages.shownPages(), QList<int>({0, 3}));
    EXPECT_TRUE(pages.slots.inUse(2));

    pages.set.makeCurrent(3);
    // A name in failing makes the browser throw on that call. The error must not escape, and the
    // slot and tab must still be released.
    pages.browsers[3].failing.insert(QStringLiteral("stop"));
    EXPECT_NO_THROW(closeCurrentPage(pages.set, pages.slots));
    EXPECT_FALSE(pages.slots.inUse(2));
    EXPECT_FALSE(pages.set.isShown(3));
}

// One request to close a page, which need not be the current one, with the state expected
// afterwards.
struct ClosePageCase {
    const char* name;
    QList<int> shown;   // numbered pages shown
    int current;        // the current page
    int closed;         // the page asked to close
    QList<int> after;   // pages shown afterwards, home included
    int newCurrent;     // the current page afterwards
    bool stopsAndFrees; // the page's browser stopped and its slot freed
};

void PrintTo(const ClosePageCase& row, std::ostream* os) {
    *os << row.name;
}

class ClosePage : public ::testing::TestWithParam<ClosePageCase> {};

// Every numbered slot starts in use, so a freed slot shows which one the command touched.
TEST_P(ClosePage, ClosesAShownNumberedPageAsCloseCurrentDoesAndLeavesHomeAndHiddenPagesAlone) {
    const ClosePageCase& c = GetParam();
    Pages pages(c.shown);
    for (int slot = 0; slot < PageSlotTable::SlotCount; ++slot)
        pages.slots.setInUse(slot, true);
    pages.set.makeCurrent(c.current);
    pages.set.setWindowCaptionFor("before");

    closePage(pages.set, pages.slots, c.closed);

    EXPECT_EQ(pages.shownPages(), c.after);
    EXPECT_EQ(pages.set.current(), c.newCurrent);
    // Every browser is checked, not just the closed page's, so a stop sent to the wrong page also
    // fails. In the NoSuchPage row 11 matches no page, so no calls at all are expected.
    for (int page = 0; page < PageSet::PageCount; ++page)
        EXPECT_EQ(pages.browsers[page].calls,
                  c.stopsAndFrees && page == c.closed ? QStringList{QStringLiteral("stop")} : QStringList())
            << "page " << page;
    // Closing page 5 must free slot 4 and leave the other nine in use.
    for (int slot = 0; slot < PageSlotTable::SlotCount; ++slot)
        EXPECT_EQ(pages.slots.inUse(slot), !(c.stopsAndFrees && slot == c.closed - 1)) << "slot " << slot;
    EXPECT_EQ(pages.set.windowCaption(), QStringLiteral("Quelmar--Tobrin V3.0 before"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosePage,
    ::testing::Values(ClosePageCase{"CurrentGoesToItsRightNeighbour", {2, 5, 7}, 5, 5, {0, 2, 7}, 7, true},
                      ClosePageCase{"RightmostCurrentGoesLeft", {2, 5}, 5, 5, {0, 2}, 2, true},
                      ClosePageCase{"AnotherPageKeepsTheCurrent", {2, 5, 7}, 2, 7, {0, 2, 5}, 2, true},
                      ClosePageCase{"PageLeftOfTheCurrentKeepsTheCurrent", {2, 5}, 5, 2, {0, 5}, 5, true},
                      ClosePageCase{"OnlyNumberedPageGoesHome", {10}, 10, 10, {0}, 0, true},
                      ClosePageCase{"HomePageIgnored", {3}, 3, PageSet::HomePage, {0, 3}, 3, false},
                      ClosePageCase{"HiddenPageIgnored", {3}, 0, 4, {0, 3}, 0, false},
                      ClosePageCase{"NoSuchPage", {3}, 3, 11, {0, 3}, 3, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CloseAll, StopsEveryNumberedBrowserAndFreesSlots) {
    Pages pages({1, 4});
    pages.set.makeCurrent(4);
    pages.slots.setInUse(0, true);
    closeAllPages(pages.set, pages.slots);
    EXPECT_EQ(pages.shownPages(), QList<int>({0}));
    EXPECT_EQ(pages.set.current(), 0);
    EXPECT_FALSE(pages.slots.anyInUse());
    // Just pages 1 and 4 are shown, yet the hidden numbered pages are stopped as well; the home
    // page's browser is left running.
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(pages.browsers[k].calls, QStringList{QStringLiteral("stop")}) << k;
    EXPECT_TRUE(pages.browsers[0].calls.isEmpty());
}

// Pages are handled in ascending order, each stopped before it is hidden, and slots are freed
// after the last one. Page 1 is therefore already gone when page 2 throws, while 2 and 3 stay
// shown and slot 5 stays in use. Unlike closing one page, the error reaches the caller.
TEST(CloseAll, AStopErrorEndsItThereWithSlotsKept) {
    Pages pages({1, 2, 3});
    pages.slots.setInUse(5, true);
    pages.browsers[2].failing.insert(QStringLiteral("stop"));
    EXPECT_THROW(closeAllPages(pages.set, pages.slots), Failure);
    EXPECT_EQ(pages.shownPages(), QList<int>({0, 2, 3}));
    EXPECT_TRUE(pages.slots.inUse(5));
}

// Slots 0 and 2 are taken, so slot 1 is the lowest free one and page 2 is used although it is
// already shown. openInNewPage looks at slots alone, unlike slotForNewWindow.
TEST(AddressCommands, NewPageTakesLowestFreeSlotEvenOverASearchPage) {
    Pages pages({2});
    pages.slots.setInUse(0, true);
    pages.slots.setInUse(2, true);
    AddressCommands(pages.set, pages.slots, pages.dialogs)
        .openInNewPage(QStringLiteral("http://例子.cn/a b"));
    EXPECT_TRUE(pages.slots.inUse(1));
    EXPECT_EQ(pages.set.current(), 2);
    // A tab caption is held as GB-encoded bytes, while the window caption and the address passed
    // to the browser stay Unicode strings.
    EXPECT_EQ(pages.set.caption(2), toGb(QStringLiteral("http://例子.cn/a b")));
    EXPECT_EQ(pages.set.windowCaption(), QStringLiteral("Quelmar--Tobrin V3.0 http://例子.cn/a b"));
    EXPECT_EQ(pages.browsers[2].navigations(), QStringList{QStringLiteral("http://例子.cn/a b")});
}

TEST(AddressCommands, NoFreePageShowsOnlyTheMessage) {
    Pages pages;
    for (int i = 0; i < 10; ++i)
        pages.slots.setInUse(i, true);
    AddressCommands(pages.set, pages.slots, pages.dialogs).openInNewPage(QStringLiteral("x"));
    EXPECT_EQ(pages.dialogs.shown, QStringList{QStringLiteral("information 没有空闲的浏览页可以使用")});
    // The caption is still the one a new set starts with, so the command gave up before changing
    // it.
    EXPECT_EQ(pages.set.windowCaption(), QStringLiteral("Quelmar--Tobrin V3.0 Beta 1"));
    EXPECT_EQ(pages.shownPages(), QList<int>({0}));
}

// An empty address is not refused: page 1 is taken, its caption becomes empty and the window
// caption is the bare prefix with its trailing space. The failed navigation is not passed on and
// does not undo any of this.
TEST(AddressCommands, EmptyAddressStillTakesAPageAndANavigateErrorKeepsIt) {
    Pages pages;
    pages.browsers[1].failing.insert(QStringLiteral("navigate"));
    AddressCommands(pages.set, pages.slots, pages.dialogs).openInNewPage(QString());
    EXPECT_EQ(pages.set.windowCaption(), QStringLiteral("Quelmar--Tobrin V3.0 "));
    EXPECT_EQ(pages.set.caption(1), QByteArray());
    EXPECT_TRUE(pages.set.isShown(1));
    EXPECT_TRUE(pages.slots.inUse(0));
}

TEST(AddressCommands, CurrentPageOnHomeKeepsHomeCaption) {
    Pages pages({4});
    AddressCommands(pages.set, pages.slots, pages.dialogs).openInCurrentPage(QStringLiteral("www.a.cn"));
    // Home loads the address and the window caption follows it, but the text on the home tab is
    // fixed.
    EXPECT_EQ(pages.set.caption(0), "Tobrin");
    EXPECT_EQ(pages.browsers[0].navigations(), QStringList{QStringLiteral("www.a.cn")});
    EXPECT_EQ(pages.set.windowCaption(), QStringLiteral("Quelmar--Tobrin V3.0 www.a.cn"));

    pages.set.makeCurrent(4);
    AddressCommands(pages.set, pages.slots, pages.dialogs).openInCurrentPage(QStringLiteral("b"));
    EXPECT_EQ(pages.set.caption(4), "b");
    // Loading into the current page changes a numbered tab's caption without marking its slot, 3
    // for page 4, as in use.
    EXPECT_FALSE(pages.slots.inUse(3));
}

// One link asking for a new window, with the page that must load it and whether that page is newly
// taken.
struct NewWindowCase {
    const char* name;
    QList<int> shown; // numbered pages shown
    QList<int> inUse; // slots marked in use
    int asking;       // the page whose link asks for a new window
    int opensIn;      // the page that loads the link
    bool takesPage;   // that page is handed out: shown, made current, marked in use
};

void PrintTo(const NewWindowCase& c, std::ostream* os) {
    *os << c.name;
}

class NewWindowLink : public ::testing::TestWithParam<NewWindowCase> {};

// A page qualifies when it is both hidden and free. With page 1 shown and slots 1, 2, 3 in use,
// page 1 fails on the first test and pages 2, 3, 4 on the second, so page 5 is taken.
TEST_P(NewWindowLink, OpensInTheFirstPageNeitherShownNorInUseElseInTheAskingPage) {
    const NewWindowCase& c = GetParam();
    Pages pages(c.shown);
    for (int slot : c.inUse)
        pages.slots.setInUse(slot, true);
    pages.set.makeCurrent(c.asking);
    const QString address = QStringLiteral("http://127.0.0.1/r1?from=e2");

    // Asked before the link is opened, because opening it takes the slot and would change the
    // answer.
    const std::optional<int> chosen = slotForNewWindow(pages.set, pages.slots);
    EXPECT_EQ(chosen.has_value(), c.takesPage);
    if (chosen) {
        EXPECT_EQ(PageSlotTable::pageOf(*chosen), c.opensIn);
    }
    openNewWindowLink(pages.set, pages.slots, c.asking, address);

    for (int page = 0; page < PageSet::PageCount; ++page)
        EXPECT_EQ(pages.browsers[page].navigations(),
                  page == c.opensIn ? QStringList{address} : QStringList())
            << "page " << page;
    // The expected state starts from the row's own lists, so when no page is taken the shown pages
    // and slots must be exactly as before.
    QList<int> shown = c.shown;
    QList<int> inUse = c.inUse;
    if (c.takesPage) {
        shown.append(c.opensIn);
        inUse.append(c.opensIn - 1);
        // The address is plain ASCII, so its Latin-1 bytes can stand for the encoded caption.
        EXPECT_EQ(pages.set.caption(c.opensIn), address.toLatin1());
        EXPECT_EQ(pages.set.windowCaption(), PageSet::CaptionPrefix + address);
    } else {
        EXPECT_EQ(pages.set.windowCaption(), QStringLiteral("Quelmar--Tobrin V3.0 Beta 1"));
    }
    // The page taken may fall between the others, as 4 does after 1, 2, 3, 5 to 10, so the list is
    // sorted to match the order of shownPages().
    std::sort(shown.begin(), shown.end());
    shown.prepend(PageSet::HomePage);
    EXPECT_EQ(pages.shownPages(), shown);
    EXPECT_EQ(pages.set.current(), c.takesPage ? c.opensIn : c.asking);
    for (int slot = 0; slot < PageSlotTable::SlotCount; ++slot)
        EXPECT_EQ(pages.slots.inUse(slot), inUse.contains(slot)) << "slot " << slot;
    // Running out of pages falls back to the asking page silently, where openInNewPage would show
    // a message.
    EXPECT_TRUE(pages.dialogs.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewWindowLink,
    ::testing::Values(
        // A search with engine 4 unticked: its page is the one to take, not the free result page T1.
        NewWindowCase{"SearchWithOneEngineUnticked", {1, 2, 3, 5, 6, 7, 8, 9, 10}, {}, 2, 4, true},
        NewWindowCase{"AllTenResultPagesShown", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}, 7, 7, false},
        NewWindowCase{"HiddenPagesInUseAreSkipped", {1}, {1, 2, 3}, 1, 5, true},
        NewWindowCase{"ShownPageInUseIsSkipped", {1, 2}, {0, 1}, 2, 3, true},
        NewWindowCase{"EverySlotInUse", {3}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, 3, false},
        NewWindowCase{"HomePageAsksWithAPageFree", {}, {}, PageSet::HomePage, 1, true},
        NewWindowCase{"HomePageAsksWithNoPageFree",
                      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                      {},
                      PageSet::HomePage,
                      PageSet::HomePage,
                      false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PageCommands, SaveAllReportsEachFailingPageAndGoesOn) {
    Pages pages({2, 5});
    pages.slots.setInUse(6, true); // hidden but in use: skipped
    // Both calls are made to fail at once, so page 2 also fails in the printAll step below.
    pages.browsers[2].failing = {QStringLiteral("saveAs"), QStringLiteral("print")};
    PageCommands(pages.set, pages.dialogs).saveAll();
    // One message for page 2, and page 5 is still saved after it. Home is not part of the run, and
    // page 7 is skipped because being shown is what counts, not its slot.
    EXPECT_EQ(pages.dialogs.shown, QStringList{QStringLiteral("information 保存失败")});
    EXPECT_EQ(pages.browsers[5].calls, QStringList{QStringLiteral("saveAs")});
    EXPECT_TRUE(pages.browsers[7].calls.isEmpty());
    EXPECT_TRUE(pages.browsers[0].calls.isEmpty());

    pages.browsers[5].failing = {QStringLiteral("saveAs"), QStringLiteral("print")};
    pages.dialogs.shown.clear();
    PageCommands(pages.set, pages.dialogs).printAll();
    // The message is repeated for each failing page rather than shown once for the run.
    EXPECT_EQ(pages.dialogs.shown,
              QStringList({QStringLiteral("information 打印失败"), QStringLiteral("information 打印失败")}));
}

// The commands object looks up the current page at each call, so the same object reaches page 3
// after makeCurrent. A failing save or print is still recorded by the browser but shows no
// message, unlike saveAll and printAll.
TEST(PageCommands, CurrentPageCommandsReachTheCurrentBrowserAndDropErrors) {
    Pages pages({3});
    PageCommands commands(pages.set, pages.dialogs);
    commands.back(); // home page current: the home page's browser
    pages.set.makeCurrent(3);
    pages.browsers[3].failing = {QStringLiteral("saveAs"), QStringLiteral("print")};
    commands.forward();
    commands.stop();
    commands.refresh();
    commands.save();
    commands.print();
    EXPECT_EQ(pages.browsers[0].calls, QStringList{QStringLiteral("back")});
    EXPECT_EQ(pages.browsers[3].calls,
              QStringList({QStringLiteral("forward"), QStringLiteral("stop"), QStringLiteral("refresh"),
                           QStringLiteral("saveAs"), QStringLiteral("print")}));
    EXPECT_TRUE(pages.dialogs.shown.isEmpty());
}

} // namespace

// A search hides, shows and captions ten pages as one change; a load shows in the load marks, not in the
// pages' mirror, while what keeps a record of the pages still hears of it.
TEST(PageSetChanges, ABatchIsToldOnceAndALoadApartFromTheMirror) {
    PageSet pages;
    int mirrored = 0, watched = 0, loads = 0;
    pages.setChangeHandler([&] { ++mirrored; });
    pages.setWatcher([&] { ++watched; });
    {
        // The batch must be a named object: it holds notifications back until its scope ends, and
        // a temporary would end at once.
        const PageSet::ChangeBatch outer(pages);
        pages.hide(1);
        {
            const PageSet::ChangeBatch inner(pages);
            pages.setCaption(2, "x");
        }
        pages.show(1);
        // The inner batch has already ended here, so nested batches must wait for the outermost
        // one before telling anyone.
        EXPECT_EQ(mirrored, 0);
    }
    // Hide, caption and show add up to one call for each handler.
    EXPECT_EQ(mirrored, 1);
    EXPECT_EQ(watched, 1);

    pages.setLoadingHandler([&] { ++loads; });
    pages.setLoading(3, true);
    // Setting the same value again is no change and must not be reported.
    pages.setLoading(3, true);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(mirrored, 1);
    // One call came from the batch and one from the load, while mirrored stays at 1 because a load
    // goes to its own handler.
    EXPECT_EQ(watched, 2);
    EXPECT_TRUE(pages.isLoading(3));
}
