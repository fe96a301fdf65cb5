/*
 * Checks how engines and the address heads of their searches become the list of origins (scheme,
 * host and port) that a search loads. Each row of the table gives heads, ticks and the expected
 * origins. The one test body builds two parallel lists from its row and compares the whole result,
 * so order counts as well as content.
 */
#include "search/SearchedOrigins.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

struct OriginsCase {
    const char* name;
    QList<QByteArray> heads;
    // Matched to the heads by position; a head beyond the end of this list counts as ticked, so an
    // empty list ticks them all.
    QList<bool> ticks;
    QStringList origins;
};

void PrintTo(const OriginsCase& row, std::ostream* os) {
    *os << row.name;
}

class SearchedOrigins : public ::testing::TestWithParam<OriginsCase> {};

TEST_P(SearchedOrigins, AreThoseOfTheTickedEnginesTheSearchLoads) {
    QList<EngineRow> engines;
    LineBuffer heads;
    for (qsizetype i = 0; i < GetParam().heads.size(); ++i) {
        engines.append(EngineRow{"e" + QByteArray::number(i), GetParam().ticks.value(i, true)});
        heads.append(GetParam().heads.at(i));
    }
    EXPECT_EQ(searchedOrigins(engines, heads), GetParam().origins);
}

QList<QByteArray> elevenHeads() {
    QList<QByteArray> heads;
    for (int n = 1; n <= 11; ++n)
        heads.append("https://e" + QByteArray::number(n) + ".example/s?q=");
    return heads;
}

QStringList firstTenOrigins() {
    QStringList origins;
    for (int n = 1; n <= 10; ++n)
        origins.append(QStringLiteral("https://e%1.example").arg(n));
    return origins;
}

// A port stays in the origin unless it is the scheme's default: 8080 is kept, while https with 443
// equals https without a port.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, SearchedOrigins,
    ::testing::Values(
        OriginsCase{
            "PortsAndPathsKeptApart",
            {"https://www.baidu.com/s?ie=utf-8&wd=", "http://127.0.0.1:8080/e1?q=", "https://cn.bing.com/"},
            {},
            {QStringLiteral("https://www.baidu.com"), QStringLiteral("http://127.0.0.1:8080"),
             QStringLiteral("https://cn.bing.com")}},
        OriginsCase{"UntickedLeftOut",
                    {"https://a.example/?q=", "https://b.example/?q=", "https://c.example/?q="},
                    {true, false, true},
                    {QStringLiteral("https://a.example"), QStringLiteral("https://c.example")}},
        OriginsCase{"EachOnce",
                    {"https://a.example/s?q=", "https://a.example/news?q=", "https://a.example:443/x?q="},
                    {},
                    {QStringLiteral("https://a.example")}},
        OriginsCase{"OnlyTheFirstTen", elevenHeads(), {}, firstTenOrigins()},
        OriginsCase{"NotTheWeb",
                    {"ftp://a.example/", "javascript:alert(1)//", "", "https://user:pw@b.example/?q="},
                    {},
                    {QStringLiteral("https://b.example")}}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
