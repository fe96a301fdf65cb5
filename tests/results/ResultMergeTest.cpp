/*
 * Pins how results from several search engines become one list. Addresses and shown sites are
 * reduced to keys, results that match fold into one row, and the row carries a rank per engine, 0
 * where that engine did not find it. The sum of 1/rank is the row's score and orders the list;
 * filtering works the order out again for the engines that remain. The key tests are tables of
 * cases, while the merge and filter tests build engine lists in which a result's position is its
 * rank.
 */
#include "results/ResultMerge.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

// One case: two addresses and whether their keys must be equal. The name becomes part of the
// test's name, so it has to be unique in the table and hold no blanks or punctuation.
struct SameAddress {
    const char* name;
    const char16_t* first;
    const char16_t* second;
    bool same;
};

class AddressKeys : public ::testing::TestWithParam<SameAddress> {};

TEST_P(AddressKeys, AreTheSameOnlyForOneResult) {
    const QString first = addressKey(QString::fromUtf16(GetParam().first));
    const QString second = addressKey(QString::fromUtf16(GetParam().second));
    // An empty key stands for an address without a key. Two of them would compare equal and let a
    // row that expects a match pass for the wrong reason.
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(first == second, GetParam().same) << first.toStdString() << " / " << second.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    ResultMerge, AddressKeys,
    ::testing::Values(
        SameAddress{"HttpAndHttps", u"http://a.example/p", u"https://a.example/p", true},
        SameAddress{"WwwOrNot", u"https://www.a.example/p", u"https://a.example/p", true},
        SameAddress{"HostCase", u"https://A.Example/p", u"https://a.example/p", true},
        SameAddress{"TrailingSlash", u"https://a.example/p/", u"https://a.example/p", true},
        SameAddress{"BareHostAndRoot", u"https://a.example", u"https://a.example/", true},
        SameAddress{"Fragment", u"https://a.example/p#top", u"https://a.example/p", true},
        SameAddress{"DefaultPort", u"https://a.example:443/p", u"https://a.example/p", true},
        SameAddress{"TrackingParameters",
                    u"https://a.example/p?id=3&utm_source=x&utm_medium=y&spm=1.2&from=bd",
                    u"https://a.example/p?id=3", true},
        SameAddress{"ParameterOrder", u"https://a.example/p?b=2&a=1", u"https://a.example/p?a=1&b=2", true},
        SameAddress{"PathCase", u"https://a.example/P", u"https://a.example/p", false},
        SameAddress{"OtherParameterValue", u"https://a.example/p?id=3", u"https://a.example/p?id=4", false},
        SameAddress{"OtherPort", u"https://a.example:8443/p", u"https://a.example/p", false},
        SameAddress{"OtherSubdomain", u"https://news.a.example/p", u"https://a.example/p", false},
        SameAddress{"HashRoutes", u"https://m.example/#/song?id=1", u"https://m.example/#/song?id=2", false},
        SameAddress{"FtpAndHttp", u"ftp://a.example/f", u"http://a.example/f", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ResultMerge, AnAddressOtherThanHttpHttpsOrFtpHasNoKey) {
    // Besides the other schemes, the empty string and a path without a host must give the empty
    // key too.
    for (const char16_t* address :
         {u"javascript:alert(1)", u"file:///etc/passwd", u"data:text/html,x", u"", u"/p"})
        EXPECT_TRUE(addressKey(QString::fromUtf16(address)).isEmpty())
            << QString::fromUtf16(address).toStdString();
}

// The shown text is the site as a result page prints it: it may lack a scheme, be cut short, or
// have other text after it.
struct ShownSite {
    const char* name;
    const char16_t* shown;
    const char16_t* key;
};

class SiteKeys : public ::testing::TestWithParam<ShownSite> {};

TEST_P(SiteKeys, NameTheHost) {
    EXPECT_EQ(siteKey(QString::fromUtf16(GetParam().shown)), QString::fromUtf16(GetParam().key));
}

INSTANTIATE_TEST_SUITE_P(ResultMerge, SiteKeys,
                         ::testing::Values(ShownSite{"Host", u"a.example", u"a.example"},
                                           ShownSite{"WwwAndPath", u"www.A.example/xf/bj/0...", u"a.example"},
                                           ShownSite{"WithScheme", u"https://www.a.example/p", u"a.example"},
                                           ShownSite{"CutWithEllipsis", u"a.example…", u"a.example"},
                                           ShownSite{"AfterBlanks", u"  a.example 2K 2008-4-21",
                                                     u"a.example"}),
                         [](const auto& row) { return std::string(row.param.name); });

// A result whose own address is known: address and link are equal and viaEngine is false. The
// snippet is built from the title, so a test can tell whose text a row took.
FoundResult real(const QString& title, const QString& address, const QString& site = {}) {
    return FoundResult{title, address, address, title + u" 摘要"_qs, site, false};
}

// A result known just by an engine's redirect link, which has to serve as the address too. With
// viaEngine set, title and site are what is left to match it by.
FoundResult redirect(const QString& title, const QString& site, const QString& link) {
    return FoundResult{title, link, link, {}, site, true};
}

TEST(ResultMerge, OneRowPerResultWithEachEnginesRankAndTheOrderByAgreement) {
    // a: 1 + 1/2 = 1.5; b: 1/2 + 1 = 1.5, but ranked 1 later; c: 1/3 + 1/3; d: 1/3 alone.
    const QList<EngineResults> engines{
        {u"甲"_qs,
         {real(u"A"_qs, u"https://a.example/"_qs), real(u"B"_qs, u"https://b.example/"_qs),
          real(u"C"_qs, u"https://c.example/"_qs)}},
        {u"乙"_qs,
         {real(u"B"_qs, u"http://www.b.example"_qs), real(u"A"_qs, u"https://a.example/?utm_source=x"_qs),
          real(u"D"_qs, u"https://d.example/"_qs)}},
        {u"丙"_qs,
         {real(u"E"_qs, u"https://e.example/"_qs), real(u"F"_qs, u"https://f.example/"_qs),
          real(u"C"_qs, u"https://c.example/#x"_qs)}},
    };
    const QList<MergedResult> merged = mergeResults(engines);
    QStringList titles;
    QList<QList<int>> ranks;
    for (const MergedResult& row : merged) {
        titles.append(row.title);
        ranks.append(row.ranks);
    }
    EXPECT_EQ(titles, (QStringList{u"A"_qs, u"B"_qs, u"E"_qs, u"C"_qs, u"F"_qs, u"D"_qs}));
    // Ranks follow the order of the engines and count from 1. A has {1, 2, 0}: first for 甲, second
    // for 乙, absent from 丙.
    EXPECT_EQ(ranks, (QList<QList<int>>{{1, 2, 0}, {2, 1, 0}, {0, 0, 1}, {3, 0, 3}, {0, 0, 2}, {0, 3, 0}}));
    EXPECT_DOUBLE_EQ(merged[0].score, 1.5);
    EXPECT_DOUBLE_EQ(merged[3].score, 2.0 / 3);
}

TEST(ResultMerge, RedirectLinksAreOneByTitleAndSiteAndJoinTheRealAddressOfThatTitleAndSite) {
    const QList<EngineResults> engines{
        {u"百度"_qs,
         {redirect(u"天气预报"_qs, u"www.tianqi.example/beijing/…"_qs,
                   u"https://www.baidu.com/link?url=1"_qs),
          redirect(u"别的网页"_qs, u"other.example"_qs, u"https://www.baidu.com/link?url=2"_qs)}},
        {u"搜狗"_qs,
         {redirect(u"天气预报"_qs, u"tianqi.example"_qs, u"https://www.sogou.com/link?url=9"_qs)}},
        {u"必应"_qs,
         {real(u"天气预报 "_qs, u"https://tianqi.example/beijing"_qs, u"tianqi.example"_qs),
          real(u"别的网页"_qs, u"https://elsewhere.example/"_qs)}},
    };
    const QList<MergedResult> merged = mergeResults(engines);
    ASSERT_EQ(merged.size(), 3);
    EXPECT_EQ(merged[0].ranks, (QList<int>{1, 1, 1}));
    EXPECT_EQ(merged[0].address, u"https://tianqi.example/beijing"_qs);
    EXPECT_FALSE(merged[0].viaEngine);
    // Same title, other site: two results.
    EXPECT_EQ(merged[1].ranks, (QList<int>{2, 0, 0}));
    EXPECT_TRUE(merged[1].viaEngine);
    // This row and the one before it both score 1/2 from a second place; the earlier engine's row
    // goes first.
    EXPECT_EQ(merged[2].ranks, (QList<int>{0, 0, 2}));
}

TEST(ResultMerge, TwoKnownAddressesAreTwoResultsWhateverTheirTitles) {
    // Title and host are the same in both, so matching by title and site would join them. Where
    // both addresses are known, the address keys decide.
    const QList<MergedResult> merged =
        mergeResults({{u"甲"_qs, {real(u"首页"_qs, u"https://a.example/1"_qs)}},
                      {u"乙"_qs, {real(u"首页"_qs, u"https://a.example/2"_qs)}}});
    EXPECT_EQ(merged.size(), 2);
}

TEST(ResultMerge, TheRowShowsTheTextOfTheEngineThatRanksItBest) {
    const QList<MergedResult> merged = mergeResults(
        {{u"甲"_qs,
          {real(u"x"_qs, u"https://x.example/"_qs), real(u"甲的标题"_qs, u"https://a.example/"_qs)}},
         {u"乙"_qs, {real(u"乙的标题"_qs, u"https://a.example/"_qs)}}});
    // 甲 has the shared address second and 乙 has it first, so the row scores 1/2 + 1 = 1.5 and
    // leads x with 1. Title and snippet both come from 乙, although 甲 is first in the input.
    ASSERT_FALSE(merged.isEmpty());
    EXPECT_EQ(merged[0].title, u"乙的标题"_qs);
    EXPECT_EQ(merged[0].snippet, u"乙的标题 摘要"_qs);
}

struct Filtering {
    const char* name;
    MergeFilter filter;
    QStringList titles;
};

class MergeFilters : public ::testing::TestWithParam<Filtering> {};

// A: all three engines; B: 甲 and 乙; C: 乙 alone; D: 丙 alone; E: 甲 and 丙.
QList<MergedResult> fiveRows() {
    // Scores: A 1 + 1/3 + 1/3, B 1/2 + 1/2, C 1, D 1, E 1/3 + 1/2. In the tie at 1, C and D have a
    // first place and go before B with its two second places; C goes before D because 乙 is the
    // earlier engine.
    return mergeResults({
        {u"甲"_qs,
         {real(u"A"_qs, u"https://a.example/"_qs), real(u"B"_qs, u"https://b.example/"_qs),
          real(u"E"_qs, u"https://e.example/"_qs)}},
        {u"乙"_qs,
         {real(u"C"_qs, u"https://c.example/"_qs), real(u"B"_qs, u"https://b.example/"_qs),
          real(u"A"_qs, u"https://a.example/"_qs)}},
        {u"丙"_qs,
         {real(u"D"_qs, u"https://d.example/"_qs), real(u"E"_qs, u"https://e.example/"_qs),
          real(u"A"_qs, u"https://a.example/"_qs)}},
    });
}

TEST_P(MergeFilters, KeepTheRowsInTheirOrderAmongTheEnginesLeft) {
    QStringList titles;
    for (const MergedResult& row : filterMerged(fiveRows(), GetParam().filter))
        titles.append(row.title);
    EXPECT_EQ(titles, GetParam().titles);
}

// The engine is an index into the merged list of engines, 0 for 甲, or AnyEngine for rows that a
// single engine found, whichever it is.
MergeFilter alone(int engine) {
    MergeFilter filter;
    filter.alone = engine;
    return filter;
}
MergeFilter atLeast(int engines) {
    MergeFilter filter;
    filter.atLeast = engines;
    return filter;
}
// The engines named here stop counting, and the least number applies to those that remain.
MergeFilter without(QSet<int> engines, int least = 1) {
    MergeFilter filter;
    filter.leftOut = std::move(engines);
    filter.atLeast = least;
    return filter;
}

// Leaving an engine out changes scores as well as rows. Without 乙, B falls to 1/2 while E keeps
// 1/3 + 1/2, so E moves ahead of B, and C goes because no remaining engine found it. With a least
// number of 2, D and B go too, each having one finder left.
INSTANTIATE_TEST_SUITE_P(
    ResultMerge, MergeFilters,
    ::testing::Values(Filtering{"None", MergeFilter{}, {u"A"_qs, u"C"_qs, u"D"_qs, u"B"_qs, u"E"_qs}},
                      Filtering{"OneEngineAlone", alone(MergeFilter::AnyEngine), {u"C"_qs, u"D"_qs}},
                      Filtering{"ThatEngineAlone", alone(2), {u"D"_qs}},
                      Filtering{"AtLeastTwo", atLeast(2), {u"A"_qs, u"B"_qs, u"E"_qs}},
                      Filtering{"AtLeastThree", atLeast(3), {u"A"_qs}},
                      Filtering{"LeftOutEngineNoLongerCountsOrOrders", without({1}, 2), {u"A"_qs, u"E"_qs}},
                      Filtering{
                          "LeftOutEnginesOwnResultsGo", without({1}), {u"A"_qs, u"D"_qs, u"E"_qs, u"B"_qs}},
                      Filtering{"AloneOnceAnEngineIsLeftOut",
                                [] {
                                    // Without 甲, B is left to 乙 and E to 丙, so both now count as
                                    // found by one engine; A still has two and goes. B and E tie
                                    // at 1/2 and follow the order of their engines.
                                    MergeFilter filter = without({0});
                                    filter.alone = MergeFilter::AnyEngine;
                                    return filter;
                                }(),
                                {u"C"_qs, u"D"_qs, u"B"_qs, u"E"_qs}}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
