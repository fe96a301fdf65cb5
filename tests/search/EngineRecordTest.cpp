/*
 * Checks how the loads of search engines are recorded, saved, read back and summed up in figures.
 * Two tables of named rows cover the file format in both directions: one records loads and
 * compares the saved bytes, the other hands bytes to fromFileBytes and compares the records.
 * Single tests cover huge or unreadable files, writes that fail in a row, clearing and dropping
 * engines. The figures tables need no file and go from a list of loads to text. Lists of loads run
 * oldest first, so the newest load is the last one.
 */
#include "search/EngineRecord.h"
#include "core/GbText.h"
#include "core/LineBuffer.h"
#include "search/EngineFigures.h"
#include "support/QtPrinting.h"
#include "support/TempWorkDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <string>

namespace {

// One line of the file as the format documents it.
QByteArray line(const char* folder, const char* kind, qint64 ms, const QString& name) {
    // The name comes last because it may itself hold blanks, while the three fields before it are
    // set apart by single spaces. For example, folder "ty", kind "ok", 5 ms and name "x" give "ty
    // ok 5 x" with CR LF, 11 bytes.
    return QByteArray(folder) + ' ' + kind + ' ' + QByteArray::number(ms) + ' ' + toGb(name) + "\r\n";
}

// The lines of one engine that loaded in 1, 2, ... ms.
QByteArray numberedLines(const char* folder, const QString& name, int from, int to) {
    QByteArray bytes;
    for (int ms = from; ms <= to; ++ms)
        bytes += line(folder, "ok", ms, name);
    return bytes;
}

struct Search {
    const char* folder;
    QString name;
    LoadOutcome outcome;
    qint64 ms;
};

const LoadOutcome Loaded{};
// The status has a meaning only with LoadFailure::HttpStatus, where 503 becomes the word
// "http503"; the other kinds leave it at 0.
LoadOutcome failed(LoadFailure failure, int status = 0) {
    return {failure, status};
}

// A row starts from the bytes in before, makes its searches in order and must end with the bytes
// in after. "<missing>" in after stands for a file that does not exist at the end. lastWrite is
// compared with the result of the last save, not of the earlier ones.
struct RecordCase {
    const char* name;
    QByteArray before;
    QList<Search> searches;
    QByteArray after;
    FileWrite lastWrite = FileWrite::Written;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RecordCase; it makes a failing row show its name.
void PrintTo(const RecordCase& row, std::ostream* os) {
    *os << row.name;
}

class RecordSearch : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordSearch, WritesTheFileByTheFormat) {
    const RecordCase& row = GetParam();
    TempWorkDir dir;
    // A row's {} gives a null array and leaves the folder without a file. An empty array that is
    // not null would write an empty file, which is another starting point.
    if (!row.before.isNull())
        TempWorkDir::write(EngineRecord::DefaultPath, row.before);
    EngineRecord record;
    FileWrite write = FileWrite::Unchanged;
    for (const Search& search : row.searches) {
        record.record({QString::fromLatin1(search.folder), toGb(search.name)}, {search.outcome, search.ms});
        write = record.save();
    }
    EXPECT_EQ(write, row.lastWrite);
    // Whole files are compared, so the order of engines, the line ends and the absence of extra
    // lines are part of the check. Where "<missing>" is expected, those bytes hold no well-formed
    // line and the loop after this has nothing to go through.
    EXPECT_EQ(TempWorkDir::read(EngineRecord::DefaultPath), row.after);
    // What the file holds reads back as what the record holds.
    for (const auto& [engine, loads] :
         EngineRecord::fromFileBytes(TempWorkDir::read(EngineRecord::DefaultPath)))
        EXPECT_EQ(record.loads(engine), loads);
}

const QString Baidu = QStringLiteral("百度");

// A new load goes after its engine's last line, not at the end of the file. The cap of 50 counts
// per engine, which is folder plus name: lines of 1 to 50 ms and a load of 51 ms leave 2 to 51. A
// time of -5 is written as 0. In LongestNameThatFits, "ty ok 1 " takes 8 bytes and the line end 2,
// so a name of MaxLineBytes - 10 fills the line to exactly MaxLineBytes. HttpStatus with 200 is
// written as "other", since 200 is no failure status.
INSTANTIATE_TEST_SUITE_P(
    Rules, RecordSearch,
    ::testing::Values(
        RecordCase{"FirstRecordOfAll", {}, {{"ty", Baidu, Loaded, 1234}}, line("ty", "ok", 1234, Baidu)},
        RecordCase{"AddsToTheEngineLinesOldestFirst",
                   line("ty", "ok", 800, Baidu) + line("news", "ok", 5, QStringLiteral("新闻")),
                   {{"ty", Baidu, failed(LoadFailure::TimedOut), 30000}},
                   line("ty", "ok", 800, Baidu) + line("ty", "timeout", 30000, Baidu) +
                       line("news", "ok", 5, QStringLiteral("新闻"))},
        RecordCase{"FiftyFirstPushesOutTheOldest",
                   numberedLines("ty", Baidu, 1, 50),
                   {{"ty", Baidu, Loaded, 51}},
                   numberedLines("ty", Baidu, 2, 51)},
        RecordCase{"OtherEnginesKeepTheirFifty",
                   numberedLines("ty", Baidu, 1, 50) + numberedLines("ty", QStringLiteral("搜狗"), 1, 50),
                   {{"ty", Baidu, Loaded, 51}},
                   numberedLines("ty", Baidu, 2, 51) + numberedLines("ty", QStringLiteral("搜狗"), 1, 50)},
        RecordCase{"NameBeyondGb2312InGb18030",
                   {},
                   {{"ty", QStringLiteral("𠀀搜 €"), Loaded, 7}},
                   QByteArray("ty ok 7 ") + QByteArray("\x95\x32\x82\x36\xCB\xD1\x20\xA2\xE3\r\n")},
        RecordCase{"SameNameInTwoCategoriesIsTwoEngines",
                   {},
                   {{"ty", Baidu, Loaded, 100},
                    {"news", Baidu, failed(LoadFailure::HttpStatus, 503), 200},
                    {"ty", Baidu, Loaded, 300}},
                   line("ty", "ok", 100, Baidu) + line("ty", "ok", 300, Baidu) +
                       line("news", "http503", 200, Baidu)},
        RecordCase{"RenamedEngineStartsAfresh",
                   line("ty", "ok", 100, Baidu),
                   {{"ty", QStringLiteral("百度一下"), failed(LoadFailure::NoConnection), 40}},
                   line("ty", "ok", 100, Baidu) + line("ty", "noconn", 40, QStringLiteral("百度一下"))},
        RecordCase{"NameWithSpaces",
                   {},
                   {{"ty", QStringLiteral(" 新闻  搜索 "), Loaded, 1}},
                   line("ty", "ok", 1, QStringLiteral(" 新闻  搜索 "))},
        RecordCase{"EveryKindHasItsToken",
                   {},
                   {{"ty", Baidu, failed(LoadFailure::HttpStatus, 404), 1},
                    {"ty", Baidu, failed(LoadFailure::NoConnection), 2},
                    {"ty", Baidu, failed(LoadFailure::NameNotFound), 3},
                    {"ty", Baidu, failed(LoadFailure::ConnectionRefused), 4},
                    {"ty", Baidu, failed(LoadFailure::Certificate), 5},
                    {"ty", Baidu, failed(LoadFailure::TimedOut), 6},
                    {"ty", Baidu, failed(LoadFailure::TooManyRedirects), 7},
                    {"ty", Baidu, failed(LoadFailure::Other), 8},
                    {"ty", Baidu, failed(LoadFailure::HttpStatus, 200), 9},
                    {"ty", Baidu, failed(LoadFailure::Incomplete), 10},
                    {"ty", Baidu, failed(LoadFailure::EmptyResponse), 11},
                    {"ty", Baidu, failed(LoadFailure::ConnectionClosed), 12},
                    {"ty", Baidu, failed(LoadFailure::SecureConnection), 13},
                    {"ty", Baidu, failed(LoadFailure::RendererStopped), 14}},
                   line("ty", "http404", 1, Baidu) + line("ty", "noconn", 2, Baidu) +
                       line("ty", "nodns", 3, Baidu) + line("ty", "refused", 4, Baidu) +
                       line("ty", "cert", 5, Baidu) + line("ty", "timeout", 6, Baidu) +
                       line("ty", "redirects", 7, Baidu) + line("ty", "other", 8, Baidu) +
                       line("ty", "other", 9, Baidu) + line("ty", "partial", 10, Baidu) +
                       line("ty", "empty", 11, Baidu) + line("ty", "closed", 12, Baidu) +
                       line("ty", "tls", 13, Baidu) + line("ty", "crashed", 14, Baidu)},
        RecordCase{"TimesOutOfRangeAreBounded",
                   {},
                   {{"ty", Baidu, Loaded, -5}, {"ty", Baidu, Loaded, 5'000'000'000}},
                   line("ty", "ok", 0, Baidu) + line("ty", "ok", EngineRecord::MaxMilliseconds, Baidu)},
        RecordCase{
            "EmptyNameIsNotRecorded", {}, {{"ty", QString(), Loaded, 1}}, "<missing>", FileWrite::Unchanged},
        RecordCase{"NameWithAControlCharacterIsNotRecorded",
                   line("ty", "ok", 1, Baidu),
                   {{"ty", QStringLiteral("百\t度"), Loaded, 1}},
                   line("ty", "ok", 1, Baidu),
                   FileWrite::Unchanged},
        RecordCase{"FolderWithASpaceIsNotRecorded",
                   {},
                   {{"t y", Baidu, Loaded, 1}},
                   "<missing>",
                   FileWrite::Unchanged},
        RecordCase{"NameTooLongForALineIsNotRecorded",
                   {},
                   {{"ty", QString(LineBuffer::MaxLineBytes, u'x'), Loaded, 1}},
                   "<missing>",
                   FileWrite::Unchanged},
        RecordCase{"LongestNameThatFits",
                   {},
                   {{"ty", QString(LineBuffer::MaxLineBytes - 10, u'x'), Loaded, 1}},
                   line("ty", "ok", 1, QString(LineBuffer::MaxLineBytes - 10, u'x'))},
        RecordCase{"DamagedLinesGoAtTheNextWrite",
                   "ty ok 1 x\r\nty what 2 x\r\n\r\nty ok -3 x\r\n",
                   {{"ty", QStringLiteral("x"), Loaded, 4}},
                   "ty ok 1 x\r\nty ok 4 x\r\n"}),
    [](const auto& row) { return std::string(row.param.name); });

struct ReadCase {
    const char* name;
    QByteArray bytes;
    EngineRecord::Records expected;
};

void PrintTo(const ReadCase& row, std::ostream* os) {
    *os << row.name;
}

class ReadRecordFile : public ::testing::TestWithParam<ReadCase> {};

// fromFileBytes is static and gets the bytes directly, so no TempWorkDir is needed and a failure
// here lies in the parsing.
TEST_P(ReadRecordFile, KeepsTheWellFormedLines) {
    const ReadCase& row = GetParam();
    EXPECT_EQ(EngineRecord::fromFileBytes(row.bytes), row.expected);
}

const EngineKey TyX{QStringLiteral("ty"), "x"};
EngineLoad ok(qint64 ms) {
    return {Loaded, ms};
}
QList<EngineLoad> okRange(int from, int to) {
    QList<EngineLoad> loads;
    for (int ms = from; ms <= to; ++ms)
        loads.append(ok(ms));
    return loads;
}

// A bad line is skipped alone, and the lines after it still count. A last line without its end is
// dropped even if it looks whole, because its name may have been cut. The length rows add the 8
// bytes of "ty ok 1 ": a name of MaxLineBytes - 9 makes a line of MaxLineBytes - 1 bytes, which is
// kept. Of 120 loads the last 50 stay, 71 to 120. The zero bytes are given with their length, 5,
// since the array would otherwise end at the first zero.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadRecordFile,
    ::testing::Values(
        ReadCase{"Empty", {}, {}}, ReadCase{"OneLine", "ty ok 12 x\r\n", {{TyX, {ok(12)}}}},
        ReadCase{"EveryLineEndCounts", "ty ok 1 x\nty ok 2 x\rty ok 3 x\r\n", {{TyX, {ok(1), ok(2), ok(3)}}}},
        ReadCase{"LastLineWithoutItsEndWasCutShort", "ty ok 1 x\r\nty ok 2345 x", {{TyX, {ok(1)}}}},
        ReadCase{"HalfAGbCharacterAtTheEnd",
                 "ty ok 1 x\r\nty ok 2 \xB0\xD9\xB6\r\n" + line("ty", "ok", 3, Baidu),
                 {{TyX, {ok(1)}}, {{QStringLiteral("ty"), toGb(Baidu)}, {ok(3)}}}},
        ReadCase{"DamagedLinesAreSkipped",
                 "ty ok 1 x\r\n"
                 "\r\n"
                 "garbage\r\n"
                 "ty ok\r\n"
                 "ty ok 2\r\n"
                 "ty ok 3 \r\n"           // no name
                 "ty fine 4 x\r\n"        // unknown kind
                 "ty http200 5 x\r\n"     // not a failure status
                 "ty http50 6 x\r\n"      // two digits
                 "ty ok +7 x\r\n"         // a sign
                 "ty ok 8s x\r\n"         // a letter
                 "ty ok 1234567890 x\r\n" // past the largest time
                 "ty  ok 9 x\r\n"         // two spaces
                 "t-y ok 10 x\r\n"        // not a folder name
                 "ty ok 11 x\x01y\r\n"    // a control character
                     + QByteArray("\0\0\0\r\n", 5) + "ty http404 12 x\r\n",
                 {{TyX, {ok(1), {failed(LoadFailure::HttpStatus, 404), 12}}}}},
        ReadCase{"LineCutAtTheLimitIsSkipped",
                 "ty ok 1 " + QByteArray(LineBuffer::MaxLineBytes, 'x') + "\r\nty ok 2 x\r\n",
                 {{TyX, {ok(2)}}}},
        ReadCase{"LineJustUnderTheLimitIsKept",
                 "ty ok 1 " + QByteArray(LineBuffer::MaxLineBytes - 9, 'x') + "\r\n",
                 {{{QStringLiteral("ty"), QByteArray(LineBuffer::MaxLineBytes - 9, 'x')}, {ok(1)}}}},
        ReadCase{"MoreThanFiftyKeepTheNewest",
                 numberedLines("ty", QStringLiteral("x"), 1, 120),
                 {{TyX, okRange(71, 120)}}},
        ReadCase{"OldAndNewKindsOfFailureReadTogether",
                 "ty noconn 1 x\r\nty partial 2 x\r\nty empty 3 x\r\nty closed 4 x\r\nty tls 5 x\r\n"
                 "ty timeout 6 x\r\n",
                 {{TyX,
                   {{failed(LoadFailure::NoConnection), 1},
                    {failed(LoadFailure::Incomplete), 2},
                    {failed(LoadFailure::EmptyResponse), 3},
                    {failed(LoadFailure::ConnectionClosed), 4},
                    {failed(LoadFailure::SecureConnection), 5},
                    {failed(LoadFailure::TimedOut), 6}}}}},
        ReadCase{"ALoadWithNothingReadIsNoResults",
                 "ty noresults 7 x\r\nty ok 8 x\r\n",
                 {{TyX, {{Loaded, 7, true}, ok(8)}}}},
        ReadCase{"EnginesInTheOrderFirstSeen",
                 "news ok 1 x\r\nty ok 2 x\r\nnews ok 3 x\r\n",
                 {{{QStringLiteral("news"), "x"}, {ok(1), ok(3)}}, {TyX, {ok(2)}}}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(EngineRecordFile, MissingFileIsAnEmptyRecordAndAFolderInItsPlaceToo) {
    TempWorkDir dir;
    EngineRecord missing;
    EXPECT_TRUE(missing.isEmpty());
    ASSERT_TRUE(QDir().mkdir(EngineRecord::DefaultPath));
    EngineRecord folder;
    EXPECT_TRUE(folder.isEmpty());
}

// A file of 100 MB reads as its first MaxReadBytes: its record is there, at once, and the next write leaves
// a file of the record's size. The file is sparse: its tail costs the test no time to make.
TEST(EngineRecordFile, HugeFileIsReadOnlyAsFarAsARecordGoes) {
    TempWorkDir dir;
    {
        // The block ends the life of the QFile, which flushes and closes it before the record
        // reads the same path.
        QFile file(EngineRecord::DefaultPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(line("ty", "ok", 100, Baidu) + line("ty", "http500", 200, Baidu));
        // Growing the file leaves zero bytes after the two lines. They contain no line end, so
        // they count as an unfinished last line and add no engine.
        ASSERT_TRUE(file.resize(100LL * 1024 * 1024));
    }
    EngineRecord record;
    QElapsedTimer clock;
    clock.start();
    // Asking for the loads is inside the timed part, so the figure covers the read even if it is
    // put off until now. The time is printed and not checked, so a slow machine cannot fail the
    // test.
    const QList<EngineLoad> loads = record.loads({QStringLiteral("ty"), toGb(Baidu)});
    std::printf("[ figures  ] a record file of 100 MB read in %lld ms\n",
                static_cast<long long>(clock.elapsed()));
    EXPECT_EQ(loads, (QList<EngineLoad>{ok(100), {failed(LoadFailure::HttpStatus, 500), 200}}));
    // Gives save() something to write; the whole file is then replaced, and its tail of zeros goes
    // with it.
    record.record({QStringLiteral("ty"), toGb(Baidu)}, ok(300));
    EXPECT_EQ(record.save(), FileWrite::Written);
    EXPECT_EQ(TempWorkDir::read(EngineRecord::DefaultPath), line("ty", "ok", 100, Baidu) +
                                                                line("ty", "http500", 200, Baidu) +
                                                                line("ty", "ok", 300, Baidu));
}

// A folder under the file's name makes the writes fail. The first failure gives Failed, the next
// one FailedAgain, and a good write starts the count anew, so a caller can tell the user once for
// each run of failures.
TEST(EngineRecordFile, WriteFailureIsToldOnceInARow) {
    TempWorkDir dir;
    ASSERT_TRUE(QDir().mkdir(EngineRecord::DefaultPath));
    EngineRecord record;
    record.record(TyX, ok(1));
    EXPECT_EQ(record.save(), FileWrite::Failed);
    record.record(TyX, ok(2));
    EXPECT_EQ(record.save(), FileWrite::FailedAgain);
    EXPECT_EQ(record.loads(TyX), (QList<EngineLoad>{ok(1), ok(2)})) << "the record goes on in memory";
    // Nothing is recorded between removing the folder and the next save, so Written shows that a
    // failed save leaves its loads pending for a later one.
    ASSERT_TRUE(QDir().rmdir(EngineRecord::DefaultPath));
    EXPECT_EQ(record.save(), FileWrite::Written) << "what the failed writes left out";
    EXPECT_EQ(record.save(), FileWrite::Unchanged) << "nothing recorded since";
    record.record(TyX, ok(3));
    EXPECT_EQ(record.save(), FileWrite::Written);
    EXPECT_EQ(TempWorkDir::read(EngineRecord::DefaultPath), "ty ok 1 x\r\nty ok 2 x\r\nty ok 3 x\r\n");
    // The file must go first, as mkdir fails while something else has that name.
    ASSERT_TRUE(QFile::remove(EngineRecord::DefaultPath));
    ASSERT_TRUE(QDir().mkdir(EngineRecord::DefaultPath));
    record.record(TyX, ok(4));
    EXPECT_EQ(record.save(), FileWrite::Failed) << "told again after a good write";
}

// No save() follows the clear() here: the file is already empty when it returns. It stays in
// place, as a deleted file would read as "<missing>".
TEST(EngineRecordFile, ClearEmptiesTheRecordAndTheFile) {
    TempWorkDir dir;
    TempWorkDir::write(EngineRecord::DefaultPath, "ty ok 1 x\r\n");
    EngineRecord record;
    EXPECT_TRUE(record.clear());
    EXPECT_TRUE(record.isEmpty());
    EXPECT_EQ(TempWorkDir::read(EngineRecord::DefaultPath), QByteArray(""));
    EXPECT_TRUE(record.loads(TyX).isEmpty());
}

TEST(EngineRecordFile, KeepOnlyDropsTheEnginesNoLongerListed) {
    TempWorkDir dir;
    const QByteArray bytes = "ty ok 1 x\r\nty ok 2 gone\r\nnews ok 3 x\r\n";
    TempWorkDir::write(EngineRecord::DefaultPath, bytes);
    EngineRecord record;
    // Each engine of the file is listed, so nothing is dropped and the file is not written. The
    // list has another order than the file, which makes no difference.
    EXPECT_EQ(record.keepOnly({TyX, {QStringLiteral("news"), "x"}, {QStringLiteral("ty"), "gone"}}),
              FileWrite::Unchanged);
    EXPECT_EQ(TempWorkDir::read(EngineRecord::DefaultPath), bytes);
    // Now "gone" is left out, and its line goes from the file without a call to save(). The name
    // "x" stays under both ty and news, which are two engines.
    EXPECT_EQ(record.keepOnly({TyX, {QStringLiteral("news"), "x"}}), FileWrite::Written);
    EXPECT_EQ(TempWorkDir::read(EngineRecord::DefaultPath), "ty ok 1 x\r\nnews ok 3 x\r\n");
    EXPECT_TRUE(record.loads({QStringLiteral("ty"), "gone"}).isEmpty());
    EXPECT_EQ(record.loads(TyX), QList<EngineLoad>{ok(1)});
}

struct FiguresCase {
    const char* name;
    QList<EngineLoad> loads;
    QString text; // markedFiguresText
    bool failingLately;
};

void PrintTo(const FiguresCase& row, std::ostream* os) {
    *os << row.name;
}

class Figures : public ::testing::TestWithParam<FiguresCase> {};

TEST_P(Figures, SayTheRateTheMedianAndTheMark) {
    const FiguresCase& row = GetParam();
    const EngineFigures figures = figuresOf(row.loads);
    EXPECT_EQ(markedFiguresText(figures), row.text);
    EXPECT_EQ(figures.failingLately, row.failingLately);
}

// The 50 ms are shorter than any successful load in the table. In FiveFailuresAfterSuccesses a
// median that took in the failures would be 50 ms and show 0.1, not the 0.2 expected.
const EngineLoad Fail{failed(LoadFailure::HttpStatus, 503), 50};
QList<EngineLoad> repeated(const EngineLoad& load, int times) {
    return QList<EngineLoad>(times, load);
}

// The median takes successes only. NineOfTen sorts to 900, 1100, 1150, 1200, 1200, 1200, 1250,
// 1300, 4000, and the fifth of nine is 1200 ms, shown as 1.2. With four loads the middle two
// count: (1000 + 1400) / 2 = 1200. The mark needs five failures in a row at the end of the list:
// four give none, and a success after five takes it away. Loads with nothing read still count as
// successes and lend their time: 1000, 1400 and 1200 give 1.2.
INSTANTIATE_TEST_SUITE_P(
    Record, Figures,
    ::testing::Values(
        FiguresCase{"NoSearch", {}, QStringLiteral("无记录"), false},
        FiguresCase{
            "NineOfTen",
            {ok(1100), ok(1150), ok(1200), ok(1200), Fail, ok(1200), ok(1300), ok(900), ok(4000), ok(1250)},
            QStringLiteral("9/10 成功，1.2 秒"),
            false},
        FiguresCase{
            "MedianOfAnOddCount", {ok(5000), ok(100), ok(900)}, QStringLiteral("3/3 成功，0.9 秒"), false},
        FiguresCase{"MedianOfAnEvenCountIsTheMeanOfTheMiddleTwo",
                    {ok(1000), ok(1400), ok(100), ok(9000)},
                    QStringLiteral("4/4 成功，1.2 秒"),
                    false},
        FiguresCase{"HalfATenthRoundsUp", {ok(1200), ok(1300)}, QStringLiteral("2/2 成功，1.3 秒"), false},
        FiguresCase{
            "FailuresTakeNoPartInTheTime",
            {ok(2000), {failed(LoadFailure::TimedOut), 30000}, {failed(LoadFailure::TimedOut), 30000}},
            QStringLiteral("1/3 成功，2.0 秒"),
            false},
        FiguresCase{"FourFailuresAreNoMark", repeated(Fail, 4), QStringLiteral("0/4 成功"), false},
        FiguresCase{"FiveFailuresMark", repeated(Fail, 5), QStringLiteral("0/5 成功（最近 5 次都失败）"),
                    true},
        FiguresCase{"FiveFailuresAfterSuccesses", QList<EngineLoad>{ok(100), ok(300)} + repeated(Fail, 5),
                    QStringLiteral("2/7 成功，0.2 秒（最近 5 次都失败）"), true},
        FiguresCase{"LoadsWithNothingReadAreCountedApart",
                    {ok(1000), {Loaded, 1400, true}, {Loaded, 1200, true}},
                    QStringLiteral("3/3 成功，1.2 秒，2 次未读到结果"),
                    false},
        FiguresCase{"ASuccessLastEndsTheMark", repeated(Fail, 5) + QList<EngineLoad>{ok(12000)},
                    QStringLiteral("1/6 成功，12.0 秒"), false}),
    [](const auto& row) { return std::string(row.param.name); });

// The note turns the newest load of an engine from ok to noresults in place and keeps its time; it
// adds no load. A newest load that failed keeps its kind, so http503 stays.
TEST(EngineRecordFile, ANoteOfNothingReadMarksTheNewestLoadOnlyWhenItLoaded) {
    TempWorkDir dir;
    EngineRecord record;
    const EngineKey other{QStringLiteral("ty"), "y"};
    record.record(TyX, ok(5));
    record.record(TyX, ok(6));
    record.record(other, {failed(LoadFailure::HttpStatus, 503), 7});
    record.noteNoResults(TyX);
    record.noteNoResults(other);
    // An engine without loads has none to mark, and it gets no line in the file either.
    record.noteNoResults({QStringLiteral("ty"), "never"});
    EXPECT_EQ(record.save(), FileWrite::Written);
    EXPECT_EQ(TempWorkDir::read(EngineRecord::DefaultPath),
              "ty ok 5 x\r\nty noresults 6 x\r\nty http503 7 y\r\n");
    // Both loads count as successes. Their median lies between 5 and 6 ms, far below the 50 ms
    // that would show as 0.1.
    EXPECT_EQ(
        figuresDescription(figuresOf(record.loads(TyX))),
        QStringLiteral("最近 2 次搜索：2/2 成功，0.0 秒，1 次未读到结果；最近一次：已载入，未读到结果"));
}

// 1249 ms is 12.49 tenths and gives 1.2, while 1250 ms is 12.5 tenths and gives 1.3. Long times
// stay in seconds: 125000 ms is 125.0, not two minutes and five seconds.
TEST(EngineFiguresText, SecondsInTenthsRoundedHalfUp) {
    EXPECT_EQ(secondsText(0), QStringLiteral("0.0 秒"));
    EXPECT_EQ(secondsText(49), QStringLiteral("0.0 秒"));
    EXPECT_EQ(secondsText(50), QStringLiteral("0.1 秒"));
    EXPECT_EQ(secondsText(1249), QStringLiteral("1.2 秒"));
    EXPECT_EQ(secondsText(1250), QStringLiteral("1.3 秒"));
    EXPECT_EQ(secondsText(125000), QStringLiteral("125.0 秒"));
}

// The newest outcome is the last load of the list, here a failure named with its status. An empty
// list has no newest load and gets a sentence of its own.
TEST(EngineFiguresText, DescriptionNamesTheNewestOutcome) {
    EXPECT_EQ(figuresDescription(figuresOf(QList<EngineLoad>{ok(100)} + repeated(Fail, 5))),
              QStringLiteral("最近 6 次搜索：1/6 成功，0.1 秒（最近 5 次都失败）；最近一次：失败：HTTP 503"));
    EXPECT_EQ(figuresDescription(figuresOf({})), QStringLiteral("还没有这个搜索引擎的搜索记录"));
}

} // namespace
