/*
 * Checks what the window tells about the loading of a search's pages: the tabs' icons and
 * tooltips, the summary in the status line, the retry of failed pages and the report of each
 * engine's answer. SetUp runs a search, then the tests play the browsers' starts, ends, stops and
 * texts and read the results. The state of a page comes from its loads, while the words around it
 * depend on which category is selected, so several tests change the category with the pages left
 * in place.
 */
#include "window/MainWindowFixture.h"

#include "pages/model/PageLoadMarks.h"
#include "pages/tabs/PageTabs.h"
#include "search/CategoryTabs.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

#include <functional>

namespace {

// The window after a search of the first category's four engines, whose pages 1..4 have been sent.
class LoadMarksWindow : public MainWindowFixture {
protected:
    // One call of the search-load handler. The calls are kept in the order in which the loads
    // ended, not in page order.
    struct Ended {
        QString folder;
        QByteArray engine;
        LoadOutcome outcome;
        qint64 elapsedMs = 0;
    };

    void SetUp() override {
        start();
        // Set before the search, so that no end of its pages can be missed.
        window->setSearchLoadEndedHandler(
            [this](const QString& folder, const QByteArray& engine, const LoadOutcome& outcome, qint64 ms) {
                ended.push_back({folder, engine, outcome, ms});
            });
        window->keywordField()->setText(QStringLiteral("天气"));
        window->command(MainWindow::Command::Search)->trigger();
        // The search's own navigations are forgotten, so a test sees just the calls it causes
        // itself.
        clearCalls();
    }
    QString status() const { return window->statusText(); }
    PageTabs* tabs() const { return window->pageTabs(); }
    // QIcon has no comparison of its own. Copies of one icon share its cache key, so this works as
    // long as loadMarkIcon() gives out the same icon for a state each time.
    qint64 iconOf(int page) const { return tabs()->tabIcon(page).cacheKey(); }
    static qint64 markIcon(PageLoadState state) { return PageTabs::loadMarkIcon(state).cacheKey(); }
    // The folder of the category selected now, not of the one searched, so it has to be read
    // before a test changes the tab. A category must be selected, since the optional is read
    // unchecked.
    QString folder() const { return searchCategories().at(*window->categoryTabs()->activeCategory()).folder; }

    std::vector<Ended> ended;
};

TEST_F(LoadMarksWindow, TheSearchsOwnLoadsAreToldOnceWithTheEngineAndTheTime) {
    browsers[1].sendLoadStarted();
    browsers[2].sendLoadStarted();
    browsers[3].sendLoadStarted();
    browsers[1].sendLoadEnded();
    browsers[2].sendLoadEnded({LoadFailure::HttpStatus, 503});
    // A load that was stopped gives no answer of the engine's: it is not told, and the new load of
    // page 3 further down does not make up for it.
    browsers[3].sendLoadStopped();
    // Later loads of the same pages, a link followed, are the user's own.
    browsers[1].sendLoadStarted();
    browsers[1].sendLoadEnded({LoadFailure::NoConnection});
    browsers[3].sendLoadStarted();
    browsers[3].sendLoadEnded();

    // Pages 1 and 2 give the two entries. The second load of page 1 fails, and an entry for it
    // would charge the engine with a page the user opened.
    ASSERT_EQ(ended.size(), 2u);
    const QByteArray prefix = folder().toLatin1();
    EXPECT_EQ(ended[0].folder, folder());
    EXPECT_EQ(ended[0].engine, prefix + "-1");
    EXPECT_EQ(ended[0].outcome, LoadOutcome{});
    EXPECT_EQ(ended[1].engine, prefix + "-2");
    EXPECT_EQ(ended[1].outcome, (LoadOutcome{LoadFailure::HttpStatus, 503}));
    // The times come from a real clock, so they are held to a range and not to a value.
    for (const Ended& end : ended) {
        EXPECT_GE(end.elapsedMs, 0);
        EXPECT_LT(end.elapsedMs, 60000);
    }
}

TEST_F(LoadMarksWindow, NumberedTabsShowTheirMarkAndSayItWhileTheHomeTabAndCaptionsStay) {
    const QStringList captions = tabCaptions();
    const qint64 homeIcon = iconOf(PageSet::HomePage);
    // The title becomes the first line of the tooltip. Page 2 gets none, so its tooltip below is
    // the state alone.
    browsers[1].sendTitle(QStringLiteral("天气 - 搜索"));
    browsers[1].sendLoadStarted();
    browsers[2].sendLoadStarted();
    browsers[PageSet::HomePage].sendLoadStarted();
    EXPECT_EQ(iconOf(1), markIcon(PageLoadState::Loading));
    EXPECT_EQ(tabs()->tabToolTip(1), QStringLiteral("天气 - 搜索\n正在载入"));
    EXPECT_EQ(iconOf(4), markIcon(PageLoadState::Loading)) << "asked by the search, though not started yet";

    browsers[1].sendLoadEnded();
    browsers[2].sendLoadEnded({LoadFailure::ConnectionRefused});
    // The home page starts and fails like the others, yet keeps its icon and has no tooltip, as it
    // is no page of a search.
    browsers[PageSet::HomePage].sendLoadEnded({LoadFailure::HttpStatus, 500});
    EXPECT_EQ(iconOf(1), markIcon(PageLoadState::Loaded));
    EXPECT_EQ(tabs()->tabToolTip(1), QStringLiteral("天气 - 搜索\n已载入"));
    EXPECT_EQ(iconOf(2), markIcon(PageLoadState::Failed));
    EXPECT_EQ(tabs()->tabToolTip(2), QStringLiteral("失败：连接被拒绝"));
    EXPECT_NE(markIcon(PageLoadState::Failed), markIcon(PageLoadState::Loaded));
    EXPECT_EQ(iconOf(PageSet::HomePage), homeIcon);
    EXPECT_EQ(tabs()->tabToolTip(PageSet::HomePage), QString());
    EXPECT_EQ(tabCaptions(), captions);
    for (int page = 0; page < PageSet::PageCount; ++page)
        EXPECT_EQ(tabs()->tabText(page), captions[page]);
}

TEST_F(LoadMarksWindow, TheSummaryStandsInPlaceOfThePagesTextsButNotOfAHoveredLink) {
    // All four pages were asked for and none has ended. Parts whose count is zero are left out, so
    // neither loaded nor failed is mentioned.
    EXPECT_EQ(status(), QStringLiteral("仍在载入 4 个"));
    for (int page = 1; page <= 4; ++page)
        browsers[page].sendLoadStarted();
    browsers[1].sendLoadEnded();
    // A page's own text arrives after its end and must not push the summary aside.
    browsers[1].sendStatusText(QStringLiteral("完成"));
    EXPECT_EQ(status(), QStringLiteral("已载入 1 个，仍在载入 3 个"));
    browsers[2].sendLoadEnded({LoadFailure::TimedOut});
    browsers[3].sendLoadEnded({LoadFailure::HttpStatus, 404});
    // The timeout and the 404 fall under one count of failures; the kinds are not told apart here.
    EXPECT_EQ(status(), QStringLiteral("已载入 1 个，失败 2 个，仍在载入 1 个"));

    browsers[1].sendHoveredLink(QStringLiteral("http://a.test/r1"));
    EXPECT_EQ(status(), QStringLiteral("http://a.test/r1"));
    browsers[4].sendLoadEnded();
    EXPECT_EQ(status(), QStringLiteral("http://a.test/r1")) << "the pointer is still on the link";
    // An empty link means the pointer has left it. The summary comes back with the end of page 4
    // in it, which was counted while the link was shown: 2 loaded, 2 failed, none loading.
    browsers[1].sendHoveredLink(QString());
    browsers[1].sendStatusText(QStringLiteral("完成"));
    EXPECT_EQ(status(), QStringLiteral("已载入 2 个，失败 2 个"));

    // Closing a page takes it out of the count.
    window->pages().makeCurrent(2);
    window->closeCurrentPage();
    EXPECT_EQ(window->statusText(), QStringLiteral("已载入 2 个，失败 1 个"));

    // Another page selected, the pages speak for themselves again, that page first.
    browsers[4].sendStatusText(QStringLiteral("无法打开网页 http://d.test/"));
    browsers[3].sendStatusText(QStringLiteral("完成"));
    // Page 3 spoke last, but page 4 is the one selected, so the text it sent earlier is shown.
    tabs()->selectByUser(4);
    EXPECT_EQ(status(), QStringLiteral("无法打开网页 http://d.test/"));
    browsers[4].sendStatusText(QStringLiteral("正在打开网页 http://a.test/ ..."));
    EXPECT_EQ(status(), QStringLiteral("正在打开网页 http://a.test/ ..."));
}

// The slow ones are retried too; the end-to-end test waits the ten seconds for that.
TEST_F(LoadMarksWindow, RetryLoadsAgainOnlyTheFailedPages) {
    for (int page = 1; page <= 4; ++page)
        browsers[page].sendLoadStarted();
    browsers[1].sendLoadEnded();
    browsers[2].sendLoadEnded({LoadFailure::TooManyRedirects});
    browsers[3].sendLoadEnded({LoadFailure::HttpStatus, 502});
    // Page 4 still loads, for less than ten seconds.

    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(browsers[2].calls, QStringList{QStringLiteral("refresh")});
    EXPECT_EQ(browsers[3].calls, QStringList{QStringLiteral("refresh")});
    // The loaded page, the one still loading and the pages outside the search are left alone.
    for (int page : {0, 1, 4, 5})
        EXPECT_EQ(browsers[page].calls, QStringList()) << page;
    // Asking for the reload is enough to count pages 2 and 3 as loading again, before their
    // browsers report a start: with page 4 that makes three.
    EXPECT_EQ(status(), QStringLiteral("已载入 1 个，仍在载入 3 个"));
    // The first ends of pages 1, 2 and 3.
    EXPECT_EQ(ended.size(), 3u) << "a retry is not the search";

    // The ends of pages 2 and 3 belong to the retry and add nothing; page 4 ends for the first
    // time, which takes the count from 3 to 4.
    for (int page : {2, 3, 4}) {
        browsers[page].sendLoadStarted();
        browsers[page].sendLoadEnded();
    }
    EXPECT_EQ(status(), QStringLiteral("已载入 4 个"));
    EXPECT_EQ(ended.size(), 4u) << "page 4's own first end";
    clearCalls();
    QAction* retry = window->action(QStringLiteral("retryFailedPages"));
    EXPECT_FALSE(retry->isEnabled()) << "no page failed or is slow";
    // Triggered although disabled: even then no browser may get a call.
    retry->trigger();
    for (const RecordingBrowser& browser : browsers)
        EXPECT_EQ(browser.calls, QStringList());
}

// Another category's tab re-captions the pages with its engines while they still show the search's pages:
// the marks say whose pages they are, and the record keeps the engine that answered.
TEST_F(LoadMarksWindow, AfterAnotherCategoryIsSelectedThePagesSayTheyShowTheEarlierSearch) {
    const int searched = *window->categoryTabs()->activeCategory();
    // Needs a category after the searched one.
    const int other = searched + 1;
    const QString searchedCaption = searchCategories().at(searched).tabCaption;
    // Taken while the searched category is still selected, as folder() would name the other one
    // later.
    const QString prefix = folder();
    for (int page = 1; page <= 4; ++page)
        browsers[page].sendLoadStarted();
    browsers[1].sendTitle(QStringLiteral("天气 - 搜索"));
    browsers[1].sendLoadEnded();
    browsers[2].sendLoadEnded({LoadFailure::Incomplete});
    browsers[3].sendLoadEnded();
    window->categoryTabs()->setCurrentIndex(other);

    const QStringList captions = tabCaptions();
    EXPECT_EQ(captions[1], searchCategories().at(other).folder + QStringLiteral("-1"))
        << "the captions name the shown category's engines";
    // The two-string arg() fills %1 and %2 in one step and leaves %3, the lowest marker left, to
    // the arg(number) that follows. With the folder "ty", page 2 becomes “ty-2”.
    const QString whose = QStringLiteral("上次搜索的页面，来自“%1”分类的“%2-%3”");
    // The page's title still comes first; page 2 has none and starts with the words on whose page
    // it is.
    EXPECT_EQ(tabs()->tabToolTip(1), QStringLiteral("天气 - 搜索\n") +
                                         whose.arg(searchedCaption, prefix).arg(1) +
                                         QStringLiteral("：已载入"));
    EXPECT_EQ(tabs()->tabToolTip(2),
              whose.arg(searchedCaption, prefix).arg(2) + QStringLiteral("：失败：页面不完整"));
    EXPECT_EQ(tabs()->tabToolTip(4),
              whose.arg(searchedCaption, prefix).arg(4) + QStringLiteral("：正在载入"));
    // One icon for all four, whether loaded, failed or still loading: the state is then told by
    // the tooltip alone.
    for (int page = 1; page <= 4; ++page)
        EXPECT_EQ(iconOf(page), PageTabs::earlierSearchIcon().cacheKey()) << page;
    EXPECT_NE(PageTabs::earlierSearchIcon().cacheKey(), markIcon(PageLoadState::Loaded));
    // Pages 1 and 3 loaded, page 2 failed, page 4 still loading, counted as before with the
    // searched category named in front.
    EXPECT_EQ(status(),
              QStringLiteral("上次搜索（%1）：已载入 2 个，失败 1 个，仍在载入 1 个").arg(searchedCaption));

    // The page still loading is the searched engine's, whatever its caption says now.
    browsers[4].sendLoadEnded();
    ASSERT_EQ(ended.size(), 4u);
    EXPECT_EQ(ended.back().folder, searchCategories().at(searched).folder);
    EXPECT_EQ(ended.back().engine, prefix.toLatin1() + "-4");
    EXPECT_EQ(status(), QStringLiteral("上次搜索（%1）：已载入 3 个，失败 1 个").arg(searchedCaption));

    // Back on the searched category the captions and the marks agree again.
    window->categoryTabs()->setCurrentIndex(searched);
    // No page was loaded again for this. The states were kept, and just the way of telling them
    // had changed.
    EXPECT_EQ(tabs()->tabToolTip(2), QStringLiteral("失败：页面不完整"));
    EXPECT_EQ(iconOf(1), markIcon(PageLoadState::Loaded));
    EXPECT_EQ(status(), QStringLiteral("已载入 3 个，失败 1 个"));

    // A search in the other category replaces the pages: they are its engines' now.
    window->categoryTabs()->setCurrentIndex(other);
    // The keyword from SetUp still stands in the field, so this searches the other category with
    // it.
    window->command(MainWindow::Command::Search)->trigger();
    for (int page = 1; page <= 4; ++page) {
        EXPECT_EQ(iconOf(page), markIcon(PageLoadState::Loading)) << page;
        EXPECT_FALSE(tabs()->tabToolTip(page).contains(QStringLiteral("上次搜索"))) << page;
    }
    EXPECT_EQ(status(), QStringLiteral("仍在载入 4 个"));
}

// A page of the search given another document is no search's page once another category is shown.
struct OwnDocumentCase {
    // Also the last part of the test's name, so it has to keep to letters, digits and underscores.
    const char* name;
    // Puts another document into the current page, or closes that page; the test makes page 1
    // current before the call.
    std::function<void(MainWindow&)> give; // page 1 current
};

// Found by GoogleTest through the argument's type, so that a case is printed by its name and not
// as raw bytes.
void PrintTo(const OwnDocumentCase& row, std::ostream* os) {
    *os << row.name;
}

class LoadMarksWindowOwnDocument : public LoadMarksWindow,
                                   public ::testing::WithParamInterface<OwnDocumentCase> {};

// Page 1 first loads as a page of the search, so it would be called the earlier search's if the
// step in between were not noticed. Its load state is kept all the same: the tooltip disowns the
// page and still says that it loaded.
TEST_P(LoadMarksWindowOwnDocument, IsNotCalledTheEarlierSearchs) {
    browsers[1].sendLoadStarted();
    browsers[1].sendLoadEnded();
    window->pages().makeCurrent(1);
    GetParam().give(*window);
    window->categoryTabs()->setCurrentIndex(*window->categoryTabs()->activeCategory() + 1);
    EXPECT_EQ(tabs()->tabToolTip(1), QStringLiteral("不是这个分类的搜索页面：已载入"));
}

INSTANTIATE_TEST_SUITE_P(
    LoadMarksWindow, LoadMarksWindowOwnDocument,
    ::testing::Values(OwnDocumentCase{"ClosedAndShownAgain", [](MainWindow& w) { w.closeCurrentPage(); }},
                      OwnDocumentCase{"AnAddressOpenedInIt",
                                      [](MainWindow& w) {
                                          w.addressField()->setText(QStringLiteral("http://x.test/"));
                                          w.command(MainWindow::Command::OpenAddressInCurrentPage)->trigger();
                                      }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(LoadMarksWindow, StopEndsTheCountOfPagesNotStartedYet) {
    browsers[1].sendLoadStarted();
    browsers[1].sendLoadEnded();
    // Pages 2 to 4 were asked for but had not started, so no end would ever come for them. The
    // stop takes them out of the count, not as failures, and the one page that loaded is left.
    window->command(MainWindow::Command::StopAll)->trigger();
    EXPECT_EQ(status(), QStringLiteral("已载入 1 个"));
}

} // namespace
