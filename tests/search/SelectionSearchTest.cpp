/*
 * Checks how selected text becomes a search keyword and a menu entry. Table rows run a selection
 * through selectionKeyword and pass the result, not the raw selection, to selectionSearchCaption.
 * Lengths are measured in UTF-16 units, and both cuts keep surrogate pairs whole. A separate test
 * covers ampersands in the menu text.
 */
#include "search/SelectionSearch.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

struct SelectionCase {
    const char* name;
    QString selection;
    QString keyword;
    // Empty means the caption is not checked for this row.
    QString caption;
};

void PrintTo(const SelectionCase& row, std::ostream* os) {
    *os << row.name;
}

class SearchSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SearchSelection, GivesKeywordAndMenuCaption) {
    const SelectionCase& row = GetParam();
    const QString keyword = selectionKeyword(row.selection);
    EXPECT_EQ(keyword, row.keyword);
    EXPECT_LE(keyword.size(), MaxSelectionKeyword);
    if (!row.caption.isEmpty()) {
        EXPECT_EQ(selectionSearchCaption(keyword), row.caption);
    }
}

// Takes two UTF-16 units, so its size() is 2.
const QString Pair = QStringLiteral("\U00020BB7"); // 𠮷, a character outside the basic plane
const QString Twenty = QStringLiteral("一二三四五六七八九十abcdefghij");

// The keyword holds at most 255 units. After 254 "x" the two-unit pair would end at 256, so it is
// left out whole; after 253 it ends at 255 and stays. A blank that the cut leaves as unit 255 is
// dropped as well. The caption shows up to 20 units: 19 "x" and a pair make 21, so the pair goes
// and "…" follows.
INSTANTIATE_TEST_SUITE_P(
    Selections, SearchSelection,
    ::testing::Values(
        SelectionCase{"PlainWord", QStringLiteral("天气"), QStringLiteral("天气"),
                      QStringLiteral("用Tobrin搜索“天气”")},
        SelectionCase{"LineBreaksAndRunsOfBlanksBecomeOneBlank",
                      QStringLiteral("北京\r\n\n天气\t \u00A0预报\u3000\u2029明天"),
                      QStringLiteral("北京 天气 预报 明天"),
                      QStringLiteral("用Tobrin搜索“北京 天气 预报 明天”")},
        SelectionCase{"Trimmed", QStringLiteral("\n  Qt 6 \t\r\n"), QStringLiteral("Qt 6"),
                      QStringLiteral("用Tobrin搜索“Qt 6”")},
        SelectionCase{"OnlyBlanksGiveNothing", QStringLiteral(" \r\n\t\u3000"), QString(), QString()},
        SelectionCase{"TwentyCharactersShowWhole", Twenty, Twenty,
                      QStringLiteral("用Tobrin搜索“%1”").arg(Twenty)},
        SelectionCase{"TwentyOneShowTwentyThenEllipsis", Twenty + QStringLiteral("k"),
                      Twenty + QStringLiteral("k"), QStringLiteral("用Tobrin搜索“%1…”").arg(Twenty)},
        SelectionCase{"CutAt255", QString(300, QLatin1Char('x')), QString(255, QLatin1Char('x')), QString()},
        SelectionCase{"CutNeverSplitsAPair", QString(254, QLatin1Char('x')) + Pair + QStringLiteral("y"),
                      QString(254, QLatin1Char('x')), QString()},
        SelectionCase{"PairThatFitsStays", QString(253, QLatin1Char('x')) + Pair + QStringLiteral("y"),
                      QString(253, QLatin1Char('x')) + Pair, QString()},
        SelectionCase{"BlankLeftByTheCutGoes", QString(254, QLatin1Char('x')) + QStringLiteral(" yy"),
                      QString(254, QLatin1Char('x')), QString()},
        SelectionCase{"CaptionNeverSplitsAPair", QString(19, QLatin1Char('x')) + Pair + QStringLiteral("z"),
                      QString(19, QLatin1Char('x')) + Pair + QStringLiteral("z"),
                      QStringLiteral("用Tobrin搜索“%1…”").arg(QString(19, QLatin1Char('x')))},
        SelectionCase{"AmpersandShown", QStringLiteral("R&D"), QStringLiteral("R&D"),
                      QStringLiteral("用Tobrin搜索“R&D”")}),
    [](const auto& row) { return std::string(row.param.name); });

// Qt menus take a single "&" as the mark of an access key, so the menu text doubles it; the
// caption in the table above keeps "R&D" as it is.
TEST(SelectionSearchMenu, AmpersandOfThePageIsNoAccessKey) {
    EXPECT_EQ(selectionSearchMenuText(QStringLiteral("R&D &x")), QStringLiteral("用Tobrin搜索“R&&D &&x”"));
}

} // namespace
