/*
 * Checks how the category tree is read from and written to its indented text file, and how a node
 * is removed. Loading and saving run from tables: a row pairs file bytes with an outline, one line
 * per node with a TAB per level, so whole trees compare as plain lists. Separate tests cover the
 * failures and what the tree or the files hold afterwards. Each test that touches a file first
 * creates a temporary work folder, because the paths are relative.
 */
#include "navigator/CategoryTreeFile.h"
#include "core/Failure.h"
#include "navigator/CategoryTree.h"
#include "navigator/NavigatorPrinting.h"
#include "support/FailureOf.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

namespace {

const QString TreePath = QStringLiteral("qor.qor");

struct LoadCase {
    const char* name;
    QByteArray bytes;
    QList<QByteArray> outline;
};

// Found by GoogleTest through the argument's type, so a failure shows the row's name instead of
// its raw bytes.
void PrintTo(const LoadCase& row, std::ostream* os) {
    *os << row.name;
}

class CategoryTreeLoading : public ::testing::TestWithParam<LoadCase> {};

TEST_P(CategoryTreeLoading, BuildsNodesByIndent) {
    TempWorkDir dir;
    TempWorkDir::write(TreePath, GetParam().bytes);
    // Starts with a node of its own, so the comparison also proves that loading replaces the old
    // content, even when the file is empty.
    CategoryTree tree({"old"});
    loadCategoryTree(TreePath, tree);
    EXPECT_EQ(outline(tree), GetParam().outline);
}

// Blanks at the start of a line give its level, a space counting like a TAB, while trailing ones
// stay in the name: " X " under A becomes "\tX ". The first line is top level whatever its indent,
// both LF and CRLF end a line, and the last line needs no ending.
INSTANTIATE_TEST_SUITE_P(
    Files, CategoryTreeLoading,
    ::testing::Values(LoadCase{"Empty", "", {}}, LoadCase{"Flat", "A\r\nB\r\n", {"A", "B"}},
                      LoadCase{"ChildrenThenTopLevel", "A\r\n\tB\r\n\tC\r\nD\r\n", {"A", "\tB", "\tC", "D"}},
                      LoadCase{"FirstLineTopLevelWhateverItsIndent", "\tA\r\nB", {"A", "B"}},
                      LoadCase{"BlankCountsAsLevel", "A\r\n X \r\n", {"A", "\tX "}},
                      LoadCase{
                          "BackToAncestorLevel", "A\n\tB\n\t\tC\n\tD\nE", {"A", "\tB", "\t\tC", "\tD", "E"}},
                      LoadCase{"EmptyLineIsCategory", "A\r\n\r\nB\r\n", {"A", "", "B"}},
                      LoadCase{"GbNamesKept", "\xd7\xdb\xba\xcf\r\n", {"\xd7\xdb\xba\xcf"}}),
    [](const auto& row) { return std::string(row.param.name); });

// Two TABs and a space make level 3, but after A at level 0 the deepest possible level is 1. The
// old node is gone by then, A stays and C is never reached.
TEST(CategoryTreeFile, TooDeepIndentStopsAndKeepsNodesReadBefore) {
    TempWorkDir dir;
    TempWorkDir::write(TreePath, "A\r\n\t\t \xd0\xc2\r\nC\r\n");
    CategoryTree tree({"old"});
    EXPECT_EQ(failureOf([&] { loadCategoryTree(TreePath, tree); }),
              QStringLiteral("Invalid level (3) for item \"新\""));
    EXPECT_EQ(outline(tree), QList<QByteArray>{"A"});
}

// The failure must come before the tree is cleared, unlike a bad line found midway.
TEST(CategoryTreeFile, MissingFileLeavesTreeAsItWas) {
    TempWorkDir dir;
    CategoryTree tree({"A", "B"});
    EXPECT_EQ(failureOf([&] { loadCategoryTree(TreePath, tree); }),
              QStringLiteral("Cannot open file qor.qor"));
    EXPECT_EQ(outline(tree), QList<QByteArray>({"A", "B"}));
}

struct SaveCase {
    const char* name;
    QList<QByteArray> outline; // built with add() at the depth of each line's TABs
    QByteArray bytes;
};

void PrintTo(const SaveCase& row, std::ostream* os) {
    *os << row.name;
}

class CategoryTreeSaving : public ::testing::TestWithParam<SaveCase> {};

TEST_P(CategoryTreeSaving, WritesOneIndentedLinePerNodeDepthFirst) {
    TempWorkDir dir;
    CategoryTree tree;
    NodePath last;
    for (const QByteArray& line : GetParam().outline) {
        const qsizetype depth = line.count('\t');
        // Cutting the last path to the line's depth gives the parent. In the nested row, C has a
        // path of three steps; D at depth 1 keeps only the first, which is A. A line may therefore
        // be at most one level deeper than the one before.
        last = tree.add(last.first(depth), line.mid(depth));
    }
    saveCategoryTree(TreePath, tree);
    EXPECT_EQ(TempWorkDir::read(TreePath), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CategoryTreeSaving,
    ::testing::Values(SaveCase{"Flat", {"\xd7\xdb\xba\xcf", "\xd0\xc2"}, "\xd7\xdb\xba\xcf\r\n\xd0\xc2\r\n"},
                      SaveCase{
                          "Nested", {"A", "\tB", "\t\tC", "\tD", "E"}, "A\r\n\tB\r\n\t\tC\r\n\tD\r\nE\r\n"},
                      SaveCase{"Empty", {}, ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CategoryTreeFile, SavesToNoFileButItsOwn) {
    TempWorkDir dir;
    const QByteArray old = "A\r\nB\r\n";
    const QStringList others{QStringLiteral("dh/za/缺省.txt"), QStringLiteral("ty/a.txt"),
                             QStringLiteral("sz.qor")};
    for (const QString& path : others)
        TempWorkDir::write(path, old);
    const CategoryTree tree({"X"});
    // "dh/../qor.qor" leads to the tree file itself and is still refused, so the path must be
    // spelled exactly as expected.
    for (const QString& path :
         others + QStringList{QStringLiteral("dh/../qor.qor"), QStringLiteral("/tmp/qor.qor")})
        EXPECT_EQ(failureOf([&] { saveCategoryTree(path, tree); }),
                  QStringLiteral("Cannot create file ") + path);
    for (const QString& path : others)
        EXPECT_EQ(TempWorkDir::read(path), old) << path.toStdString();
    EXPECT_FALSE(QFile::exists(QStringLiteral("qor.qor")));
}

TEST(CategoryTree, RemovingANodeTakesItsChildren) {
    CategoryTree tree;
    tree.add({}, "A");
    // The inner add returns the path of B, which serves as the parent of B1.
    tree.add(tree.add({}, "B"), "B1");
    tree.add({}, "C");
    // An index past the end returns false and removes nothing; {1} then takes B together with B1.
    EXPECT_FALSE(tree.remove({5}));
    EXPECT_TRUE(tree.remove({1}));
    EXPECT_EQ(outline(tree), QList<QByteArray>({"A", "C"}));
}

} // namespace
