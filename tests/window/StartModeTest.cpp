/*
 * Checks the start-up mode kept in sz.qor: each row of startModeFiles is written there raw and
 * read back, then the writer's exact bytes are compared.
 */
#include "window/StartMode.h"
#include "core/Failure.h"
#include "core/LineBuffer.h"
#include "support/QtPrinting.h"
#include "support/TempWorkDir.h"
#include "window/StartModeFiles.h"

#include <gtest/gtest.h>

namespace {

class StartModeDecoding : public ::testing::TestWithParam<SettingFileCase> {};

TEST_P(StartModeDecoding, OnlyAnExactFirstLineOfZeroOrOneCounts) {
    TempWorkDir dir;
    TempWorkDir::write(QStringLiteral("sz.qor"), GetParam().file);
    EXPECT_EQ(char(readStartMode()), char(GetParam().mode));
}

INSTANTIATE_TEST_SUITE_P(Files, StartModeDecoding, ::testing::ValuesIn(startModeFiles),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(StartMode, WritesDigitAndCrLfAndReportsMissingFile) {
    TempWorkDir dir;
    // The new directory holds no sz.qor yet, so this has to come before the first write.
    EXPECT_THROW(readStartMode(), Failure);
    writeStartMode(StartMode::Search);
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("sz.qor")), QByteArray("0\r\n"));
    // Replaces the first line, not appends to it.
    writeStartMode(StartMode::NavigatorWithSites);
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("sz.qor")), QByteArray("2\r\n"));
}

} // namespace
