/*
 * PageLoadMarks keeps a mark for each page, the counts of the latest search and the reports of
 * that search's own loads. Most cases are short scripts: Played turns each step into a call with
 * an explicit time, then reads back the marks, the summary, the pages to retry and the reports. No
 * real clock is involved, so a load becomes slow or times out only when a step passes a later
 * time. The remaining tests call PageLoadMarks directly, or check how net error codes become
 * failures and words.
 */
#include "pages/model/PageLoadMarks.h"

#include "support/QtPrinting.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Plays a script of steps separated by ";" on the marks, each "<what> <pages...> [outcome] [@ms]":
// search 1 2 3 @0, start 1 @5, end 1 ok @300 (or a status, 503, or a net error, -102), stop 1, tick @11000,
// retry 2 (as the retry command does), leave 2 @12000 (closed), stopall (the Stop command), replace @15000
// (a new search is about to send its pages), unread 1 (no result could be read from it).
struct Played {
    PageLoadMarks marks;
    QStringList reports; // "<page> <outcome text or 已载入> <ms>"

    explicit Played(const char* script) {
        // The handler is set before any step runs, so no report is missed. It captures this, so a
        // Played must stay where it was built and not be copied.
        marks.setSearchLoadEndedHandler([this](int page, const LoadOutcome& outcome, qint64 elapsedMs) {
            reports.append(QStringLiteral("%1 %2 %3")
                               .arg(page)
                               .arg(outcome.loaded() ? QStringLiteral("已载入") : loadFailureText(outcome))
                               .arg(elapsedMs));
        });
        // simplified() drops the space after each semicolon, which would otherwise give an empty
        // first word.
        for (const QString& step : QString::fromUtf8(script).split(u';', Qt::SkipEmptyParts))
            play(step.simplified().split(u' '));
    }

    // The words are taken from both ends: the step's name from the front, the time from the back,
    // then for "end" its outcome from the back. What remains are page numbers. "end 1 2 ok @50"
    // leaves 1 and 2, both ending as loaded at 50.
    void play(QStringList words) {
        const QString what = words.takeFirst();
        qint64 at = 0;
        if (!words.isEmpty() && words.constLast().startsWith(u'@'))
            at = words.takeLast().mid(1).toLongLong();
        LoadOutcome outcome;
        if (what == QLatin1String("end")) {
            const QString word = words.takeLast();
            // A positive number is an HTTP status and a negative one a net error, so 503 and -102
            // need no further marking in the script. "ok" gives the default outcome, which counts
            // as loaded.
            outcome = word == QLatin1String("ok") ? LoadOutcome{}
                      : word.toInt() > 0          ? LoadOutcome{LoadFailure::HttpStatus, word.toInt()}
                                                  : outcomeOfNetError(word.toInt());
        }
        QList<int> pages;
        for (const QString& word : words)
            pages.append(word.toInt());
        // These steps concern the search as a whole and are called once, with all their pages
        // together. "replace" comes before the next "search" because it closes the account of the
        // old one: a load started at 8000 and replaced at 15000 is reported as timed out after
        // 7000, while a page still waiting its turn is not reported.
        if (what == QLatin1String("search"))
            marks.searchSent(pages, at);
        else if (what == QLatin1String("tick"))
            marks.advanceTo(at);
        else if (what == QLatin1String("stopall"))
            marks.searchStopped();
        else if (what == QLatin1String("replace"))
            marks.searchReplaces(at);
        // These steps act on one page at a time, so "start 1 2 @0" makes two calls. "leave" on a
        // running load reports a timeout and drops the page from the counts but leaves its mark;
        // on a page that has not started it reports nothing.
        for (int page : pages) {
            if (what == QLatin1String("start"))
                marks.loadStarted(page, at);
            else if (what == QLatin1String("end"))
                marks.loadEnded(page, outcome, at);
            else if (what == QLatin1String("stop"))
                marks.loadStopped(page);
            else if (what == QLatin1String("retry"))
                marks.retrying(page);
            else if (what == QLatin1String("leave"))
                marks.leaveSearch(page, at);
            else if (what == QLatin1String("unread"))
                marks.setUnread(page);
        }
    }

    // "<page>:<description>" of the pages 1..4 that have a mark.
    QString descriptions() const {
        // Only pages 1 to 4 are looked at, so a script that used a higher number would not show
        // its mark here.
        QStringList marked;
        for (int page = 1; page <= 4; ++page)
            if (!marks.description(page).isEmpty())
                marked.append(QStringLiteral("%1:%2").arg(page).arg(marks.description(page)));
        return marked.join(u'|');
    }
    // Keeps the order in which pagesToRetry gives the pages, so the rows check that order too.
    QString retried() const {
        QStringList pages;
        for (int page : marks.pagesToRetry())
            pages.append(QString::number(page));
        return pages.join(u' ');
    }
};

struct MarksCase {
    const char* name;
    const char* script;
    // A stopped load gives back the mark the page had before it: after a 503, a search whose load
    // is stopped shows HTTP 503 again, and a page with no earlier load shows nothing. A slow load
    // tells its whole seconds, so one started at 0 reads 12 秒 at 12900.
    const char* descriptions;
    // Counts only the pages of the latest search, leaving out parts that are zero. It is empty
    // when no search was sent or each of its pages was stopped, and a page loaded again outside
    // the search keeps the count it had.
    const char* summary;
    // Slow pages are listed as well as failed ones: of two loads started at 1000 and 2000, only
    // the first is slow at 11000 and can be retried. A failed page leaves the list once its retry
    // starts loading.
    const char* retried; // the pages 重试失败的页面 loads again
    // Times run from the page's own start, not from the search: sent at 0, started at 5 and ended
    // at 300 gives 295. A load running for thirty seconds is reported as timed out at 30000 though
    // it goes on, and its later end changes the mark without a second report. A retry is not
    // reported either.
    const char* reports; // the search's own loads that ended, "|" between them
};

void PrintTo(const MarksCase& row, std::ostream* os) {
    *os << row.name;
}

class Marks : public ::testing::TestWithParam<MarksCase> {};

TEST_P(Marks, FollowTheLoadsAndTheSearch) {
    const MarksCase& row = GetParam();
    // The constructor plays the whole script, so what follows only reads the final state.
    const Played played(row.script);
    EXPECT_EQ(played.descriptions(), QString::fromUtf8(row.descriptions));
    EXPECT_EQ(played.marks.summary(), QString::fromUtf8(row.summary));
    EXPECT_EQ(played.retried(), QString::fromUtf8(row.retried));
    EXPECT_EQ(played.reports.join(u'|'), QString::fromUtf8(row.reports));
}

// Between "search" and "start" a page waits its turn but already counts as loading. An "end" in
// that time belongs to an earlier load: with the search at 50, an end at 60, a start at 70 and an
// end at 90, only the last is reported, with 20. Once the search's load has ended, a later load
// changes the mark alone, so a page can read HTTP 404 while the summary still counts it as loaded.
INSTANTIATE_TEST_SUITE_P(
    PageLoadMarks, Marks,
    ::testing::Values(
        MarksCase{"PagesAreCountedAsTheyEnd",
                  "search 1 2 3 @0; start 1 2 3 @5; end 1 ok @300; end 2 503 @400",
                  "1:已载入|2:失败：HTTP 503|3:正在载入", "已载入 1 个，失败 1 个，仍在载入 1 个", "2",
                  "1 已载入 295|2 HTTP 503 395"},
        MarksCase{"AZeroPartIsLeftOut",
                  "search 1 2 3 4 @0; start 1 2 3 4 @0; end 1 2 ok @50; end 3 -102 @60; end 4 -105 @70",
                  "1:已载入|2:已载入|3:失败：连接被拒绝|4:失败：找不到服务器", "已载入 2 个，失败 2 个",
                  "3 4", "1 已载入 50|2 已载入 50|3 连接被拒绝 60|4 找不到服务器 70"},
        MarksCase{"APageThatWaitedItsTurnIsTimedFromItsOwnStart",
                  "search 1 2 @0; start 1 @0; end 1 ok @50; start 2 @50; end 2 ok @120", "1:已载入|2:已载入",
                  "已载入 2 个", "", "1 已载入 50|2 已载入 70"},
        MarksCase{"APageIsLoadingFromTheSearchThoughItsLoadWaitsItsTurn",
                  "start 1 2 @0; end 1 2 ok @10; search 1 2 @100; start 1 @100", "1:正在载入|2:正在载入",
                  "仍在载入 2 个", "", ""},
        MarksCase{"AStoppedSearchGivesAWaitingPageItsMarkBack",
                  "start 1 2 @0; end 1 ok @10; end 2 503 @10; search 1 2 @100; start 1 @100; stopall; stop 1",
                  "1:已载入|2:失败：HTTP 503", "", "2", ""},
        MarksCase{"StillLoadingAfterTenSecondsIsSlow",
                  "search 1 2 @0; start 1 @1000; start 2 @2000; tick @11000",
                  "1:仍在载入（10 秒）|2:正在载入", "仍在载入 2 个", "1", ""},
        MarksCase{"ASlowLoadCountsItsSeconds", "search 1 @0; start 1 @0; tick @10500; tick @12900",
                  "1:仍在载入（12 秒）", "仍在载入 1 个", "1", ""},
        MarksCase{"ASlowLoadThatEndsIsMarkedAsItEnded",
                  "search 1 @0; start 1 @0; tick @11000; end 1 ok @12000", "1:已载入", "已载入 1 个", "",
                  "1 已载入 12000"},
        MarksCase{"AStoppedLoadKeepsTheMarkOfTheDocumentShownAndIsNotCounted",
                  "start 1 @0; end 1 ok @10; search 1 2 @100; start 1 2 @110; stop 1; end 2 -310 @200",
                  "1:已载入|2:失败：重定向过多", "失败 1 个", "2", "2 重定向过多 90"},
        MarksCase{"AStopWithNoLoadBeforeLeavesNoMark", "search 1 @0; start 1 @10; stop 1", "", "", "", ""},
        MarksCase{"AReplacedLoadStoppedGoesBackToTheMarkBeforeBoth",
                  "start 1 @0; end 1 500 @10; start 1 @20; start 1 @30; stop 1", "1:失败：HTTP 500", "", "1",
                  ""},
        MarksCase{"OnlyTheFirstEndOfTheSearchsLoadIsReported",
                  "search 1 @0; start 1 @10; end 1 ok @100; start 1 @200; end 1 404 @300", "1:失败：HTTP 404",
                  "已载入 1 个", "1", "1 已载入 90"},
        MarksCase{"AnEndBeforeTheSearchsLoadStartsBelongsToAnEarlierLoad",
                  "start 1 @0; search 1 @50; end 1 ok @60; start 1 @70; end 1 -118 @90", "1:失败：连接超时",
                  "失败 1 个", "1", "1 连接超时 20"},
        MarksCase{"ARetriedPageCountsAgainButIsNotReportedAgain",
                  "search 1 2 @0; start 1 2 @0; end 1 -102 @100; end 2 ok @100; retry 1; start 1 @200",
                  "1:正在载入|2:已载入", "已载入 1 个，仍在载入 1 个", "", "1 连接被拒绝 100|2 已载入 100"},
        MarksCase{"ARetriedPageThatLoadsIsCountedLoaded",
                  "search 1 @0; start 1 @0; end 1 -102 @100; retry 1; start 1 @200; end 1 ok @300",
                  "1:已载入", "已载入 1 个", "", "1 连接被拒绝 100"},
        MarksCase{"AClosedPageIsNoLongerCounted", "search 1 2 @0; start 1 2 @0; end 1 ok @10; leave 2 @20",
                  "1:已载入|2:正在载入", "已载入 1 个", "", "1 已载入 10|2 连接超时 20"},
        MarksCase{"APageClosedBeforeItsLoadStartedIsNotCharged", "search 1 2 @0; start 1 @0; leave 2 @20",
                  "1:正在载入", "仍在载入 1 个", "", ""},
        MarksCase{
            "ASlowPageTheNextSearchReplacesTimesOut",
            "search 1 2 @0; start 1 2 @0; end 1 ok @100; tick @11000; replace @15000; search 1 2 @15000",
            "1:正在载入|2:正在载入", "仍在载入 2 个", "", "1 已载入 100|2 连接超时 15000"},
        MarksCase{"APageStillLoadingWhenReplacedTimesOutThoughNotSlow",
                  "search 1 @0; start 1 @0; replace @2000; search 1 @2000", "1:正在载入", "仍在载入 1 个", "",
                  "1 连接超时 2000"},
        MarksCase{"APageStillWaitingItsTurnWhenReplacedWasNeverAsked",
                  "search 1 2 @0; start 1 @0; end 1 ok @10; replace @2000; search 1 2 @2000",
                  "1:正在载入|2:正在载入", "仍在载入 2 个", "", "1 已载入 10"},
        MarksCase{"APageThatWaitedItsTurnIsChargedFromItsOwnStart",
                  "search 1 @0; start 1 @8000; replace @15000; search 1 @15000", "1:正在载入",
                  "仍在载入 1 个", "", "1 连接超时 7000"},
        MarksCase{"ASlowPageClosedTimesOut", "search 1 2 @0; start 1 2 @0; end 1 ok @10; leave 2 @12000",
                  "1:已载入|2:正在载入", "已载入 1 个", "", "1 已载入 10|2 连接超时 12000"},
        MarksCase{"AStoppedSlowPageIsNotCharged",
                  "search 1 @0; start 1 @0; tick @20000; stop 1; replace @25000; leave 1 @25000", "", "", "",
                  ""},
        MarksCase{
            "ARetriedSlowPageIsNotChargedTwice",
            "search 1 @0; start 1 @0; end 1 -324 @50; retry 1; start 1 @100; tick @20000; replace @25000",
            "1:仍在载入（19 秒）", "仍在载入 1 个", "1", "1 服务器没有返回数据 50"},
        MarksCase{
            "ALoadStillRunningAfterThirtySecondsTimesOutAndGoesOn",
            "search 1 @0; start 1 @500; tick @30499; tick @30500; tick @31500; end 1 ok @40000; replace "
            "@41000",
            "1:已载入", "已载入 1 个", "", "1 连接超时 30000"},
        MarksCase{"StopAllEndsThePagesThatHaveNotStarted", "search 1 2 @0; start 1 @0; stopall; stop 1", "",
                  "", "", ""},
        MarksCase{"ALoadedPageWithNothingReadSaysSo",
                  "search 1 2 3 @0; start 1 2 3 @0; end 1 2 ok @10; end 3 503 @10; unread 2 3",
                  "1:已载入|2:已载入，未读到结果|3:失败：HTTP 503",
                  "已载入 2 个（未读到结果 1 个），失败 1 个", "3", "1 已载入 10|2 已载入 10|3 HTTP 503 10"},
        MarksCase{"ThePagesNextLoadClearsItsUnreadMark",
                  "search 1 @0; start 1 @0; end 1 ok @10; unread 1; start 1 @20", "1:正在载入", "已载入 1 个",
                  "", "1 已载入 10"},
        MarksCase{"ANewSearchCountsAfresh",
                  "search 1 2 @0; start 1 2 @0; end 1 2 503 @10; search 1 @100; start 1 @100; end 1 ok @150",
                  "1:已载入|2:失败：HTTP 503", "已载入 1 个", "2",
                  "1 HTTP 503 10|2 HTTP 503 10|1 已载入 50"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PageLoadMarks, TheTimeIsNeededOnlyWhileALoadRuns) {
    PageLoadMarks marks;
    // -1 means that no moment needs waiting for, so a caller need not run a timer.
    EXPECT_EQ(marks.nextChangeAt(), -1);
    // No search was sent: a single load gets its mark and its slow state without one.
    marks.loadStarted(3, 1000);
    EXPECT_EQ(marks.nextChangeAt(), 1000 + PageLoadMarks::SlowAfterMs);
    // advanceTo tells whether a description changed. The load began at 1000 and turns slow after
    // 10000, so 10999 is one millisecond short.
    EXPECT_FALSE(marks.advanceTo(10999));
    EXPECT_TRUE(marks.advanceTo(11000));
    EXPECT_EQ(marks.state(3), PageLoadState::Slow);
    // Each second of a slow load changes its description once.
    EXPECT_EQ(marks.nextChangeAt(), 12000);
    EXPECT_FALSE(marks.advanceTo(11999));
    EXPECT_TRUE(marks.advanceTo(12000));
    // Ending the load also ends the need for the time, although the next second of the slow count
    // would have been due at 13000.
    marks.loadEnded(3, {}, 12500);
    EXPECT_EQ(marks.nextChangeAt(), -1);
}

TEST(PageLoadMarks, APageLoadsFromTheSearchUntilItsLoadEndsOrTheSearchIsStopped) {
    PageLoadMarks marks;
    EXPECT_FALSE(marks.anyLoading());
    marks.searchSent({1, 2}, 0);
    EXPECT_TRUE(marks.anyLoading()) << "both wait their turn";
    marks.loadStarted(1, 0);
    marks.loadEnded(1, {}, 10);
    EXPECT_TRUE(marks.anyLoading()) << "page 2 still waits";
    // Page 2 never started, so no end will ever come for it; without this call it would count as
    // loading forever.
    marks.searchStopped();
    EXPECT_FALSE(marks.anyLoading());
    // Page 3 is not part of the search, yet its load counts here too.
    marks.loadStarted(3, 100);
    ASSERT_TRUE(marks.advanceTo(100 + PageLoadMarks::SlowAfterMs));
    EXPECT_TRUE(marks.anyLoading()) << "a slow load still loads";
    marks.loadEnded(3, {LoadFailure::TimedOut}, 20000);
    EXPECT_FALSE(marks.anyLoading());
}

TEST(PageLoadMarks, TheSummaryStandsFromASearchOrARetryUntilEnded) {
    PageLoadMarks marks;
    EXPECT_FALSE(marks.summaryStands());
    marks.loadStarted(1, 0);
    marks.loadEnded(1, {LoadFailure::TimedOut}, 10);
    // A retry brings the summary back only when there was a search, so at this point it changes
    // nothing.
    marks.retrying(1);
    EXPECT_FALSE(marks.summaryStands()) << "no search to sum up";
    marks.searchSent({1}, 20);
    EXPECT_TRUE(marks.summaryStands());
    // Ending the summary hides it without forgetting the search, which is why the retry below can
    // make it stand again.
    marks.endSummary();
    EXPECT_FALSE(marks.summaryStands());
    marks.retrying(1);
    EXPECT_TRUE(marks.summaryStands());
}

TEST(PageLoadMarks, APageShowingAnEarlierSearchSaysWhoseItIsUntilTheNextSearch) {
    PageLoadMarks marks;
    const QString note = QStringLiteral("上次搜索的页面，来自“新闻”分类的“百度”");
    marks.searchSent({1, 2}, 0);
    marks.loadStarted(1, 0);
    marks.loadEnded(1, {}, 10);
    marks.setEarlierSearch(1, note);
    // Page 3 has not loaded anything, so its description is the note alone, without the colon and
    // the state that follow it on page 1.
    marks.setEarlierSearch(3, note);
    EXPECT_TRUE(marks.showsEarlierSearch(1));
    EXPECT_EQ(marks.description(1), note + QStringLiteral("：已载入"));
    EXPECT_EQ(marks.description(3), note) << "a page without a mark";
    EXPECT_EQ(marks.description(2), QStringLiteral("正在载入"));
    // The new search names only page 1, yet the notes of all pages go, including that of page 3.
    marks.searchSent({1}, 100);
    EXPECT_FALSE(marks.showsEarlierSearch(1));
    EXPECT_FALSE(marks.showsEarlierSearch(3));
    EXPECT_EQ(marks.description(1), QStringLiteral("正在载入"));
}

// Each failure in its own words, the same in the tab's mark and the record's figures.
struct WordsCase {
    const char* name;
    int code;
    const char* words;
};

void PrintTo(const WordsCase& row, std::ostream* os) {
    *os << row.name;
}

class FailureWords : public ::testing::TestWithParam<WordsCase> {};

// Goes through both conversions, from code to outcome and from outcome to words, so a row fails if
// either one changes.
TEST_P(FailureWords, SayWhatWentWrong) {
    EXPECT_EQ(loadFailureText(outcomeOfNetError(GetParam().code)), QString::fromUtf8(GetParam().words));
}

// Codes that tell the user the same thing share their words: -354 and -355 both read as an
// incomplete page.
INSTANTIATE_TEST_SUITE_P(PageLoadMarks, FailureWords,
                         ::testing::Values(WordsCase{"CutShort", -354, "页面不完整"},
                                           WordsCase{"ChunksCutShort", -355, "页面不完整"},
                                           WordsCase{"NoAnswer", -324, "服务器没有返回数据"},
                                           WordsCase{"Reset", -101, "连接中断"},
                                           WordsCase{"PlainHttpForHttps", -107, "安全连接失败"},
                                           WordsCase{"Unreachable", -104, "无法连接"},
                                           WordsCase{"Refused", -102, "连接被拒绝"}),
                         [](const auto& row) { return std::string(row.param.name); });

struct NetErrorCase {
    const char* name;
    int code;
    LoadFailure failure;
};

void PrintTo(const NetErrorCase& row, std::ostream* os) {
    *os << row.name;
}

class NetError : public ::testing::TestWithParam<NetErrorCase> {};

// The second member is the HTTP status, which must stay 0 for a net error, as no status belongs to
// it.
TEST_P(NetError, TellsHowTheLoadFailed) {
    EXPECT_EQ(outcomeOfNetError(GetParam().code), (LoadOutcome{GetParam().failure, 0}));
}

// Several codes may give one failure: -7 and -118 are both timeouts, and -100 and -101 both closed
// connections. An aborted load, -3, has no kind of its own and falls under Other.
INSTANTIATE_TEST_SUITE_P(
    PageLoadMarks, NetError,
    ::testing::Values(NetErrorCase{"Refused", -102, LoadFailure::ConnectionRefused},
                      NetErrorCase{"NameNotResolved", -105, LoadFailure::NameNotFound},
                      NetErrorCase{"TimedOut", -7, LoadFailure::TimedOut},
                      NetErrorCase{"ConnectionTimedOut", -118, LoadFailure::TimedOut},
                      NetErrorCase{"Redirects", -310, LoadFailure::TooManyRedirects},
                      NetErrorCase{"ContentLengthMismatch", -354, LoadFailure::Incomplete},
                      NetErrorCase{"IncompleteChunks", -355, LoadFailure::Incomplete},
                      NetErrorCase{"EmptyResponse", -324, LoadFailure::EmptyResponse},
                      NetErrorCase{"Closed", -100, LoadFailure::ConnectionClosed},
                      NetErrorCase{"Reset", -101, LoadFailure::ConnectionClosed},
                      NetErrorCase{"SslProtocol", -107, LoadFailure::SecureConnection},
                      NetErrorCase{"SslVersionOrCipher", -113, LoadFailure::SecureConnection},
                      NetErrorCase{"ConnectionFailed", -104, LoadFailure::NoConnection},
                      NetErrorCase{"AddressUnreachable", -109, LoadFailure::NoConnection},
                      NetErrorCase{"CertificateAuthority", -202, LoadFailure::Certificate},
                      NetErrorCase{"Aborted", -3, LoadFailure::Other}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
