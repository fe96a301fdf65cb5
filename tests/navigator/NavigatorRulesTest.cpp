/*
 * Checks the navigator's rules that need no window: which category names may become file names,
 * the paths they give, the built-in category sets, the heights of the roll animation and editing
 * in the site list model. Names are GB bytes inside the program and are decoded for comparison or
 * display, so several cases turn on single bytes. The tests share no state and use no work folder.
 */
#include "core/GbText.h"
#include "navigator/BuiltInCategories.h"
#include "navigator/Navigator.h"
#include "navigator/NavigatorPaths.h"
#include "navigator/SiteListModel.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* name;
    QByteArray category;
    bool staysInFolder;
};

void PrintTo(const NameCase& row, std::ostream* os) {
    *os << row.name;
}

class CategoryNamePathRule : public ::testing::TestWithParam<NameCase> {};

TEST_P(CategoryNamePathRule, KeepsListsInsideTheirFolder) {
    EXPECT_EQ(staysInFolder(GetParam().category), GetParam().staysInFolder);
}

// 0x5C is the backslash, yet after 0x95 it is the second byte of one GBK character, so that name
// is allowed while "a\\b" is not. "." and ".." are refused only as whole names: "..." and
// ".hidden" pass. The NUL case gives its length, since the literal would otherwise end after "a".
INSTANTIATE_TEST_SUITE_P(
    Names, CategoryNamePathRule,
    ::testing::Values(NameCase{"Chinese", "\xd7\xdb\xba\xcf", true}, NameCase{"Empty", "", true},
                      NameCase{"ThreeDots", "...", true}, NameCase{"LeadingDot", ".hidden", true},
                      NameCase{"GbkTrailByte5C", "\x95\x5c", true}, NameCase{"Slash", "a/b", false},
                      NameCase{"ParentSegment", "../sy/x", false}, NameCase{"Backslash", "a\\b", false},
                      NameCase{"Dot", ".", false}, NameCase{"DotDot", "..", false},
                      NameCase{"Nul", QByteArray("a\0b", 3), false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(NavigatorPaths, GbNameBecomesUtf8FileNameInItsFolder) {
    EXPECT_EQ(categoryListPath(CommonListFolder, "\xd7\xdb\xba\xcf"), QStringLiteral("dh/za/综合.txt"));
    // Spaces around the name are kept, not trimmed, so names differing only in blanks get
    // different files.
    EXPECT_EQ(categoryListPath(AllListFolder, " x "), QStringLiteral("dh/sy/ x .txt"));
    EXPECT_EQ(categoryListPath(CommonListFolder, toGb(QStringLiteral("缺省"))), DefaultListPath);
}

QStringList decoded(const QList<QByteArray>& names) {
    QStringList result;
    for (const QByteArray& name : names)
        result.append(fromGb(name));
    return result;
}

// Order matters as well as content. The second set lacks 缺省, 网上交友 and 医药保健, which are in the
// first.
TEST(BuiltInCategories, BothSetsInTheirOrder) {
    EXPECT_EQ(decoded(builtInCommonCategories()),
              QStringLiteral("缺省 综合 新闻 软件下载 游戏 音乐 影视天地 硬件 人才市场 金融证券 旅游 军事 "
                             "网上交友 网上文学 网上购物 娱乐 聊天 医药保健")
                  .split(QLatin1Char(' ')));
    EXPECT_EQ(decoded(builtInAllCategories()),
              QStringLiteral("综合 新闻 软件下载 游戏 音乐 影视天地 硬件 人才市场 金融证券 旅游 军事 "
                             "网上文学 网上购物 娱乐 聊天")
                  .split(QLatin1Char(' ')));
}

struct RollCase {
    const char* name;
    int fullHeight;
    QList<int> down;
    QList<int> up;
};

void PrintTo(const RollCase& row, std::ostream* os) {
    *os << row.name;
}

class NavigatorRoll : public ::testing::TestWithParam<RollCase> {};

TEST_P(NavigatorRoll, StepsBy30BetweenStripAndFullHeight) {
    EXPECT_EQ(Navigator::rollDownHeights(GetParam().fullHeight), GetParam().down);
    EXPECT_EQ(Navigator::rollUpHeights(GetParam().fullHeight), GetParam().up);
}

// Down starts at 53 and adds 30 while below the full height: for 277 it ends at 263, since 293
// would be too much. Up starts at the full height, subtracts 30 while above 52 and closes with 52
// itself, so 67 is followed by 52 and not 37. A height of 0 gives no step down and the single 52
// up.
INSTANTIATE_TEST_SUITE_P(Heights, NavigatorRoll,
                         ::testing::Values(RollCase{"Created",
                                                    277,
                                                    {53, 83, 113, 143, 173, 203, 233, 263},
                                                    {277, 247, 217, 187, 157, 127, 97, 67, 52}},
                                           RollCase{"CreationFailed", 0, {}, {52}},
                                           RollCase{"JustAboveStrip", 54, {53}, {54, 52}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SiteListModel, EditChangesNameOnlyWhenTheTextChanged) {
    SiteListModel model;
    model.replaceAll({{"\xff\xfe", "U"}, {"A", "V"}});
    // The bytes FF FE are not valid GB text, so encoding the displayed text again would not
    // restore them. Setting the same text is therefore no change, and the original bytes survive.
    EXPECT_FALSE(model.setData(model.index(0, 0), model.data(model.index(0, 0))));
    // Column 1 holds the address, which cannot be edited here.
    EXPECT_FALSE(model.setData(model.index(1, 1), QStringLiteral("x")));
    EXPECT_TRUE(model.setData(model.index(1, 0), QStringLiteral("新")));
    EXPECT_EQ(model.entry(0).name, QByteArray("\xff\xfe"));
    EXPECT_EQ(model.entry(1).name, QByteArray("\xd0\xc2"));
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("V"));
}

} // namespace
