/*
 * Checks how a keyword becomes part of a search address and how a stored encoding name is
 * understood. buildSearchRequest joins head, encoded keyword and tail, and reports whether each
 * character had a place in the engine's encoding. encodeKeyword is also tested directly, for the
 * bytes before percent encoding. keywordEncodingNamed maps a line of text to one of the three
 * encodings, or to nothing when the name is unknown.
 */
#include "search/KeywordEncoding.h"
#include "search/SearchUrl.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

QString withLoneSurrogate(const QString& before, char16_t half, const QString& after) {
    return before + QChar(half) + after;
}

struct QueryCase {
    const char* name;
    QString keyword;
    KeywordEncoding encoding;
    // What goes between head and tail.
    const char* query;
    // False when some character could not be encoded and a question mark, %3F, was sent in its
    // place.
    bool fits;
};

void PrintTo(const QueryCase& row, std::ostream* os) {
    *os << row.name;
}

class EncodedQuery : public ::testing::TestWithParam<QueryCase> {};

// Traced for 你们好 in Big5: 你 is A7 41 and gives %A7A, because 41 is the letter A; 们 has no place
// and gives %3F; 好 is A6 6E and gives %A6n. The query is %A7A%3F%A6n and keywordFits is false.
TEST_P(EncodedQuery, KeywordGoesInTheEnginesEncodingPercentEncoded) {
    const QueryCase& row = GetParam();
    // The final true says that the engine takes a keyword; the test for a page without one passes
    // false.
    const SearchRequest request =
        buildSearchRequest(EngineQuery{"https://s.example/?q=", "&x=1", row.encoding, true}, row.keyword);
    // Blanks are sent as %20 and a plus sign as %2B, so the two cannot be confused. Letters,
    // digits and - _ . ~ stay as they are.
    EXPECT_EQ(request.url,
              QStringLiteral("https://s.example/?q=") + QLatin1String(row.query) + QStringLiteral("&x=1"));
    EXPECT_EQ(request.keywordFits, row.fits);
}

// Short names for the tables below. Gb stands for the whole GB family: GBK and GB2312 lines lead
// to it too.
constexpr auto Utf8 = KeywordEncoding::Utf8;
constexpr auto Gb = KeywordEncoding::Gb18030;
constexpr auto Big5 = KeywordEncoding::Big5;

// Big5 puts ASCII letters in second bytes (你 is A7 41): letters stay letters, as for every byte.
INSTANTIATE_TEST_SUITE_P(
    Keywords, EncodedQuery,
    ::testing::Values(
        QueryCase{"ChineseUtf8", QStringLiteral("你们好"), Utf8, "%E4%BD%A0%E4%BB%AC%E5%A5%BD", true},
        QueryCase{"ChineseGbk", QStringLiteral("你们好"), Gb, "%C4%E3%C3%C7%BA%C3", true},
        QueryCase{"ChineseBig5WithoutPlace", QStringLiteral("你们好"), Big5, "%A7A%3F%A6n", false},
        QueryCase{"TraditionalBig5", QStringLiteral("繁體 中文"), Big5, "%C1c%C5%E9%20%A4%A4%A4%E5", true},
        QueryCase{"TraditionalGbk", QStringLiteral("繁體"), Gb, "%B7%B1%F3w", true},
        QueryCase{"BeyondGbkInGb18030", QStringLiteral("€😀"), Gb, "%A2%E3%949%FC6", true},
        QueryCase{"BlanksGbk", QStringLiteral(" a b "), Gb, "%20a%20b%20", true},
        QueryCase{"ReservedUtf8", QStringLiteral("C++ C# a&b 100%"), Utf8, "C%2B%2B%20C%23%20a%26b%20100%25",
                  true},
        QueryCase{"ReservedGbk", QStringLiteral("C++ C# a&b 100%"), Gb, "C%2B%2B%20C%23%20a%26b%20100%25",
                  true},
        QueryCase{"ReservedBig5", QStringLiteral("C++ C# a&b 100%"), Big5, "C%2B%2B%20C%23%20a%26b%20100%25",
                  true},
        QueryCase{"UnreservedBig5", QStringLiteral("a-b_c.d~9"), Big5, "a-b_c.d~9", true},
        QueryCase{"EmptyUtf8", QString(), Utf8, "", true}, QueryCase{"EmptyGbk", QString(), Gb, "", true},
        QueryCase{"EmptyBig5", QString(), Big5, "", true},
        // ICU writes nothing at all for an invisible character it cannot map.
        QueryCase{"SoftHyphenBig5", QStringLiteral("a\u00ADb"), Big5, "a%3Fb", false},
        QueryCase{"LoneHalfUtf8", withLoneSurrogate(QStringLiteral("a"), 0xD800, QStringLiteral("b")), Utf8,
                  "a%3Fb", false},
        QueryCase{"LoneHalfGbk", withLoneSurrogate(QStringLiteral("你"), 0xDC00, QString()), Gb, "%C4%E3%3F",
                  false},
        QueryCase{"LoneHalfAtEndBig5", withLoneSurrogate(QStringLiteral("a"), 0xD83D, QString()), Big5,
                  "a%3F", false}),
    [](const auto& row) { return std::string(row.param.name); });

// The address is the head alone, so even the tail "&t" is left out. 们 does not exist in Big5, yet
// keywordFits stays true because the keyword is not sent.
TEST(EncodedQuery, PageWithoutKeywordGetsItsHeadWhateverTheEncoding) {
    const SearchRequest request =
        buildSearchRequest(EngineQuery{"https://top.example/", "&t", Big5, false}, QStringLiteral("们"));
    EXPECT_EQ(request.url, QStringLiteral("https://top.example/"));
    EXPECT_TRUE(request.keywordFits);
}

TEST(EncodedQuery, Utf8IsTheBytesOfQtsOwnUtf8) {
    // Catalogues without an encoding file send what they always sent, a lone surrogate half included.
    const QString keyword = withLoneSurrogate(QStringLiteral("新 a&b"), 0xDBFF, QStringLiteral("😀"));
    // The half 0xDBFF stays alone because 😀 begins with another high surrogate, not with a low one
    // that would complete a pair.
    EXPECT_EQ(encodeKeyword(keyword, Utf8).bytes, keyword.toUtf8());
}

struct NameCase {
    const char* name;
    QByteArray line;
    // Empty optional for a name that is not known, which differs from an empty line: that one
    // means UTF-8.
    std::optional<KeywordEncoding> encoding;
};

void PrintTo(const NameCase& row, std::ostream* os) {
    *os << row.name;
}

class EncodingName : public ::testing::TestWithParam<NameCase> {};

// The line is matched as raw bytes from a file, so the table includes bytes outside ASCII as well
// as odd spellings.
TEST_P(EncodingName, CommonSpellingsInAnyCaseWithBlanksAroundAreKnown) {
    EXPECT_EQ(keywordEncodingNamed(GetParam().line), GetParam().encoding);
}

// Case, outer blanks and tabs do not matter, and several aliases lead to one encoding, such as
// cp936 to Gb and CP950 to Big5. A blank inside a name is not ignored, so "GB K" stays unknown.
// UTF-16 is a real encoding but not one a keyword can be sent in, so it gives no value either.
INSTANTIATE_TEST_SUITE_P(
    Lines, EncodingName,
    ::testing::Values(NameCase{"Empty", "", Utf8}, NameCase{"Blanks", " \t ", Utf8},
                      NameCase{"Utf8", "utf-8", Utf8}, NameCase{"Gbk", " gbk ", Gb},
                      NameCase{"Gb2312", "Gb2312", Gb}, NameCase{"Gb18030", "GB18030\t", Gb},
                      NameCase{"Big5", "BIG5", Big5}, NameCase{"Unknown", "XYZ", std::nullopt},
                      NameCase{"Utf8WithoutDash", "UTF8", Utf8}, NameCase{"Utf8Underscore", "utf_8", Utf8},
                      NameCase{"Cp936", "cp936", Gb}, NameCase{"Gb2312WithDash", "gb-2312", Gb},
                      NameCase{"Gb2312OfYear80", "GB_2312-80", Gb}, NameCase{"XGbk", "x-gbk", Gb},
                      NameCase{"Cp950", "CP950", Big5}, NameCase{"Big5WithDash", "big-5", Big5},
                      NameCase{"Utf16", "utf-16", std::nullopt},
                      NameCase{"BlankInside", "GB K", std::nullopt},
                      NameCase{"NameInGb2312", "\xb1\xe0\xc2\xeb", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
