/*
 * Checks how a keyword becomes an address and how a search spreads the engines of a category over
 * the numbered pages. The first tables call buildSearchRequest directly; the fixture then writes
 * catalogue files, loads the names and lets SearchDispatch drive pages whose browsers record each
 * call. Files must be written before the step that reads them: the names at loading, the heads and
 * tails at assignment and again at a search, the encodings at a search. The recorded calls show
 * the order, with stops before navigations, and what is left undone after a failure.
 */
#include "core/Failure.h"
#include "pages/model/AddressReading.h"
#include "pages/model/PageSet.h"
#include "search/EngineCatalogue.h"
#include "search/SearchDispatch.h"
#include "search/SearchUrl.h"
#include "support/QtPrinting.h"
#include "support/RecordingBrowser.h"
#include "support/TempWorkDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <array>

namespace {

// The query address of an engine that takes UTF-8.
QString utf8SearchUrl(const QByteArray& head, const QString& keyword, const QByteArray& tail,
                      bool usesKeyword) {
    // The enum can be named plainly here because the fixture class of the same name is declared
    // further down.
    return buildSearchRequest(EngineQuery{head, tail, KeywordEncoding::Utf8, usesKeyword}, keyword).url;
}

struct UrlCase {
    const char* name;
    QString keyword;
    QString url;
};

void PrintTo(const UrlCase& row, std::ostream* os) {
    *os << row.name;
}

// From here on the plain name means this fixture and hides the enum, which is why EngineText below
// has to write ::KeywordEncoding.
class KeywordEncoding : public ::testing::TestWithParam<UrlCase> {};

TEST_P(KeywordEncoding, KeywordIsPercentEncodedUtf8BetweenHeadAndTail) {
    EXPECT_EQ(utf8SearchUrl("https://s.example/?q=", GetParam().keyword, "&ie=utf-8", true), GetParam().url);
}

// A blank becomes %20 and not "+", and the four marks "-", "_", "." and "~" stay as they are. An
// empty keyword still gets the tail after it.
INSTANTIATE_TEST_SUITE_P(
    Keywords, KeywordEncoding,
    ::testing::Values(
        UrlCase{"Empty", QString(), QStringLiteral("https://s.example/?q=&ie=utf-8")},
        UrlCase{"Blanks", QStringLiteral(" a b "),
                QStringLiteral("https://s.example/?q=%20a%20b%20&ie=utf-8")},
        UrlCase{"Chinese", QStringLiteral("你好"),
                QStringLiteral("https://s.example/?q=%E4%BD%A0%E5%A5%BD&ie=utf-8")},
        UrlCase{"Reserved", QStringLiteral("C++ C# a&b=c?d/e%"),
                QStringLiteral("https://s.example/?q=C%2B%2B%20C%23%20a%26b%3Dc%3Fd%2Fe%25&ie=utf-8")},
        UrlCase{"Unreserved", QStringLiteral("a-b_c.d~9"),
                QStringLiteral("https://s.example/?q=a-b_c.d~9&ie=utf-8")}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SearchUrl, HeadAloneWithoutKeywordAndGbHeadDecoded) {
    // Without the keyword the tail is left out too, not just the keyword between them.
    EXPECT_EQ(utf8SearchUrl("https://top.example/", QStringLiteral("x"), "&t", false),
              QStringLiteral("https://top.example/"));
    EXPECT_EQ(utf8SearchUrl("http://a.cn/\xcb\xd1?q=", QStringLiteral("x"), "", true), // 搜 in GB2312
              QStringLiteral("http://a.cn/搜?q=x"));
}

// The head and tail are bytes as the catalogue files hold them, while the keyword is text still to
// be encoded.
struct EngineTextCase {
    const char* name;
    QByteArray head;
    QByteArray tail;
    bool usesKeyword;
    QString keyword;
    // The address as the request goes out.
    QByteArray sent;
};

void PrintTo(const EngineTextCase& row, std::ostream* os) {
    *os << row.name;
}

class EngineText : public ::testing::TestWithParam<EngineTextCase> {};

// The engine's own bytes go out as the catalogue writes them and only the keyword is escaped, also after
// the browser has read the address as it reads every address it is given.
TEST_P(EngineText, GoesOutAsWrittenBesideTheEscapedKeyword) {
    const EngineTextCase& row = GetParam();
    const QString url =
        buildSearchRequest(EngineQuery{row.head, row.tail, ::KeywordEncoding::Utf8, row.usesKeyword},
                           row.keyword)
            .url;
    // Compared before readAddress sees it, so that a failure tells which of the two steps changed
    // the address.
    EXPECT_EQ(url, QString::fromLatin1(row.sent));
    // Reading the address again must not escape it twice: "%25" may not turn into "%2525".
    EXPECT_EQ(readAddress(url).url.toEncoded(), row.sent);
}

// A "%" that starts a valid escape stays, and another one becomes %25. This is decided before the
// keyword is joined: the head "q=%" with the keyword "41" must give "%2541", since a bare "%41"
// would be read as the letter A. "#top" in the tail remains a fragment, while the "#" of the
// keyword is escaped to %23.
INSTANTIATE_TEST_SUITE_P(Addresses, EngineText,
                         ::testing::Values(
                             // The editor shows a literal "%s" of the head as "%%s".
                             EngineTextCase{"LiteralPercentSInHead", "http://h/s?fmt=%s&q=", "", true,
                                            QStringLiteral("中"), "http://h/s?fmt=%25s&q=%E4%B8%AD"},
                             EngineTextCase{"PercentSignInTail", "http://h/s?q=", "&pct=100%", true,
                                            QStringLiteral("中"), "http://h/s?q=%E4%B8%AD&pct=100%25"},
                             EngineTextCase{"EscapesInHeadStay", "http://h/%E4%B8%AD?q=", "", true,
                                            QStringLiteral("中"), "http://h/%E4%B8%AD?q=%E4%B8%AD"},
                             EngineTextCase{"PercentEndingTheHead", "http://h/s?q=%", "", true,
                                            QStringLiteral("41"), "http://h/s?q=%2541"},
                             EngineTextCase{"HashInTail", "http://h/s?q=", "#top", true, QStringLiteral("C#"),
                                            "http://h/s?q=C%23#top"},
                             EngineTextCase{"HeadAloneWithoutKeyword", "http://h/100%/?a=%E4", "&b", false,
                                            QStringLiteral("k"), "http://h/100%25/?a=%E4"}),
                         [](const auto& row) { return std::string(row.param.name); });

// A catalogue of one category ("ty") in a temporary working directory, pages with recording browsers.
struct SearchFixture : ::testing::Test {
    // Declared first, so the temporary directory is in place before the other members are built
    // and outlasts them.
    TempWorkDir dir;
    EngineCatalogue catalogue;
    PageSet pages;
    // The pages are given pointers to these, so the array has to live as long as the fixture.
    // browsers[k] belongs to page k.
    std::array<RecordingBrowser, PageSet::PageCount> browsers;
    // Works on the fixture's own catalogue and pages, so a tick changed there by a test counts in
    // the next call.
    SearchDispatch dispatch{catalogue, pages};

    void SetUp() override {
        for (int page = 0; page < PageSet::PageCount; ++page)
            pages.setBrowser(page, &browsers[page]);
    }
    void writeCategory(int engines) {
        QByteArray names, heads, tails;
        // Counts from 1 so that an engine's number equals that of its page. Its index in the
        // catalogue is one less.
        for (int i = 1; i <= engines; ++i) {
            names += "E" + QByteArray::number(i) + "\r\n";
            heads += "http://h/" + QByteArray::number(i) + "?q=\r\n";
            tails += "&t" + QByteArray::number(i) + "\r\n";
        }
        TempWorkDir::write(QStringLiteral("ty/a.txt"), names);
        TempWorkDir::write(QStringLiteral("ty/b.txt"), heads);
        TempWorkDir::write(QStringLiteral("ty/c.txt"), tails);
    }
    // Call this after writeCategory. loadEngineNames fails at the first names file it cannot open,
    // so the other categories need one as well, if only an empty one.
    void loadNamesOfFirstCategory() {
        // Starts at 1 because category 0 is "ty", whose names would otherwise be overwritten with
        // an empty file.
        for (int category = 1; category < SearchCategoryCount; ++category)
            TempWorkDir::write(searchCategories()[category].namesFile(), "");
        catalogue.loadEngineNames();
    }
    // Leaves out page 0, which gets no engine.
    QList<int> shownNumbered() const {
        QList<int> result;
        for (int k = 1; k <= 10; ++k)
            if (pages.isShown(k))
                result.append(k);
        return result;
    }
};

TEST_F(SearchFixture, AssignmentMapsByPositionNeverCompacted) {
    writeCategory(12);
    loadNamesOfFirstCategory();
    ASSERT_EQ(catalogue.engines(0).size(), 12);
    // Index 1 is the engine E2, which belongs to page 2.
    catalogue.engines(0)[1].ticked = false;
    // Leaves the home page, so that the return to it by assignEngines can be seen.
    pages.makeCurrent(4);
    dispatch.assignEngines(0);
    EXPECT_EQ(shownNumbered(), QList<int>({1, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(pages.current(), PageSet::HomePage);
    EXPECT_EQ(pages.caption(3), "E3");
    // A page without an engine carries its plain label, not the name of the engine that was left
    // out.
    EXPECT_EQ(pages.caption(2), "T2");
    // Assigning shows and names pages but does not touch a browser.
    for (const RecordingBrowser& browser : browsers)
        EXPECT_TRUE(browser.calls.isEmpty());
    // Page 10 searches the tenth engine (head alone), not the eleventh that follows had the unticked second
    // one been skipped.
    dispatch.search(0, QStringLiteral("k"));
    EXPECT_EQ(browsers[10].navigations(), QStringList{QStringLiteral("http://h/10?q=")});
}

TEST_F(SearchFixture, SearchStopsAllThenSendsKeywordPagesAndHeadsAloneForSeventhAndTenth) {
    writeCategory(10);
    loadNamesOfFirstCategory();
    dispatch.search(0, QStringLiteral("C++"));
    for (int k = 1; k <= 10; ++k) {
        // The "%2" in "C%2B" is a place marker for arg() as well, but one call replaces just the
        // lowest number present. Both "%1" are filled with k and the escapes stay.
        const QString expected = (k == 7 || k == 10) ? QStringLiteral("http://h/%1?q=").arg(k)
                                                     : QStringLiteral("http://h/%1?q=C%2B%2B&t%1").arg(k);
        // The whole list is compared, so the stop has to come first and nothing else may be
        // called.
        EXPECT_EQ(browsers[k].calls,
                  QStringList({QStringLiteral("stop"), QStringLiteral("navigate ") + expected}))
            << "T" << k;
    }
    // Page 0 is not even stopped.
    EXPECT_TRUE(browsers[0].calls.isEmpty());
}

TEST_F(SearchFixture, ShortUrlFilesGiveEmptyPartsAndNoTickedEngineNavigatesNothing) {
    writeCategory(3);
    // Replaces three heads by one. Engines 2 and 3 are left with an empty head, so the address for
    // page 3 is just the keyword and the tail, "k&t3".
    TempWorkDir::write(QStringLiteral("ty/b.txt"), "http://only/\r\n");
    loadNamesOfFirstCategory();
    dispatch.search(0, QStringLiteral("k"));
    EXPECT_EQ(browsers[1].navigations(), QStringList{QStringLiteral("http://only/k&t1")});
    EXPECT_EQ(browsers[3].navigations(), QStringList{QStringLiteral("k&t3")});

    for (EngineRow& row : catalogue.engines(0))
        row.ticked = false;
    // Forgets the calls of the first search, so that the check below sees the second one alone.
    for (RecordingBrowser& browser : browsers)
        browser.calls.clear();
    dispatch.search(0, QStringLiteral("k"));
    EXPECT_TRUE(shownNumbered().isEmpty());
    // Pages are stopped even when no engine is left to search, which also ends what an earlier
    // search was loading.
    EXPECT_EQ(browsers[4].calls, QStringList{QStringLiteral("stop")});
}

TEST_F(SearchFixture, MissingTailFileEndsAssignmentWithPagesHiddenAndNothingLoaded) {
    writeCategory(3);
    loadNamesOfFirstCategory();
    // Shows the pages and reads the tails once, so that the failed search below has a state to
    // change.
    dispatch.assignEngines(0);
    QFile::remove(QStringLiteral("ty/c.txt"));
    try {
        dispatch.search(0, QStringLiteral("k"));
        FAIL() << "expected a failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("Cannot open file ty/c.txt"));
    }
    // The pages are hidden before the file is found missing, and the failure does not bring them
    // back.
    EXPECT_TRUE(shownNumbered().isEmpty());
    for (const RecordingBrowser& browser : browsers)
        EXPECT_TRUE(browser.calls.isEmpty());
    // The heads are new, the tails those read before.
    EXPECT_EQ(catalogue.urlTail(0), "&t1");
}

TEST_F(SearchFixture, AStopErrorEndsTheSearchBeforeAnyNavigation) {
    writeCategory(3);
    loadNamesOfFirstCategory();
    // Page 5 has no engine in this category of three, yet its error ends the search, because pages
    // are stopped whether they are used or not.
    browsers[5].failing.insert(QStringLiteral("stop"));
    EXPECT_THROW(dispatch.search(0, QStringLiteral("k")), Failure);
    // Not even page 1 has loaded anything: the stops are all done before the first navigation.
    for (const RecordingBrowser& browser : browsers)
        EXPECT_TRUE(browser.navigations().isEmpty());

    browsers[1].failing.insert(QStringLiteral("stop"));
    EXPECT_NO_THROW(dispatch.stopAll()); // stop all drops stop errors
}

// Line k of d.txt belongs to engine k. Blanks around the name and the case of its letters do not
// count, so " big5 " is Big5.
TEST_F(SearchFixture, EachEngineGetsTheKeywordInTheEncodingOfItsLine) {
    writeCategory(5);
    // Engine 2's line is empty and engines 4 and 5 have none: UTF-8.
    TempWorkDir::write(QStringLiteral("ty/d.txt"), "GBK\r\n\r\n big5 \r\n");
    loadNamesOfFirstCategory();
    const SearchReport report = dispatch.search(0, QStringLiteral("你们"));
    EXPECT_EQ(browsers[1].navigations(), QStringList{QStringLiteral("http://h/1?q=%C4%E3%C3%C7&t1")});
    EXPECT_EQ(browsers[2].navigations(), QStringList{QStringLiteral("http://h/2?q=%E4%BD%A0%E4%BB%AC&t2")});
    // In Big5 the first character is the byte A7 followed by 41, which is the letter A and needs
    // no escape, hence "%A7A". The second character does not exist in Big5 and becomes "?",
    // escaped as %3F.
    EXPECT_EQ(browsers[3].navigations(), QStringList{QStringLiteral("http://h/3?q=%A7A%3F&t3")});
    EXPECT_EQ(browsers[5].navigations(), QStringList{QStringLiteral("http://h/5?q=%E4%BD%A0%E4%BB%AC&t5")});
    // A character that does not fit is no error: the page is still searched with the replacement,
    // and the notice names the engine.
    EXPECT_EQ(report.misfitNotice, QStringLiteral("关键词中有“E3”的编码 Big5 无法表示的字符，已用“?”代替"));
    EXPECT_TRUE(report.catalogueError.isEmpty());

    // Read afresh at each search: without the file every engine takes UTF-8 again.
    QFile::remove(QStringLiteral("ty/d.txt"));
    for (RecordingBrowser& browser : browsers)
        browser.calls.clear();
    EXPECT_TRUE(dispatch.search(0, QStringLiteral("你们")).misfitNotice.isEmpty());
    EXPECT_EQ(browsers[1].navigations(), QStringList{QStringLiteral("http://h/1?q=%E4%BD%A0%E4%BB%AC&t1")});
    EXPECT_EQ(browsers[3].navigations(), QStringList{QStringLiteral("http://h/3?q=%E4%BD%A0%E4%BB%AC&t3")});
}

TEST_F(SearchFixture, UnknownEncodingsShowANoticeInsteadOfAnOldResultAndAreReportedTogether) {
    writeCategory(7);
    const QByteArray longName(300, 'x');
    TempWorkDir::write(QStringLiteral("ty/d.txt"),
                       "utf-8\r\n\r\nXYZ\r\nGBK\r\n abc \r\n" + longName + "\r\nnone\r\n");
    loadNamesOfFirstCategory();
    const SearchReport report = dispatch.search(0, QStringLiteral("k"));
    // The quoted line is cut to what reads at a glance.
    const QString cutLine = QString(40, u'x') + QStringLiteral("…");
    EXPECT_EQ(report.catalogueError, QStringLiteral("ty/d.txt 第 3 行：未知的编码“XYZ”。\n"
                                                    "ty/d.txt 第 5 行：未知的编码“abc”。\n"
                                                    "ty/d.txt 第 6 行：未知的编码“%1”。\n"
                                                    "请在“设置 → 搜索引擎设置…”中为这个搜索引擎改选一种"
                                                    "编码（UTF-8、GBK、GB2312、GB18030 或 Big5）。")
                                         .arg(cutLine));
    // The pages that got a notice in place of a search, by page number.
    EXPECT_EQ(report.unsentPages, QList<int>({3, 5, 6}));
    const QString notice =
        QStringLiteral("notice 无法搜索: ty/d.txt 第 %1 行的编码“%2”未知，这个搜索引擎没有搜索。"
                       "可用的编码有 UTF-8、GBK、GB2312、GB18030 和 Big5，"
                       "请在“搜索引擎设置…”中改正它。");
    // The page is stopped and then shows the notice. There is no navigation, so the result of an
    // earlier search cannot pass for this one.
    EXPECT_EQ(browsers[3].calls,
              QStringList({QStringLiteral("stop"), notice.arg(3).arg(QStringLiteral("XYZ"))}));
    EXPECT_EQ(browsers[5].calls,
              QStringList({QStringLiteral("stop"), notice.arg(5).arg(QStringLiteral("abc"))}));
    EXPECT_EQ(browsers[6].calls, QStringList({QStringLiteral("stop"), notice.arg(6).arg(cutLine)}));
    // One unknown encoding does not end the search for the others, unlike a tail file that cannot
    // be opened.
    for (int k : {1, 2, 4})
        EXPECT_EQ(browsers[k].navigations().size(), 1) << "T" << k;
    // The seventh page is sent no keyword: its encoding does not matter.
    EXPECT_EQ(browsers[7].navigations(), QStringList{QStringLiteral("http://h/7?q=")});
    // Pages with a notice stay visible, or the notice would go unseen.
    EXPECT_EQ(shownNumbered(), QList<int>({1, 2, 3, 4, 5, 6, 7}));
}

// The load tracking charges each sent page's load to the engine the dispatch names for it: an unticked
// engine leaves a gap, not a shift, and a page with a notice in its place is charged to no one.
TEST_F(SearchFixture, TellsEachSentPageWithItsEngine) {
    writeCategory(5);
    TempWorkDir::write(QStringLiteral("ty/d.txt"), "utf-8\r\nutf-8\r\nutf-8\r\nXYZ\r\nutf-8\r\n");
    loadNamesOfFirstCategory();
    catalogue.engines(0)[1].ticked = false;
    const SearchReport report = dispatch.search(0, QStringLiteral("k"));
    const QString ty = QStringLiteral("ty");
    // Each entry holds the page, the category's folder, the engine's name and its index from 0. E3
    // is on page 3 with index 2, although E2 is unticked.
    EXPECT_EQ(report.sentPages, QList<PageEngine>({{1, ty, "E1", 0}, {3, ty, "E3", 2}, {5, ty, "E5", 4}}));
    // Page 4 is assigned but was not sent, so it is in this list and not in the report's.
    EXPECT_EQ(dispatch.assignedPages(),
              QList<PageEngine>({{1, ty, "E1", 0}, {3, ty, "E3", 2}, {4, ty, "E4", 3}, {5, ty, "E5", 4}}));
    // Without a category the assignment is cleared.
    dispatch.assignEngines(std::nullopt);
    EXPECT_TRUE(dispatch.assignedPages().isEmpty());
}

TEST_F(SearchFixture, OnlyTheSearchReadsTheEncodingFile) {
    writeCategory(3);
    loadNamesOfFirstCategory();
    // A folder in its place cannot be read.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("ty/d.txt")));
    // Assigning does not need the encodings, so a d.txt that cannot be read does not matter yet.
    EXPECT_NO_THROW(dispatch.assignEngines(0));
    try {
        dispatch.search(0, QStringLiteral("k"));
        FAIL() << "expected a failure";
    } catch (const Failure& failure) {
        // A d.txt that is absent means UTF-8 for every engine, but one that is there and cannot be
        // opened is a failure.
        EXPECT_EQ(failure.message(), QStringLiteral("Cannot open file ty/d.txt"));
    }
    // The file is read before the pages are stopped, so what they were loading goes on
    // undisturbed.
    for (const RecordingBrowser& browser : browsers)
        EXPECT_TRUE(browser.calls.isEmpty());
}

TEST(EngineCatalogue, MissingNamesFileFillsEarlierCategoriesOnly) {
    TempWorkDir dir;
    // Covers the three categories before "gc", whose missing file then ends the loading.
    for (const char* folder : {"ty", "rj", "mp3"})
        TempWorkDir::write(QString::fromLatin1(folder) + QStringLiteral("/a.txt"), "A\r\n\r\nB\n\rC");
    EngineCatalogue catalogue;
    try {
        catalogue.loadEngineNames();
        FAIL() << "expected a failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("Cannot open file gc/a.txt"));
    }
    // "A\r\n\r\nB\n\rC" makes five lines: "\r\n" is one break, but in "\n\r" each character ends a
    // line. That gives A, empty, B, empty and C, with the last counted although no break follows
    // it. Empty names keep their place, as later lines would otherwise move to the wrong engine.
    ASSERT_EQ(catalogue.engines(2).size(), 5);
    EXPECT_EQ(catalogue.engines(2)[1].name, "");
    EXPECT_EQ(catalogue.engines(2)[3].name, "");
    EXPECT_TRUE(catalogue.engines(2)[4].ticked);
    // Index 3 is "gc": the category that failed stays empty, while those loaded before it keep
    // their engines.
    EXPECT_TRUE(catalogue.engines(3).isEmpty());
}

} // namespace
