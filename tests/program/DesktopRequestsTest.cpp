// Requests from the command line and the desktop, carried out in the real main window with recording
// browsers.

#include "program/DesktopRequests.h"
#include "search/CategoryTabs.h"
#include "support/RunEvents.h"
#include "window/MainWindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QStatusBar>

namespace {

using Action = ProgramRequest::Action;
using DesktopRequests = MainWindowFixture;

// A request that comes while the program starts waits for the start-up sequence, which runs as the start
// mode says (here: navigator mode); the search then switches to search mode and the asked category.
TEST_F(DesktopRequests, ASearchWaitsForTheStartUpAndSearchesInSearchModeAndTheAskedCategory) {
    writeCatalogue();
    TempWorkDir::write(QStringLiteral("sz.qor"), "1\r\n");
    createWindow();
    carryOutRequest(*window, {Action::Search, QStringLiteral("播放器 C++"), 1});
    for (const RecordingBrowser& browser : browsers)
        EXPECT_TRUE(browser.calls.isEmpty());

    showWindow();
    ASSERT_TRUE(runEventsUntil([&] { return !browsers[2].navigations().isEmpty(); }));
    EXPECT_EQ(window->workingMode(), WorkingMode::Search);
    EXPECT_FALSE(navigatorStandIn.isVisible());
    EXPECT_EQ(window->categoryTabs()->activeCategory(), 1);
    EXPECT_EQ(window->keywordField()->text(), QStringLiteral("播放器 C++"));
    EXPECT_EQ(browsers[2].navigations(),
              QStringList{QStringLiteral("http://rj.test/2?q=%E6%92%AD%E6%94%BE%E5%99%A8%20C%2B%2B&n=2")});
    EXPECT_EQ(window->keywordHistory().keywords().value(0), QStringLiteral("播放器 C++"));
}

TEST_F(DesktopRequests, TheSelectionIsSearchedByTheSelectionRulesAndNothingSelectedIsANote) {
    start();
    clearCalls();
    QGuiApplication::clipboard()->setText(QStringLiteral("  北京\r\n\t天气  "));
    carryOutRequest(*window, {Action::SearchSelection, {}, 4});
    EXPECT_EQ(window->categoryTabs()->activeCategory(), 4);
    EXPECT_EQ(window->keywordField()->text(), QStringLiteral("北京 天气"));
    EXPECT_EQ(
        browsers[1].navigations(),
        QStringList{QStringLiteral("http://news.test/1?q=%E5%8C%97%E4%BA%AC%20%E5%A4%A9%E6%B0%94&n=1")});

    clearCalls();
    QGuiApplication::clipboard()->setText(QStringLiteral(" \n "));
    carryOutRequest(*window, {Action::SearchSelection, {}, std::nullopt});
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("桌面上没有选中的文字，没有搜索。"));
    for (const RecordingBrowser& browser : browsers)
        EXPECT_TRUE(browser.calls.isEmpty());
    EXPECT_EQ(window->keywordField()->text(), QStringLiteral("北京 天气"));
}

// The desktop entry's actions and an address: the new search leaves the last keyword selected for typing
// over; the navigator action in navigator mode keeps the pages opened since; an address opens in the first
// free page.
TEST_F(DesktopRequests, NewSearchNavigatorAndAddress) {
    start();
    window->keywordField()->setText(QStringLiteral("旧词"));
    window->keywordField()->deselect();
    window->enterNavigatorMode();
    clearCalls();

    carryOutRequest(*window, {Action::NewSearch, {}, std::nullopt});
    EXPECT_EQ(window->workingMode(), WorkingMode::Search);
    EXPECT_EQ(window->keywordField()->selectedText(), QStringLiteral("旧词"));
    EXPECT_TRUE(runEventsUntil([&] { return window->keywordField()->hasFocus(); }));
    for (const RecordingBrowser& browser : browsers)
        EXPECT_TRUE(browser.calls.isEmpty());

    carryOutRequest(*window, {Action::Navigator, {}, std::nullopt});
    EXPECT_EQ(window->workingMode(), WorkingMode::Navigator);
    carryOutRequest(*window, {Action::OpenAddress, QStringLiteral("http://a.test/?q=x y"), std::nullopt});
    EXPECT_EQ(browsers[1].navigations(), QStringList{QStringLiteral("http://a.test/?q=x y")});
    carryOutRequest(*window, {Action::Navigator, {}, std::nullopt});
    EXPECT_EQ(shownNumbered(), QList<int>{1});
}

// A desktop's search box asks while the user types there: the warmer is told, and the window neither comes
// up nor changes.
TEST_F(DesktopRequests, AWarmUpAsksTheWarmerAndLeavesTheWindowAsItIs) {
    start();
    int asked = 0;
    window->setAboutToSearchHandler([&asked] { ++asked; });
    window->enterNavigatorMode();
    window->showMinimized();
    clearCalls();

    carryOutRequest(*window, {Action::WarmUp, {}, std::nullopt});
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window->isMinimized());
    EXPECT_EQ(window->workingMode(), WorkingMode::Navigator);
    for (const RecordingBrowser& browser : browsers)
        EXPECT_TRUE(browser.calls.isEmpty());
}

struct OutsideAddressCase {
    const char* name;
    int engines;
    bool searched;
    // Where the first and the second address open; none: the no-free-page box.
    std::optional<int> first, second;
};

void PrintTo(const OutsideAddressCase& row, std::ostream* os) {
    *os << row.name;
}

class OutsideAddress : public MainWindowFixture, public ::testing::WithParamInterface<OutsideAddressCase> {
protected:
    // Opens the address from outside and gives the page that loaded it, or none.
    std::optional<int> openFromOutside(const QString& address) {
        clearCalls();
        carryOutRequest(*window, {Action::OpenAddress, address, std::nullopt});
        std::optional<int> loaded;
        for (int k = 1; k <= 10; ++k) {
            if (browsers[k].navigations().isEmpty())
                continue;
            EXPECT_FALSE(loaded) << "a second page loaded: " << k;
            EXPECT_EQ(browsers[k].navigations(), QStringList{address});
            loaded = k;
        }
        return loaded;
    }
};

// An engine's answer stays: the address takes a page that shows nothing, or none at all.
TEST_P(OutsideAddress, TakesAPageThatShowsNoDocument) {
    const OutsideAddressCase& row = GetParam();
    start("0\r\n", row.engines);
    if (row.searched) {
        window->keywordField()->setText(QStringLiteral("k"));
        window->search();
    }
    const QStringList captionsBefore = tabCaptions();
    dialogs.shown.clear();

    const QString one = QStringLiteral("http://one.test/");
    EXPECT_EQ(openFromOutside(one), row.first);
    const QString two = QStringLiteral("http://two.test/");
    EXPECT_EQ(openFromOutside(two), row.second);
    QStringList captions = captionsBefore;
    QStringList boxes;
    for (const auto& [page, address] : {std::pair(row.first, one), std::pair(row.second, two)})
        if (page)
            captions[*page] = address;
        else
            boxes.append(QStringLiteral("information 没有空闲的浏览页可以使用"));
    EXPECT_EQ(tabCaptions(), captions);
    EXPECT_EQ(dialogs.shown, boxes);
    if (row.second) {
        EXPECT_EQ(window->pages().current(), *row.second);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OutsideAddress,
                         ::testing::Values(OutsideAddressCase{"EnginePagesBeforeASearch", 4, false, 1, 2},
                                           OutsideAddressCase{"BesideFourResults", 4, true, 5, 6},
                                           OutsideAddressCase{"BesideNineResults", 9, true, 10, std::nullopt},
                                           OutsideAddressCase{"TenResultsLeaveNoPage", 10, true, std::nullopt,
                                                              std::nullopt}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
