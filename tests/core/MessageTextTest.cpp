/*
 * Checks that cutForMessage leaves a text of up to 40 visible characters whole and cuts a longer
 * one to 40 plus an ellipsis.
 */
#include "core/MessageText.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

struct CutCase {
    const char* name;
    QString text;
    QString quoted;
};

void PrintTo(const CutCase& row, std::ostream* os) {
    *os << row.name;
}

class CutForMessage : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutForMessage, KeepsAReadableStart) {
    EXPECT_EQ(cutForMessage(GetParam().text), GetParam().quoted);
}

const QString Forty(40, QLatin1Char('a'));
const QString ThirtyNine(39, QLatin1Char('a'));
const QString Ellipsis = QStringLiteral("…");

// The limit counts characters as the reader sees them, not UTF-16 units. After 39 letters the
// first 😀, a surrogate pair, is the 40th character and only the second is cut. Likewise "e" with
// its combining accent U+0301 is one character, so the cut falls before "b" and never strips the
// accent.
INSTANTIATE_TEST_SUITE_P(
    Texts, CutForMessage,
    ::testing::Values(CutCase{"ShortStaysWhole", QStringLiteral("综合"), QStringLiteral("综合")},
                      CutCase{"FortyStayWhole", Forty, Forty},
                      CutCase{"LongerIsCut", Forty + QStringLiteral("b"), Forty + Ellipsis},
                      CutCase{"MegabyteIsCut", QString(1024 * 1024, QLatin1Char('a')), Forty + Ellipsis},
                      CutCase{"APairCountsOnce", ThirtyNine + QStringLiteral("😀😀"),
                              ThirtyNine + QStringLiteral("😀…")},
                      CutCase{"MarksStayWithTheirLetter", ThirtyNine + QStringLiteral("e\u0301b"),
                              ThirtyNine + QStringLiteral("e\u0301…")}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
