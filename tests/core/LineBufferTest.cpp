/*
 * Checks how LineBuffer splits bytes into lines, answers for lines that do not exist, and writes
 * lines back. Reading accepts CR LF, a lone CR or a lone LF as a line end, while writing produces
 * CR LF only, so a round trip can change the line ends.
 */
#include "core/LineBuffer.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

struct LineCase {
    const char* name;
    QByteArray bytes;
    QList<QByteArray> lines;
};

// GoogleTest prints a row through this overload; without it a failing row would appear as raw
// bytes.
void PrintTo(const LineCase& row, std::ostream* os) {
    *os << row.name;
}

class LineBufferReading : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineBufferReading, SplitsByteExact) {
    EXPECT_EQ(LineBuffer::fromBytes(GetParam().bytes).lines(), GetParam().lines);
}

const QByteArray longLine(5000, 'x');

// A line end closes a line and does not open another, so "A\r" is one line, but "A\n\rB" has an
// empty line between its two ends. Of the 5000 bytes in longLine the first 4096 stay and the rest
// is dropped, not carried into the next line.
INSTANTIATE_TEST_SUITE_P(
    Rules, LineBufferReading,
    ::testing::Values(LineCase{"Empty", "", {}}, LineCase{"OneLineEndOnly", "\r\n", {""}},
                      LineCase{"NoFinalLineEnd", "A", {"A"}}, LineCase{"CrLfPairs", "A\r\nB\r\n", {"A", "B"}},
                      LineCase{"LoneCrAndLoneLf", "A\rB\nC\r\nD", {"A", "B", "C", "D"}},
                      LineCase{"LfCrIsTwoLineEnds", "A\n\rB", {"A", "", "B"}},
                      LineCase{"SecondFinalEmptyLineCounts", "A\r\nB\r\n\r\n", {"A", "B", ""}},
                      LineCase{"CrLfCrLfAfterName", "A\r\n\r\n", {"A", ""}},
                      LineCase{"BlanksKept", " A \t\r\n", {" A \t"}},
                      LineCase{"LongLineCut", longLine + "\r\nB", {QByteArray(4096, 'x'), "B"}},
                      LineCase{"NulAndInvalidGbBytesKept",
                               QByteArray("\x00\xff\x80", 3) + "\n",
                               {QByteArray("\x00\xff\x80", 3)}},
                      LineCase{"TrailingLoneCr", "A\r", {"A"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(LineBuffer, LinePastTheEndIsEmpty) {
    const LineBuffer buffer = LineBuffer::fromBytes("A\r\n");
    EXPECT_EQ(buffer.line(0), "A");
    EXPECT_EQ(buffer.line(1), "");
    EXPECT_EQ(buffer.line(-1), "");
}

// No lines give no bytes at all, whereas an empty line still gives its own CR LF.
TEST(LineBuffer, WritesCrLfAfterEveryLine) {
    EXPECT_EQ(LineBuffer({"0"}).toBytes(), "0\r\n");
    EXPECT_EQ(LineBuffer({"", "U"}).toBytes(), "\r\nU\r\n");
    EXPECT_EQ(LineBuffer().toBytes(), "");
}

} // namespace
