/*
 * Compares the CSV export byte for byte with an expected text, and searches the HTML export for
 * what must and must not be in it. Both take merged rows, built here by row(), and the engines'
 * names, whose order matches the ranks of each row. The hostile texts stand in titles, sites,
 * snippets, addresses, engine names and the page title.
 */
#include "results/MergedExport.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

// ranks holds one number per engine, 0 where the engine did not find the result: {0, 3} gives an
// empty cell, then 3.
MergedResult row(const QString& title, const QString& address, const QString& site, const QString& snippet,
                 QList<int> ranks) {
    MergedResult merged;
    merged.title = title;
    merged.address = address;
    merged.site = site;
    merged.snippet = snippet;
    merged.ranks = std::move(ranks);
    return merged;
}

TEST(MergedExport, CsvIsUtf8WithAByteOrderMarkOneColumnPerEngineAndQuotedWhereItMustBe) {
    const QList<MergedResult> rows{
        row(u"北京天气"_qs, u"https://tianqi.example/"_qs, u"tianqi.example"_qs, u"晴，有\"风\""_qs, {1, 0}),
        row(u"=HYPERLINK(\"x\")"_qs, u"https://b.example/?a=1,2"_qs, u"b.example"_qs, u"两行\n摘要"_qs,
            {0, 3}),
    };
    // Rows end in "\r\n", while the "\n" within a snippet stays as it is inside quotes. A title
    // that begins with "=" gets an apostrophe in front, so that a spreadsheet takes it as text and
    // not as a formula.
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "排名,标题,地址,网站,摘要,百度,\"必应,国际\"\r\n"
        "1,北京天气,https://tianqi.example/,tianqi.example,\"晴，有\"\"风\"\"\",1,\r\n"
        "2,\"'=HYPERLINK(\"\"x\"\")\",\"https://b.example/?a=1,2\",b.example,\"两行\n摘要\",,3\r\n";
    EXPECT_EQ(mergedAsCsv(rows, {u"百度"_qs, u"必应,国际"_qs}), expected);
}

TEST(MergedExport, CsvOfNoRowsIsItsHeadAlone) {
    EXPECT_EQ(mergedAsCsv({}, {u"百度"_qs}), QByteArray("\xEF\xBB\xBF排名,标题,地址,网站,摘要,百度\r\n"));
}

TEST(MergedExport, HtmlEscapesEveryTextAndLinksOnlyWebAddresses) {
    const QList<MergedResult> rows{
        row(u"<img src=file:///etc/passwd>"_qs, u"https://a.example/?q='x'&a=1"_qs, u"<b>a</b>"_qs,
            u"x</td><script>alert(1)</script>"_qs, {1}),
        row(u"不可打开"_qs, u"javascript:alert(1)"_qs, u"s"_qs, u""_qs, {2}),
    };
    const QString page = QString::fromUtf8(mergedAsHtml(rows, {u"<i>引擎</i>"_qs}, u"</title><script>"_qs));
    EXPECT_FALSE(page.contains(u"<img"_qs));
    EXPECT_FALSE(page.contains(u"<script"_qs));
    EXPECT_FALSE(page.contains(u"<i>"_qs));
    EXPECT_FALSE(page.contains(u"<b>"_qs));
    // The row with this address keeps its title as plain cell text, but the address itself appears
    // nowhere.
    EXPECT_FALSE(page.contains(u"javascript:"_qs));
    EXPECT_TRUE(page.contains(u"&lt;img src=file:///etc/passwd&gt;"_qs));
    EXPECT_TRUE(page.contains(u"href=\"https://a.example/?q=&#39;x&#39;&amp;a=1\""_qs));
    EXPECT_TRUE(page.contains(u"<td>不可打开</td>"_qs));
    EXPECT_TRUE(page.contains(u"default-src 'none'"_qs));
}

} // namespace
