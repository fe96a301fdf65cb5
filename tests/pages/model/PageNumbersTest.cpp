/*
 * Checks how a number picks a page by counting the tabs shown, with the home tab as 1. Each table
 * row names the numbered pages shown; the test builds that PageSet and compares the page returned.
 * Nine is special: it picks the last tab shown, however many there are.
 */
#include "pages/model/PageNumbers.h"
#include "pages/model/PageSet.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct NumberCase {
    const char* name;
    QList<int> shown; // the numbered pages shown; the home page always is
    int number;
    std::optional<int> page;
};

void PrintTo(const NumberCase& row, std::ostream* os) {
    *os << row.name;
}

class PageNumberKeys : public ::testing::TestWithParam<NumberCase> {};

TEST_P(PageNumberKeys, CountTheShownTabsFromTheHomeTab) {
    const NumberCase& c = GetParam();
    PageSet pages;
    // A new PageSet starts with its numbered pages shown, so a row is set up by hiding the others.
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        if (!c.shown.contains(k))
            pages.hide(k);
    // With 2 and 5 shown the tabs are 0, 2, 5, so number 3 gives page 5 and number 4 gives none.
    EXPECT_EQ(pagenumbers::pageFor(pages, c.number), c.page);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageNumberKeys,
    ::testing::Values(NumberCase{"OneIsTheHomeTab", {2, 5}, 1, 0},
                      NumberCase{"TwoIsTheFirstShownNumberedPage", {2, 5}, 2, 2},
                      NumberCase{"HiddenPagesAreNotCounted", {2, 5, 9}, 3, 5},
                      NumberCase{"EightOfTenShown", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 8, 7},
                      NumberCase{"PastTheShownTabsSelectsNone", {2, 5}, 4, std::nullopt},
                      NumberCase{"NineIsTheLastOfTen", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 9, 10},
                      NumberCase{"NineIsTheLastOfFew", {3, 6}, 9, 6},
                      NumberCase{"NineWithOnlyTheHomeTab", {}, 9, 0},
                      NumberCase{"EightWithOnlyTheHomeTab", {}, 8, std::nullopt},
                      NumberCase{"NineWhenNineAreShownIsTheNinth", {1, 2, 3, 4, 5, 6, 7, 8}, 9, 8},
                      NumberCase{"ZeroIsNoPageNumber", {1, 2}, 0, std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
