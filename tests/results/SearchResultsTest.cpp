#include "results/SearchResults.h"

#include "support/QtPrinting.h"
#include "support/RunEvents.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A reader whose answers the test gives: each read waits, as the page's script would, until answered.
struct ReaderStandIn {
    struct Read {
        int page;
        bool byRule;
        SearchResults::ReadingDone done;
    };
    QList<Read> reads;

    SearchResults::PageReader reader() {
        return [this](int page, const std::optional<ResultRule>& rule, const ReadingLimits&,
                      SearchResults::ReadingDone done) {
            reads.append({page, rule.has_value(), std::move(done)});
        };
    }
};

PageReading reading(QStringList titles) {
    PageReading read;
    // The address is built from the title's length, so 先 and 后 (length 1 each) share one, and the
    // first test still expects both in the list.
    for (const QString& title : titles)
        read.results.append(
            {title, QStringLiteral("https://%1.example/").arg(title.size()), {}, {}, {}, false});
    return read;
}

QStringList titlesOf(const SearchResults& results, int engine) {
    QStringList titles;
    for (const FoundResult& result : results.results().at(engine).results)
        titles.append(result.title);
    return titles;
}

class SearchResultsReading : public ::testing::Test {
protected:
    // Declared before results, whose initializer calls stand.reader(); members are built in this
    // order.
    ReaderStandIn stand;
    SearchResults results{stand.reader()};
    QList<int> unread;

    void SetUp() override {
        QObject::connect(&results, &SearchResults::pageUnread, &results,
                         [this](const SearchPage& page) { unread.append(page.page); });
        ResultRule rule;
        rule.block = QStringLiteral("li");
        rule.title = QStringLiteral("a");
        CategoryRules rules;
        // Page 1's engine gets the rule and page 2's gets none, which is what byRule tells apart
        // below.
        rules.rules = {rule, std::nullopt};
        results.searchSent({{1, QStringLiteral("ty"), 0, QStringLiteral("甲"), "a"},
                            {2, QStringLiteral("ty"), 1, QStringLiteral("乙"), "b"}},
                           rules);
    }
};

TEST_F(SearchResultsReading, APageIsReadByItsEnginesRuleAsItLoadsAndOnceMoreAWhileAfter) {
    results.pageLoaded(2);
    results.pageLoaded(3); // not the search's
    ASSERT_EQ(stand.reads.size(), 1);
    EXPECT_EQ(stand.reads.at(0).page, 2);
    EXPECT_FALSE(stand.reads.at(0).byRule);
    stand.reads.at(0).done(reading({QStringLiteral("先")}));
    // The second read comes only while events run, so the loop must turn before it can be
    // answered.
    ASSERT_TRUE(runEventsUntil([this] { return stand.reads.size() == 2; }, 20000));
    EXPECT_EQ(stand.reads.at(1).page, 2);
    // The page's script drew more meanwhile.
    stand.reads.at(1).done(reading({QStringLiteral("先"), QStringLiteral("后")}));
    EXPECT_EQ(titlesOf(results, 1), (QStringList{QStringLiteral("先"), QStringLiteral("后")}));
    EXPECT_TRUE(unread.isEmpty());
    results.pageLoaded(1);
    EXPECT_TRUE(stand.reads.back().byRule);
}

TEST_F(SearchResultsReading, OnlyALastReadThatFindsNothingAtAllMakesThePageUnread) {
    results.pageRead(1, results.search(), false, {});
    EXPECT_TRUE(unread.isEmpty());
    results.pageRead(2, results.search(), false, reading({QStringLiteral("有")}));
    // An empty last read neither clears the title found earlier nor reports the page.
    results.pageRead(2, results.search(), true, {});
    EXPECT_EQ(titlesOf(results, 1), QStringList{QStringLiteral("有")});
    EXPECT_TRUE(unread.isEmpty());
    results.pageRead(1, results.search(), true, {});
    EXPECT_EQ(unread, QList<int>{1});
}

TEST_F(SearchResultsReading, ANewSearchDropsTheAnswersOfTheOneBefore) {
    results.pageLoaded(1);
    const int before = results.search();
    results.searchSent({{1, QStringLiteral("ty"), 0, QStringLiteral("甲"), "a"}}, {});
    // Page 1 belongs to both searches, so its number alone cannot show that this answer is stale.
    stand.reads.at(0).done(reading({QStringLiteral("旧")}));
    results.pageRead(1, before, true, {});
    EXPECT_TRUE(titlesOf(results, 0).isEmpty());
    EXPECT_TRUE(unread.isEmpty());
}

} // namespace
