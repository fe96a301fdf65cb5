/*
 * Feeds the lists of three engines to the model and reads back the merged rows through its roles,
 * as a view would. threeEngines() gives the input, filter() the conditions, and shown() turns the
 * rows into one line of text that a case can compare. Results and filter may be set in either
 * order, and both orders are covered here.
 */
#include "results/MergedResultsModel.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

FoundResult found(const QString& title, const QString& address, const QString& site = {}) {
    FoundResult result;
    result.title = title;
    result.address = address;
    result.link = address;
    result.site = site;
    result.snippet = title + QStringLiteral("的摘要");
    return result;
}

// 共同: every engine; 二: 百度 and 必应; 独: 搜狗 alone.
QList<EngineResults> threeEngines() {
    // The order of rows follows the sum of 1/rank over the engines. 共同 has ranks 1, 2 and 2, so 1
    // + 1/2 + 1/2 = 2; 二 has 1/2 + 1 = 1.5; 独 has 1.
    const FoundResult shared = found(QStringLiteral("共同"), QStringLiteral("https://shared.example/"));
    const FoundResult two = found(QStringLiteral("二"), QStringLiteral("https://two.example/a"));
    const FoundResult alone = found(QStringLiteral("独"), QStringLiteral("https://alone.example/"));
    return {{QStringLiteral("百度"), {shared, two}},
            {QStringLiteral("必应"), {two, shared}},
            {QStringLiteral("搜狗"), {alone, shared}}};
}

// "title: badge, badge" of each row shown, "|" between rows.
QString shown(const MergedResultsModel& model) {
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        rows.append(index.data().toString() + QStringLiteral(": ") +
                    index.data(MergedResultsModel::BadgesRole).toStringList().join(QStringLiteral(", ")));
    }
    return rows.join(u'|');
}

// rows is UTF-8 in the form shown() makes; an empty text means that no row is left.
struct ModelCase {
    const char* name;
    MergeFilter filter;
    const char* rows;
};

void PrintTo(const ModelCase& row, std::ostream* os) {
    *os << row.name;
}

class ModelRows : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ModelRows, ShowEachResultWithTheRankAtEachEngineThatFoundIt) {
    MergedResultsModel model;
    model.setResults(threeEngines());
    model.setFilter(GetParam().filter);
    EXPECT_EQ(shown(model), QString::fromUtf8(GetParam().rows));
}

// leftOut holds positions in the list of engines, counted from 0: here 0 is 百度, 1 is 必应 and 2 is
// 搜狗.
MergeFilter filter(int alone, int atLeast, QSet<int> leftOut = {}) {
    MergeFilter f;
    f.alone = alone;
    f.atLeast = atLeast;
    f.leftOut = std::move(leftOut);
    return f;
}

// Engines are left out before the other conditions count. Without 搜狗, 独 has no engine at all, and
// 共同 and 二 each still have two, so asking for results of one engine alone gives no row.
INSTANTIATE_TEST_SUITE_P(
    MergedResultsModel, ModelRows,
    ::testing::Values(
        ModelCase{"All", filter(MergeFilter::Off, 1),
                  "共同: 百度 1, 必应 2, 搜狗 2|二: 百度 2, 必应 1|独: 搜狗 1"},
        ModelCase{"OneEngineAlone", filter(MergeFilter::AnyEngine, 1), "独: 搜狗 1"},
        ModelCase{"AtLeastThree", filter(MergeFilter::Off, 3), "共同: 百度 1, 必应 2, 搜狗 2"},
        // Ordered again among the engines left: 共同 now has 1/2 + 1/2, no more than the others' 1/1.
        ModelCase{"AnEngineLeftOutLosesItsBadges", filter(MergeFilter::Off, 1, {0}),
                  "二: 必应 1|独: 搜狗 1|共同: 必应 2, 搜狗 2"},
        ModelCase{"LeftOutThenAloneFindsWhatTheRestFoundOnce", filter(MergeFilter::AnyEngine, 1, {2}), ""},
        ModelCase{"LeavingOutTheOnlyEngineOfAResultDropsIt", filter(MergeFilter::Off, 1, {2}),
                  "共同: 百度 1, 必应 2|二: 百度 2, 必应 1"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(MergedResultsModel, ARowIsReadByItsTitleThenItsSiteBadgesAndSnippet) {
    MergedResultsModel model;
    QList<EngineResults> engines = threeEngines();
    // This is 独, the first result of 搜狗. It has the lowest sum, so it is row 2 of the model.
    engines[2].results[0].site = QStringLiteral("alone.example");
    model.setResults(engines);
    const QModelIndex alone = model.index(2);
    EXPECT_EQ(alone.data(Qt::AccessibleTextRole).toString(), QStringLiteral("独"));
    EXPECT_EQ(alone.data(Qt::AccessibleDescriptionRole).toString(),
              QStringLiteral("alone.example\n搜狗 1\n独的摘要"));
    EXPECT_EQ(alone.data(MergedResultsModel::AddressRole).toString(),
              QStringLiteral("https://alone.example/"));
    // The badge's engine is given by its position in the list, so a click on a badge can be led to
    // that engine without comparing names.
    EXPECT_EQ(alone.data(MergedResultsModel::BadgeEnginesRole).value<QList<int>>(), QList<int>{2});
}

TEST(MergedResultsModel, NewResultsKeepTheFilter) {
    MergedResultsModel model;
    // Set while the model is still empty: the filter must be kept and applied to the results that
    // come afterwards.
    model.setFilter(filter(MergeFilter::AnyEngine, 1));
    model.setResults(threeEngines());
    EXPECT_EQ(shown(model), QStringLiteral("独: 搜狗 1"));
    model.setResults({});
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
