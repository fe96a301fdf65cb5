/*
 * Checks how the start mode is read from and written to sz.qor. The table feeds raw bytes to
 * readStartMode and compares the resulting mode, while the last test writes modes and compares the
 * bytes. Together they fix two different fallbacks: unexpected content gives NavigatorWithSites,
 * but a missing file throws Failure.
 */
#include "app/StartMode.h"
#include "core/Failure.h"
#include "core/LineBuffer.h"
#include "support/QtPrinting.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

namespace {

struct ModeCase {
    const char* name;
    QByteArray file;
    StartMode mode;
};

class StartModeDecoding : public ::testing::TestWithParam<ModeCase> {};

TEST_P(StartModeDecoding, OnlyAnExactFirstLineOfZeroOrOneCounts) {
    TempWorkDir dir;
    TempWorkDir::write(QStringLiteral("sz.qor"), GetParam().file);
    EXPECT_EQ(char(readStartMode()), char(GetParam().mode));
}

// Blanks are not trimmed, so "0  " is not "0" and falls back. A line end is optional, and a lone
// CR counts as one: "1\r2" has the first line "1" and gives Navigator. Later lines are ignored.
INSTANTIATE_TEST_SUITE_P(Files, StartModeDecoding,
                         ::testing::Values(ModeCase{"Zero", "0\r\n", StartMode::Search},
                                           ModeCase{"One", "1\r\n", StartMode::Navigator},
                                           ModeCase{"Two", "2\r\n", StartMode::NavigatorWithSites},
                                           ModeCase{"ZeroWithBlanks", "0  \r\n",
                                                    StartMode::NavigatorWithSites},
                                           ModeCase{"OneWithoutLineEnd", "1", StartMode::Navigator},
                                           ModeCase{"Empty", "", StartMode::NavigatorWithSites},
                                           ModeCase{"OnlyLineEnd", "\r\n", StartMode::NavigatorWithSites},
                                           ModeCase{"ZeroThenOne", "0\r\n1\r\n", StartMode::Search},
                                           ModeCase{"LeadingZero", "01\r\n", StartMode::NavigatorWithSites},
                                           ModeCase{"OneBlank", "1 ", StartMode::NavigatorWithSites},
                                           ModeCase{"LoneCrEnd", "1\r2", StartMode::Navigator}),
                         [](const auto& row) { return std::string(row.param.name); });

// The read must come before the first write, while the file is still missing. The second write
// replaces the first, leaving "2\r\n" and not both lines.
TEST(StartMode, WritesDigitAndCrLfAndReportsMissingFile) {
    TempWorkDir dir;
    EXPECT_THROW(readStartMode(), Failure);
    writeStartMode(StartMode::Search);
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("sz.qor")), QByteArray("0\r\n"));
    writeStartMode(StartMode::NavigatorWithSites);
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("sz.qor")), QByteArray("2\r\n"));
}

} // namespace
