/*
 * Checks a list of search keywords, newest first and capped at 200, together with its file of one
 * GB line per keyword. The calls build on each other: load() fills the list from the file,
 * record() changes it in memory and save() writes it, while clear() empties both at once. One
 * table records a keyword on top of a given file and compares list and bytes; the other hands
 * bytes to fromFileBytes without a file. The single tests put a folder in the file's place to make
 * reads and writes fail.
 */
#include "search/KeywordHistory.h"
#include "support/QtPrinting.h"
#include "support/TempWorkDir.h"

#include <QDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// "k1".."kN", the newest ("kN") first.
QStringList numbered(int count) {
    QStringList keywords;
    for (int n = count; n >= 1; --n)
        keywords.append(QStringLiteral("k%1").arg(n));
    return keywords;
}

// Both lists have the newest keyword first. write is what save() must return, and Unchanged also
// means that the file keeps its old bytes.
struct RecordCase {
    const char* name;
    QStringList before;
    bool paused;
    QString keyword;
    QStringList after;
    KeywordHistory::Write write;
};

void PrintTo(const RecordCase& row, std::ostream* os) {
    *os << row.name;
}

class RecordKeyword : public ::testing::TestWithParam<RecordCase> {};

// The history starts from its file; what it holds after the record is what the file holds once saved.
TEST_P(RecordKeyword, KeepsTheListAndTheFileInStep) {
    const RecordCase& row = GetParam();
    TempWorkDir dir;
    const QByteArray oldBytes = KeywordHistory::toFileBytes(row.before);
    TempWorkDir::write(KeywordHistory::DefaultPath, oldBytes);
    KeywordHistory history;
    history.load();
    // Stops the row if the starting file does not read back as the list, since the checks after it
    // would then say nothing about record().
    ASSERT_EQ(history.keywords(), row.before);
    history.setPaused(row.paused);

    history.record(row.keyword);
    EXPECT_EQ(history.save(), row.write);
    EXPECT_EQ(history.keywords(), row.after);
    EXPECT_EQ(TempWorkDir::read(KeywordHistory::DefaultPath), row.write == KeywordHistory::Write::Unchanged
                                                                  ? oldBytes
                                                                  : KeywordHistory::toFileBytes(row.after));
}

using W = KeywordHistory::Write;
const QStringList Abc{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};

// At the cap a new keyword pushes out k1: mid(0, 199) of k200 to k1 keeps k200 to k2. Repeating k1
// gives the same tail but loses nothing, as k1 only moves to the top. Blanks at the ends count, so
// " a " is not "a", but a keyword of blanks alone is refused, the wide blank U+3000 included. Line
// breaks are refused because a keyword has to fit on one line of the file.
INSTANTIATE_TEST_SUITE_P(
    Rules, RecordKeyword,
    ::testing::Values(
        RecordCase{"NewKeywordGoesOnTop",
                   Abc,
                   false,
                   QStringLiteral("天气"),
                   {QStringLiteral("天气"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                   W::Written},
        RecordCase{"FirstKeywordOfAll", {}, false, QStringLiteral("x"), {QStringLiteral("x")}, W::Written},
        RecordCase{"RepeatedKeywordMovesToTheTop",
                   Abc,
                   false,
                   QStringLiteral("c"),
                   {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")},
                   W::Written},
        RecordCase{"KeywordOnTopStays", Abc, false, QStringLiteral("a"), Abc, W::Unchanged},
        RecordCase{"OtherCaseIsAnotherKeyword",
                   {QStringLiteral("Tobrin")},
                   false,
                   QStringLiteral("tobrin"),
                   {QStringLiteral("tobrin"), QStringLiteral("Tobrin")},
                   W::Written},
        RecordCase{"BlanksStayAsSent",
                   Abc,
                   false,
                   QStringLiteral(" a "),
                   {QStringLiteral(" a "), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                   W::Written},
        RecordCase{"CapDropsTheOldest", numbered(200), false, QStringLiteral("new"),
                   QStringList{QStringLiteral("new")} + numbered(200).mid(0, 199), W::Written},
        RecordCase{"RepeatAtTheCapDropsNothing", numbered(200), false, QStringLiteral("k1"),
                   QStringList{QStringLiteral("k1")} + numbered(200).mid(0, 199), W::Written},
        RecordCase{"EmptyKeywordIsNotRecorded", Abc, false, QString(), Abc, W::Unchanged},
        RecordCase{"BlanksAloneAreNotRecorded", Abc, false, QStringLiteral(" \t\u3000 "), Abc, W::Unchanged},
        RecordCase{"ControlCharacterIsNotRecorded", Abc, false, QStringLiteral("a\x01b"), Abc, W::Unchanged},
        RecordCase{"LineBreakCannotBeALine", Abc, false, QStringLiteral("a\nb"), Abc, W::Unchanged},
        RecordCase{"CarriageReturnCannotBeALine", Abc, false, QStringLiteral("a\rb"), Abc, W::Unchanged},
        RecordCase{"LongerThanALineKeeps", Abc, false, QString(4097, QLatin1Char('x')), Abc, W::Unchanged},
        RecordCase{"PausedRecordsNothing", Abc, true, QStringLiteral("d"), Abc, W::Unchanged},
        RecordCase{"PausedKeepsTheOrder", Abc, true, QStringLiteral("c"), Abc, W::Unchanged}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(KeywordHistoryFile, HoldsOneGbLinePerKeywordNewestFirst) {
    TempWorkDir dir;
    KeywordHistory history;
    history.load();
    // Two records and one save: the later keyword must come out as the first line.
    history.record(QStringLiteral("天气"));
    history.record(QStringLiteral("Qt 6"));
    EXPECT_EQ(history.save(), KeywordHistory::Write::Written);
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ls.qor")), QByteArray("Qt 6\r\n\xCC\xEC\xC6\xF8\r\n"));
    // Nothing of the save is left beside it.
    EXPECT_EQ(QDir::current().entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ls.qor")});
}

struct ReadCase {
    const char* name;
    QByteArray bytes;
    QStringList keywords;
};

void PrintTo(const ReadCase& row, std::ostream* os) {
    *os << row.name;
}

class ReadHistory : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadHistory, FollowsTheLineRulesAndSkipsWhatIsNoKeyword) {
    EXPECT_EQ(KeywordHistory::fromFileBytes(GetParam().bytes), GetParam().keywords);
}

// Keywords of ASCII letters, given with blanks between them.
QStringList words(const char* spaced) {
    // Splits at each blank, so a keyword that holds blanks itself, as in the row BlanksKept, has
    // to be given as a list.
    return QString::fromLatin1(spaced).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QByteArray numberedLines(int count) {
    QByteArray bytes;
    for (int n = 1; n <= count; ++n)
        bytes += "k" + QByteArray::number(n) + "\r\n";
    return bytes;
}

QStringList numberedUpTo(int count) {
    QStringList keywords = numbered(count);
    // Turns k3, k2, k1 into k1, k2, k3, the order in which numberedLines writes them. A file has
    // its newest keyword on top, so of 250 lines the cap keeps the first 200 and drops k201 to
    // k250.
    std::reverse(keywords.begin(), keywords.end());
    return keywords;
}

// A bad line is dropped whole and its neighbours stay. A last line without its end is kept, as "d"
// shows in the first row. Of two equal lines the upper one, which is the newer, stays. A1 A1 is
// the wide blank in GB, so that line is blank too. The string after FF is split because the escape
// would otherwise take in the letter a as a hex digit. The binary row gives its length, 26,
// because it holds zero bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadHistory,
    ::testing::Values(ReadCase{"EveryLineEnd", "a\r\nb\rc\nd", words("a b c d")},
                      ReadCase{"GbText", "\xCC\xEC\xC6\xF8\r\n", {QStringLiteral("天气")}},
                      ReadCase{"EmptyLinesSkipped", "\r\na\r\n\r\n\r\nb\r\n", words("a b")},
                      ReadCase{"UndecodableLineSkipped", "a\r\n\x81\x20x\r\nb\r\n", words("a b")},
                      ReadCase{"HalfACharacterSkipped", "a\r\n\xCC\xEC\xC6\r\nb", words("a b")},
                      ReadCase{"ByteNoCharacterStartsSkipped",
                               "\xFF"
                               "a\r\nb\r\n",
                               words("b")},
                      ReadCase{"RepeatedLineKeptOnce", "a\r\nb\r\na\r\n", words("a b")},
                      ReadCase{"BlanksKept", " a \r\n", QStringList{QStringLiteral(" a ")}},
                      ReadCase{"BlankLineSkipped", "a\r\n  \r\n\t\r\n\xA1\xA1\r\nb\r\n", words("a b")},
                      ReadCase{"BinaryLineSkipped",
                               QByteArray("a\r\nELF\x02\x01\0\0\r\nx\x1b[0m\r\nb\x7f\r\nc\r\n", 26),
                               words("a c")},
                      ReadCase{"LinesPastTheCapDropped", numberedLines(250), numberedUpTo(200)},
                      ReadCase{"Empty", "", QStringList()}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(KeywordHistoryFile, MissingOrUnreadableFileIsAnEmptyHistory) {
    TempWorkDir dir;
    KeywordHistory history;
    history.load();
    EXPECT_TRUE(history.isEmpty());
    // A folder of that name exists but cannot be read as a file; the second load() must take that
    // as an empty history as well.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("ls.qor")));
    history.load();
    EXPECT_TRUE(history.isEmpty());
}

// A file that cannot be written is told once, until a write works again; the list goes on in memory.
TEST(KeywordHistoryFile, WriteFailureIsToldOnceInARow) {
    TempWorkDir dir;
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("ls.qor")));
    KeywordHistory history;
    history.load();
    history.record(QStringLiteral("a"));
    EXPECT_EQ(history.save(), KeywordHistory::Write::Failed);
    history.record(QStringLiteral("b"));
    EXPECT_EQ(history.save(), KeywordHistory::Write::FailedAgain);
    // The keyword is already on top, so the list does not change. The save still tries to write,
    // because the failures before it left the list unsaved.
    history.record(QStringLiteral("b"));
    EXPECT_EQ(history.save(), KeywordHistory::Write::FailedAgain);
    EXPECT_EQ(history.keywords(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    ASSERT_TRUE(QDir().rmdir(QStringLiteral("ls.qor")));
    history.record(QStringLiteral("b"));
    EXPECT_EQ(history.save(), KeywordHistory::Write::Written);
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ls.qor")), "b\r\na\r\n");
    ASSERT_TRUE(QFile::remove(QStringLiteral("ls.qor")));
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("ls.qor")));
    history.record(QStringLiteral("c"));
    EXPECT_EQ(history.save(), KeywordHistory::Write::Failed);
}

TEST(KeywordHistoryFile, ClearEmptiesListAndFileAndTellsTheChange) {
    TempWorkDir dir;
    TempWorkDir::write(QStringLiteral("ls.qor"), "a\r\nb\r\n");
    KeywordHistory history;
    int changes = 0;
    // Set before load(), so that the load is counted as the first change and the clear as the
    // second.
    history.setChangeHandler([&] { ++changes; });
    history.load();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(history.clear());
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(history.isEmpty());
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ls.qor")), "");
    // Reads the emptied file again, to show that no keyword comes back from it.
    history.load();
    EXPECT_TRUE(history.isEmpty());
}

TEST(KeywordHistoryFile, ClearThatCannotWriteSaysSo) {
    TempWorkDir dir;
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("ls.qor")));
    KeywordHistory history;
    history.record(QStringLiteral("a"));
    // The result false tells the caller that the file was not emptied; the list in memory is
    // emptied all the same.
    EXPECT_FALSE(history.clear());
    EXPECT_TRUE(history.isEmpty());
}

} // namespace
