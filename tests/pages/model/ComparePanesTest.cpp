/*
 * Covers the two inputs to a side-by-side view: which pages fill the panes, and how many panes the
 * user has chosen. The first table calls panesFor with plain numbers and needs no files. The
 * remaining tests work on bp.qor in a temporary working directory, reading and writing the count,
 * with two as the answer whenever the file does not hold a usable one.
 */
#include "pages/model/ComparePanes.h"
#include "support/QtPrinting.h"
#include "support/TempWorkDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

struct PanesCase {
    const char* name;
    // May be 0 for the home page, or a numbered page that is not in the shown list.
    int current;
    QList<int> shown;
    // An upper limit: fewer shown pages give fewer panes, and no page is repeated to fill the
    // rest.
    int count;
    QList<int> panes;
};

void PrintTo(const PanesCase& row, std::ostream* os) {
    *os << row.name;
}

class ComparePanes : public ::testing::TestWithParam<PanesCase> {};

TEST_P(ComparePanes, CurrentFirstThenTheShownPagesAfterItWrapping) {
    const PanesCase& c = GetParam();
    EXPECT_EQ(compare::panesFor(c.current, c.shown, c.count), c.panes);
}

// The list starts at the current page, or at the next shown one after it, and wraps round. With 7
// current among 2, 4, 7, 9 and four panes the result is 7, 9, 2, 4. Hidden page 4 among 2, 6, 9
// starts at 6, and 10 with only 2 and 6 shown wraps to 2. Home is never a pane itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComparePanes,
    ::testing::Values(PanesCase{"FirstOfTwoShown", 1, {1, 2}, 2, {1, 2}},
                      PanesCase{"LastWrapsToFirst", 5, {1, 3, 5}, 2, {5, 1}},
                      PanesCase{"MiddleWrapsForFour", 7, {2, 4, 7, 9}, 4, {7, 9, 2, 4}},
                      PanesCase{"SkipsHiddenPages", 2, {2, 6, 10}, 3, {2, 6, 10}},
                      PanesCase{"AsManyAsFit", 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4, {3, 4, 5, 6}},
                      PanesCase{"FewerShownThanPanes", 4, {4, 8, 9}, 4, {4, 8, 9}},
                      PanesCase{"HomeCurrentStartsAtFirstShown", 0, {3, 5, 8}, 2, {3, 5}},
                      PanesCase{
                          "HomeCurrentWithFourOfTen", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4, {1, 2, 3, 4}},
                      PanesCase{"HiddenCurrentStartsAfterIt", 4, {2, 6, 9}, 2, {6, 9}},
                      PanesCase{"HiddenCurrentPastTheLastWraps", 10, {2, 6}, 2, {2, 6}},
                      PanesCase{"OneShownGivesOnePane", 0, {7}, 2, {7}},
                      PanesCase{"NoneShownGivesNone", 0, {}, 2, {}}),
    [](const auto& row) { return std::string(row.param.name); });

struct CountCase {
    const char* name;
    QByteArray file;
    int count;
};

void PrintTo(const CountCase& row, std::ostream* os) {
    *os << row.name;
}

class ComparePaneCountFile : public ::testing::TestWithParam<CountCase> {};

TEST_P(ComparePaneCountFile, OnlyAnExactFirstLineOfThreeOrFourCounts) {
    TempWorkDir dir;
    TempWorkDir::write(QStringLiteral("bp.qor"), GetParam().file);
    EXPECT_EQ(compare::readPaneCount(), GetParam().count);
}

// The first line must be exactly one digit, so "3 " and "34" both fall back to two. Any of CR, LF
// or CR LF ends that line, or the end of the file does, and what follows is not looked at: "4\rx"
// still gives four.
INSTANTIATE_TEST_SUITE_P(Files, ComparePaneCountFile,
                         ::testing::Values(CountCase{"Two", "2\r\n", 2}, CountCase{"Three", "3\r\n", 3},
                                           CountCase{"Four", "4\r\n", 4}, CountCase{"NoLineEnd", "4", 4},
                                           CountCase{"LoneLf", "3\n", 3}, CountCase{"LoneCr", "4\rx", 4},
                                           CountCase{"LaterLinesIgnored", "3\r\n4\r\n", 3},
                                           CountCase{"Empty", "", 2},
                                           CountCase{"EmptyFirstLine", "\r\n4\r\n", 2},
                                           CountCase{"Blank", "3 \r\n", 2}, CountCase{"Five", "5\r\n", 2},
                                           CountCase{"One", "1\r\n", 2}, CountCase{"TwoDigits", "34\r\n", 2},
                                           CountCase{"FullWidthDigit", "\xa3\xb3\r\n", 2}),
                         [](const auto& row) { return std::string(row.param.name); });

// Shares its suite name with the parameterised test above without clashing, because that one is
// registered under the Files/ prefix.
TEST(ComparePaneCountFile, MissingOrUnreadableMeansTwo) {
    TempWorkDir dir;
    EXPECT_EQ(compare::readPaneCount(), 2);
    QDir().mkdir(QStringLiteral("bp.qor")); // a folder in its place
    EXPECT_EQ(compare::readPaneCount(), 2);
}

TEST(ComparePaneCountFile, WritesTheDigitAndCrLfReplacingTheFile) {
    TempWorkDir dir;
    // The second line would survive a write that only replaced the leading bytes.
    TempWorkDir::write(QStringLiteral("bp.qor"), "2\r\nold text that must go\r\n");
    compare::writePaneCount(4);
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("bp.qor")), QByteArray("4\r\n"));
    compare::writePaneCount(3);
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("bp.qor")), QByteArray("3\r\n"));
    EXPECT_EQ(compare::readPaneCount(), 3);
    // Listing hidden files too shows that writing leaves no temporary or backup file beside
    // bp.qor.
    EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("bp.qor")});
}

} // namespace
