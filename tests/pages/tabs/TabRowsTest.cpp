#include "pages/tabs/TabRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<int>>;

struct WrapCase {
    const char* name;
    std::vector<TabExtent> tabs;
    int width;
    int current;
    Rows rows;
};

void PrintTo(const WrapCase& row, std::ostream* os) {
    *os << row.name;
}

class TabRowsWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TabRowsWrap, FillsRowsInOrderWithTheCurrentTabsRowNextToThePages) {
    const WrapCase& row = GetParam();
    EXPECT_EQ(wrapTabRows(row.tabs, row.width, row.current), row.rows);
}

const std::vector<TabExtent> elevenOf30 = {{0, 30}, {1, 30}, {2, 30}, {3, 30}, {4, 30}, {5, 30},
                                           {6, 30}, {7, 30}, {8, 30}, {9, 30}, {10, 30}};

INSTANTIATE_TEST_SUITE_P(
    Cases, TabRowsWrap,
    ::testing::Values(
        WrapCase{"AllFitInOneRow", elevenOf30, 330, 0, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}},
        WrapCase{"NoTabs", {}, 100, 0, {}},
        WrapCase{"ThreeRowsCurrentInTheFirst", elevenOf30, 120, 2, {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10}}},
        // Selecting a tab in the second row brings that row next to the pages; the others follow in turn.
        WrapCase{"CurrentInTheSecondRow", elevenOf30, 120, 5, {{4, 5, 6, 7}, {8, 9, 10}, {0, 1, 2, 3}}},
        WrapCase{"CurrentInTheLastRow", elevenOf30, 120, 10, {{8, 9, 10}, {0, 1, 2, 3}, {4, 5, 6, 7}}},
        // Hidden tabs are not given; the rows hold the shown ones only, and a row never starts empty.
        WrapCase{"GapsFromHiddenTabs", {{0, 50}, {3, 50}, {7, 50}}, 100, 7, {{7}, {0, 3}}},
        WrapCase{"TabWiderThanTheBarStandsAlone", {{0, 40}, {1, 500}, {2, 40}}, 100, 0, {{0}, {1}, {2}}},
        WrapCase{"CurrentHiddenKeepsTheOrder", {{0, 60}, {2, 60}}, 100, 1, {{0}, {2}}}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
