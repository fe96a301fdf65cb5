/*
 * Pins down, byte for byte, how a site list file is read, rewritten and appended to, and when it
 * must not be touched. The parameterised tests share one shape: a TempWorkDir is set up first, the
 * starting bytes are written under a relative path, the function under test runs, and its result
 * or the bytes left on disk are compared. The plain tests cover a file or folder that is not
 * there. Failures are compared by message text through failureOf, so the wording and the path
 * inside it are part of the contract.
 */
#include "navigator/SiteListFile.h"
#include "core/Failure.h"
#include "navigator/NavigatorPrinting.h"
#include "support/FailureOf.h"
#include "support/QtPrinting.h"
#include "support/TempWorkDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString ListPath = QStringLiteral("dh/za/list.txt");
// Longer than the 4096 bytes that loading keeps of an address, so the reading case shows the cut
// while the append case shows that appending makes none.
const QByteArray LongLine(5000, 'u');

struct ReadCase {
    const char* name;
    QByteArray bytes;
    QList<SiteEntry> entries;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the same namespace
// as the row type. A failing case then prints its name, not its raw bytes.
void PrintTo(const ReadCase& row, std::ostream* os) {
    *os << row.name;
}

class SiteListReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SiteListReading, PairsLinesByPosition) {
    TempWorkDir dir;
    TempWorkDir::write(ListPath, GetParam().bytes);
    EXPECT_EQ(loadSiteList(ListPath), GetParam().entries);
}

// CR, LF and CR LF each end one line, so "A\rB\nC\r\nD" gives four lines and two pairs. In
// "A\n\rB" the CR ends an empty second line, which becomes A's address and makes B a name. A final
// line end opens no further line: "A\r\nB\r\n\r\n\r\n" is A, B and two empty lines, hence one
// empty entry.
INSTANTIATE_TEST_SUITE_P(
    Files, SiteListReading,
    ::testing::Values(ReadCase{"Empty", "", {}}, ReadCase{"NameWithoutLineEnd", "A", {{"A", ""}}},
                      ReadCase{"MixedLineEnds", "A\rB\nC\r\nD", {{"A", "B"}, {"C", "D"}}},
                      ReadCase{"LfCrIsTwoLineEnds", "A\n\rB", {{"A", ""}, {"B", ""}}},
                      ReadCase{"EmptyLinesAreFields", "A\r\nB\r\n\r\n\r\n", {{"A", "B"}, {"", ""}}},
                      ReadCase{
                          "AddressCutAt4096", "N\r\n" + LongLine + "\r\n", {{"N", QByteArray(4096, 'u')}}},
                      ReadCase{"InvalidGbBytesKept", "\xff\x80\r\n\x81", {{"\xff\x80", "\x81"}}}),
    [](const auto& row) { return std::string(row.param.name); });

struct RewriteCase {
    const char* name;
    QList<SiteEntry> entries;
    QByteArray bytes;
};

void PrintTo(const RewriteCase& row, std::ostream* os) {
    *os << row.name;
}

class SiteListRewriting : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(SiteListRewriting, WritesNameAndAddressLinesWithCrLf) {
    TempWorkDir dir;
    // 28 bytes, more than any expected result here, so a rewrite that failed to truncate would
    // leave a visible tail.
    TempWorkDir::write(ListPath, "old content that is longer\r\n");
    rewriteSiteList(ListPath, GetParam().entries);
    EXPECT_EQ(TempWorkDir::read(ListPath), GetParam().bytes);
}

// Every entry takes two lines even when a field is empty, because loading pairs lines by position
// and a dropped line would shift all later entries.
INSTANTIATE_TEST_SUITE_P(Files, SiteListRewriting,
                         ::testing::Values(RewriteCase{"OneEntry", {{"A", "B"}}, "A\r\nB\r\n"},
                                           RewriteCase{"NoEntries", {}, ""},
                                           RewriteCase{"EmptyName", {{"", "U"}}, "\r\nU\r\n"},
                                           RewriteCase{"BytesKept",
                                                       {{"\xc4\xe3", "\xff"}, {"C", ""}},
                                                       "\xc4\xe3\r\n\xff\r\nC\r\n\r\n"}),
                         [](const auto& row) { return std::string(row.param.name); });

struct AppendCase {
    const char* name;
    QByteArray before;
    QByteArray after;
};

void PrintTo(const AppendCase& row, std::ostream* os) {
    *os << row.name;
}

class SiteListAppending : public ::testing::TestWithParam<AppendCase> {};

TEST_P(SiteListAppending, AddsTwoLinesKeepingTheFinalLineEndAsItWas) {
    TempWorkDir dir;
    TempWorkDir::write(ListPath, GetParam().before);
    appendSiteEntry(ListPath, SiteEntry{"N", "U"});
    EXPECT_EQ(TempWorkDir::read(ListPath), GetParam().after);
}

// An odd number of lines means the last name has no address, so an empty line is added before the
// new pair: "A\r\nB\r\nC" gets one after C, and N then starts a pair. Whether the file ended in a
// line end decides whether U does. The explicit lengths 6 and 12 are needed because the data holds
// a NUL byte, where a length taken from the literal would stop.
INSTANTIATE_TEST_SUITE_P(
    Files, SiteListAppending,
    ::testing::Values(AppendCase{"Empty", "", "N\r\nU\r\n"},
                      AppendCase{"NoFinalLineEnd", "A\r\nB", "A\r\nB\r\nN\r\nU"},
                      AppendCase{"LoneLfsBecomeCrLf", "A\nB\n", "A\r\nB\r\nN\r\nU\r\n"},
                      AppendCase{"LoneCrsBecomeCrLf", "A\rB\r\n", "A\r\nB\r\nN\r\nU\r\n"},
                      AppendCase{"OddLinesPaddedBeforeLineEnd", "A\r\n", "A\r\n\r\nN\r\nU\r\n"},
                      AppendCase{"OddLinesPaddedWithoutLineEnd", "A\r\nB\r\nC", "A\r\nB\r\nC\r\n\r\nN\r\nU"},
                      AppendCase{"LongLinesAndOddBytesKeptWhole", LongLine + QByteArray("\r\n\xff\0\r\n", 6),
                                 LongLine + QByteArray("\r\n\xff\0\r\nN\r\nU\r\n", 12)}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SiteListFile, MissingFileFailsToLoadAndToAppendWithoutCreatingIt) {
    TempWorkDir dir;
    EXPECT_EQ(failureOf([] { loadSiteList(QStringLiteral("dh/za/综合.txt")); }),
              QStringLiteral("Cannot open file dh/za/综合.txt"));
    EXPECT_EQ(failureOf([] {
                  appendSiteEntry(ListPath, SiteEntry{"N", "U"});
              }),
              QStringLiteral("Cannot open file dh/za/list.txt"));
    // Opening for writing could have created an empty list, so the failed append is checked for
    // leaving nothing behind.
    EXPECT_FALSE(QFile::exists(ListPath));
}

struct OutsidePathCase {
    const char* name;
    QString path;
};

void PrintTo(const OutsidePathCase& row, std::ostream* os) {
    *os << row.name;
}

class SiteListWriteOutsideListFolders : public ::testing::TestWithParam<OutsidePathCase> {};

// Whatever path a command composes, a list is written only straight inside one of the two folders.
TEST_P(SiteListWriteOutsideListFolders, IsRefusedAndTouchesNothing) {
    TempWorkDir dir;
    const QString& path = GetParam().path;
    const QByteArray old = "A\r\nB\r\n";
    // These are real targets of some of the paths below, so a write that got through would change
    // their bytes instead of merely failing on a missing file.
    TempWorkDir::write(QStringLiteral("dh/za/x/y.txt"), old);
    TempWorkDir::write(QStringLiteral("ty/a.txt"), old);
    TempWorkDir::write(QStringLiteral("qor.qor"), old);
    // The message repeats the path exactly as passed in, neither resolved nor shortened. For the
    // empty path it ends right after the blank.
    const QString refused = QStringLiteral("Cannot create file ") + path;
    EXPECT_EQ(failureOf([&] { rewriteSiteList(path, {{"N", "U"}}); }), refused);
    EXPECT_EQ(failureOf([&] { appendSiteEntry(path, {"N", "U"}); }), refused);
    EXPECT_EQ(failureOf([&] { replaceWithAppendedSiteEntry(path, old, {"N", "U"}); }), refused);
    for (const QString& file :
         {QStringLiteral("dh/za/x/y.txt"), QStringLiteral("ty/a.txt"), QStringLiteral("qor.qor")})
        EXPECT_EQ(TempWorkDir::read(file), old) << file.toStdString();
}

// The form of the path counts, not only where it leads: "dh/za/../sy/a.txt" resolves into the
// other list folder and is still refused. A backslash in the file name is refused as well.
INSTANTIATE_TEST_SUITE_P(
    Paths, SiteListWriteOutsideListFolders,
    ::testing::Values(OutsidePathCase{"Catalogue", QStringLiteral("ty/a.txt")},
                      OutsidePathCase{"ClimbsOut", QStringLiteral("dh/za/../../ty/a.txt")},
                      OutsidePathCase{"ClimbsIntoTheOtherFolder", QStringLiteral("dh/za/../sy/a.txt")},
                      OutsidePathCase{"Subfolder", QStringLiteral("dh/za/x/y.txt")},
                      OutsidePathCase{"Backslash", QStringLiteral("dh/za/x\\y.txt")},
                      OutsidePathCase{"BareFolder", QStringLiteral("dh/za/")},
                      OutsidePathCase{"ParentOfFolder", QStringLiteral("dh/sy/..")},
                      OutsidePathCase{"TreeFile", QStringLiteral("qor.qor")},
                      OutsidePathCase{"Absolute", QStringLiteral("/tmp/tobrin-list.txt")},
                      OutsidePathCase{"Empty", QString()}),
    [](const auto& row) { return std::string(row.param.name); });

// The path is of an allowed form, but nothing has made dh/za here and rewriting does not make it.
// Even an empty entry list has to report the failure.
TEST(SiteListFile, RewriteInMissingFolderFailsToCreate) {
    TempWorkDir dir;
    EXPECT_EQ(failureOf([] { rewriteSiteList(QStringLiteral("dh/za/新.txt"), {}); }),
              QStringLiteral("Cannot create file dh/za/新.txt"));
}

// A write cut short (full disk, size limit) or refused (read-only files) is in the robustness suite's refused
// saves (SaveFaultTest), for rewrites and appends alike.

} // namespace
