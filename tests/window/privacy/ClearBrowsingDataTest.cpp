/*
 * Checks, without opening a window, how ticked items become a clearing and which items are
 * offered. The table-driven test runs clearingFor on each row and compares five of the result's
 * flags and the presence of the next-start note; the plain tests compare the offered captions and
 * cover the engine record, which the table leaves out.
 */
#include "window/privacy/ClearBrowsingData.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ClearingCase {
    const char* name;
    QList<BrowsingData> ticked;
    bool historyEmpty;
    // The rows fill this in the order httpCache, cookies, visitedLinks, keywordHistory,
    // siteDataAtNextStart; {} expects nothing to be cleared.
    BrowsingDataClearing expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of its raw bytes.
void PrintTo(const ClearingCase& c, std::ostream* out) {
    *out << c.name;
}

class ClearingFor : public ::testing::TestWithParam<ClearingCase> {};

TEST_P(ClearingFor, ClearsExactlyWhatIsTicked) {
    const ClearingCase& c = GetParam();
    const BrowsingDataClearing got = clearingFor(c.ticked, c.historyEmpty);
    EXPECT_EQ(got.httpCache, c.expected.httpCache);
    EXPECT_EQ(got.cookies, c.expected.cookies);
    EXPECT_EQ(got.visitedLinks, c.expected.visitedLinks);
    EXPECT_EQ(got.keywordHistory, c.expected.keywordHistory);
    EXPECT_EQ(got.siteDataAtNextStart, c.expected.siteDataAtNextStart);
    // The note speaks of the next start exactly when something waits for it.
    EXPECT_EQ(nextStartNote(got).isEmpty(), !c.expected.siteDataAtNextStart);
}

using B = BrowsingData;
// The row names become part of the test names, so they must be unique and keep to letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Items, ClearingFor,
    ::testing::Values(
        ClearingCase{"NothingTicked", {}, false, {}},
        ClearingCase{"CacheAlone", {B::Cache}, false, {true, false, false, false, false}},
        ClearingCase{"CookiesTakeSiteDataAtNextStart",
                     {B::CookiesAndSiteData},
                     false,
                     {false, true, false, false, true}},
        ClearingCase{"VisitedLinksAlone", {B::VisitedLinks}, false, {false, false, true, false, false}},
        ClearingCase{"KeywordHistoryAlone", {B::KeywordHistory}, false, {false, false, false, true, false}},
        ClearingCase{"KeywordHistoryNotOffered", {B::KeywordHistory}, true, {}},
        ClearingCase{"Everything",
                     {B::Cache, B::CookiesAndSiteData, B::VisitedLinks, B::KeywordHistory},
                     false,
                     {true, true, true, true, true}}),
    [](const auto& row) { return std::string(row.param.name); });

// Keeps the order of the items, so the comparisons below also fix the order in which they are
// offered.
QStringList captions(const QList<BrowsingDataItem>& items) {
    QStringList result;
    for (const BrowsingDataItem& item : items)
        result.append(item.caption);
    return result;
}

TEST(OfferedBrowsingData, TheKeywordHistoryOnlyWhenItHoldsAKeyword) {
    // The argument says whether the history is empty: false offers the fourth item, true drops it.
    EXPECT_EQ(captions(offeredBrowsingData(false)),
              (QStringList{QStringLiteral("缓存"), QStringLiteral("Cookie 和网站数据"),
                           QStringLiteral("访问记录"), QStringLiteral("搜索历史")}));
    EXPECT_EQ(captions(offeredBrowsingData(true)),
              (QStringList{QStringLiteral("缓存"), QStringLiteral("Cookie 和网站数据"),
                           QStringLiteral("访问记录")}));
}

} // namespace

namespace {

TEST(OfferedBrowsingData, TheEngineRecordOnlyWhenItHoldsASearchAndOnlyThenCleared) {
    EXPECT_EQ(captions(offeredBrowsingData(true, false)),
              (QStringList{QStringLiteral("缓存"), QStringLiteral("Cookie 和网站数据"),
                           QStringLiteral("访问记录"), QStringLiteral("搜索引擎记录")}));
    // Ticked and holding a search: cleared. Ticked but empty, as the third argument says: not
    // cleared. Not ticked: not cleared even though it holds a search.
    EXPECT_TRUE(clearingFor({BrowsingData::EngineRecord}, true, false).engineRecord);
    EXPECT_FALSE(clearingFor({BrowsingData::EngineRecord}, true, true).engineRecord);
    EXPECT_FALSE(clearingFor({BrowsingData::KeywordHistory}, false, false).engineRecord);
}

} // namespace
