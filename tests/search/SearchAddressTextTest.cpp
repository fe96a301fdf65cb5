/*
 * Tests both directions between a search address written as one line, with "%s" for the keyword,
 * and its head and tail. The first table feeds addresses to splitSearchAddress; the second joins
 * parts with joinSearchAddress, checks the text, then splits it again and expects the same parts.
 * Both rest on one escape rule: in a run of percent signs directly before "s", two stand for one
 * literal sign, and an odd one left over forms the keyword place with the "s".
 */
#include "search/SearchAddressText.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase {
    const char* name;
    QString address;
    QString head;
    QString tail;
    // Counts the unescaped "%s" in the whole address, so it can exceed 1 although the address is
    // split at the first one.
    int keywordPlaces;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AddressCase; without it a failing row prints as raw bytes.
void PrintTo(const AddressCase& row, std::ostream* os) {
    *os << row.name;
}

class SplitAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(SplitAddress, GivesHeadTailAndKeywordPlaces) {
    const AddressCase& row = GetParam();
    const SplitSearchAddress split = splitSearchAddress(row.address);
    EXPECT_EQ(split.head, row.head);
    EXPECT_EQ(split.tail, row.tail);
    EXPECT_EQ(split.keywordPlaces, row.keywordPlaces);
}

// In "%%%s" the first two signs give a literal "%" and the rest is the place, so the head ends in
// "%" and the count is 1. "?q=%s&oq=%s" splits at the first place; the second stays in the tail as
// plain text while the count becomes 2. Percent signs not followed by a small "s" are left alone.
// Row names become test name suffixes, so they must be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Addresses, SplitAddress,
    ::testing::Values(AddressCase{"KeywordAtEnd", QStringLiteral("https://www.baidu.com/s?wd=%s"),
                                  QStringLiteral("https://www.baidu.com/s?wd="), QString(), 1},
                      AddressCase{"KeywordInMiddle", QStringLiteral("https://s.example/?q=%s&ie=gbk"),
                                  QStringLiteral("https://s.example/?q="), QStringLiteral("&ie=gbk"), 1},
                      AddressCase{"KeywordAbsentMeansHeadAlone", QStringLiteral("https://top.example/board"),
                                  QStringLiteral("https://top.example/board"), QString(), 0},
                      AddressCase{"KeywordTwice", QStringLiteral("https://s.example/?q=%s&oq=%s"),
                                  QStringLiteral("https://s.example/?q="), QStringLiteral("&oq=%s"), 2},
                      AddressCase{"KeywordAtStart", QStringLiteral("%s.example/"), QString(),
                                  QStringLiteral(".example/"), 1},
                      AddressCase{"DoubledIsLiteral", QStringLiteral("https://s.example/?f=%%s&q=%s"),
                                  QStringLiteral("https://s.example/?f=%s&q="), QString(), 1},
                      AddressCase{"OnlyLiteral", QStringLiteral("https://s.example/?f=%%s"),
                                  QStringLiteral("https://s.example/?f=%s"), QString(), 0},
                      AddressCase{"OddRunIsLiteralsThenKeyword", QStringLiteral("https://s.example/%%%s"),
                                  QStringLiteral("https://s.example/%"), QString(), 1},
                      AddressCase{
                          "PercentEncodingStays", QStringLiteral("https://s.example/?c=%E4%B8%AD&q=%s%25"),
                          QStringLiteral("https://s.example/?c=%E4%B8%AD&q="), QStringLiteral("%25"), 1},
                      AddressCase{"UpperCaseSIsNoKeyword", QStringLiteral("https://s.example/%S"),
                                  QStringLiteral("https://s.example/%S"), QString(), 0},
                      AddressCase{"LonePercentAtEnd", QStringLiteral("https://s.example/?q=%s%"),
                                  QStringLiteral("https://s.example/?q="), QStringLiteral("%"), 1},
                      AddressCase{"Empty", QString(), QString(), QString(), 0}),
    [](const auto& row) { return std::string(row.param.name); });

struct PartsCase {
    const char* name;
    QString head;
    QString tail;
    bool showKeywordPlace;
    QString shown;
};

void PrintTo(const PartsCase& row, std::ostream* os) {
    *os << row.name;
}

class JoinAddress : public ::testing::TestWithParam<PartsCase> {};

TEST_P(JoinAddress, ShowsPartsAndSplitsBackToTheSameParts) {
    const PartsCase& row = GetParam();
    const QString shown = joinSearchAddress(row.head, row.tail, row.showKeywordPlace);
    EXPECT_EQ(shown, row.shown);
    // Splitting the joined text must return the input parts exactly; this is what forces the join
    // to double percent signs before an "s".
    const SplitSearchAddress split = splitSearchAddress(shown);
    EXPECT_EQ(split.head, row.head);
    EXPECT_EQ(split.tail, row.tail);
    EXPECT_LE(split.keywordPlaces, 1);
}

// Doubling depends on what follows the percent signs. A head ending in "%" becomes "%%%s" before
// the place, but stays "%" when nothing follows. For head "%%s" and tail "%%%s" the two signs
// become four and the three become six, around a bare "%s". A tail beginning with "s" needs no
// escape, as the place has already taken its own "s".
INSTANTIATE_TEST_SUITE_P(
    Parts, JoinAddress,
    ::testing::Values(PartsCase{"HeadOnly", QStringLiteral("https://a.example/?q="), QString(), true,
                                QStringLiteral("https://a.example/?q=%s")},
                      PartsCase{"HeadAndTail", QStringLiteral("https://a.example/?q="),
                                QStringLiteral("&n=1"), true, QStringLiteral("https://a.example/?q=%s&n=1")},
                      PartsCase{"NoKeywordShowsHeadAlone", QStringLiteral("https://top.example/"), QString(),
                                false, QStringLiteral("https://top.example/")},
                      PartsCase{"NoKeywordButTailKeepsPlace", QStringLiteral("https://top.example/"),
                                QStringLiteral("x"), false, QStringLiteral("https://top.example/%sx")},
                      PartsCase{"LiteralInHead", QStringLiteral("https://a.example/?f=%s&q="), QString(),
                                true, QStringLiteral("https://a.example/?f=%%s&q=%s")},
                      PartsCase{"LiteralInTail", QStringLiteral("https://a.example/?q="),
                                QStringLiteral("&f=%s"), true,
                                QStringLiteral("https://a.example/?q=%s&f=%%s")},
                      PartsCase{"HeadEndsInPercent", QStringLiteral("https://a.example/%"), QString(), true,
                                QStringLiteral("https://a.example/%%%s")},
                      PartsCase{"HeadEndsInPercentWithoutKeyword", QStringLiteral("https://a.example/%"),
                                QString(), false, QStringLiteral("https://a.example/%")},
                      PartsCase{"DoubleLiteral", QStringLiteral("%%s"), QStringLiteral("%%%s"), true,
                                QStringLiteral("%%%%s%s%%%%%%s")},
                      PartsCase{"TailStartsWithS", QStringLiteral("https://a.example/"),
                                QStringLiteral("s&x"), true, QStringLiteral("https://a.example/%ss&x")},
                      PartsCase{"PercentEncodingUntouched", QStringLiteral("https://a.example/?c=%E4&q="),
                                QStringLiteral("%20x"), true,
                                QStringLiteral("https://a.example/?c=%E4&q=%s%20x")}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
