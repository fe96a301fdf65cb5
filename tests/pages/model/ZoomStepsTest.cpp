/*
 * Checks, row by row, that zooming in or out from a given factor lands on the neighbouring step
 * and stays put at either end.
 */
#include "pages/model/ZoomSteps.h"

#include <gtest/gtest.h>

namespace {

struct ZoomCase {
    const char* name;
    double from;
    double larger;
    double smaller;
};

void PrintTo(const ZoomCase& row, std::ostream* os) {
    *os << row.name;
}

class ZoomStep : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomStep, GoesToTheNeighbouringStepAndStopsAtTheEnds) {
    EXPECT_DOUBLE_EQ(zoomsteps::larger(GetParam().from), GetParam().larger);
    EXPECT_DOUBLE_EQ(zoomsteps::smaller(GetParam().from), GetParam().smaller);
}

// 1.3 lies between 1.25 and 1.5 and goes to either. 1.2499 counts as the step 1.25 itself, so the
// larger one is 1.5, not 1.25.
INSTANTIATE_TEST_SUITE_P(Pages, ZoomStep,
                         ::testing::Values(ZoomCase{"OwnSize", 1.0, 1.1, 0.9},
                                           ZoomCase{"BetweenSteps", 1.3, 1.5, 1.25},
                                           ZoomCase{"NearAStep", 1.2499, 1.5, 1.1},
                                           ZoomCase{"Smallest", 0.25, 0.33, 0.25},
                                           ZoomCase{"Largest", 5.0, 5.0, 4.0}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
