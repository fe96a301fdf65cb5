/*
 * Checks how search engines are stored, edited and validated. A category is a directory of
 * parallel text files in which the same line number belongs to the same engine, and a CategoryEdit
 * gives the category, its new engine list and, for each engine, its former row or -1. The file
 * tests write raw bytes, run the read or write functions and compare what is on disk; the draft
 * tests turn a StoredEngine into editable text and back. Paths are relative, so a test that
 * touches files creates its TempWorkDir before the first write.
 */
#include "search/EngineEdits.h"
#include "core/GbText.h"
#include "core/LineBuffer.h"
#include "results/ResultRule.h"
#include "search/EngineCatalogue.h"
#include "search/SearchCategories.h"
#include "support/FailureOf.h"
#include "support/QtPrinting.h"
#include "support/TempWorkDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Gives the categories only names, heads and tails. Encoding, suggestion and rule files stay
// absent unless a test adds them, so a test can tell a file that the save created from one that
// was there before.
void writeEveryCategory(const QByteArray& names, const QByteArray& heads, const QByteArray& tails) {
    for (const SearchCategory& category : searchCategories()) {
        TempWorkDir::write(category.namesFile(), names);
        TempWorkDir::write(category.urlHeadFile(), heads);
        TempWorkDir::write(category.urlTailFile(), tails);
    }
}

// Follows one edit to the bytes on disk and back through two readers, the catalogue and
// readCategoryEngines. The engines leave different fields empty, and an empty field still needs
// its own line: the tails "", "&n=1" and "" must give three lines, or the later rows would pair
// with the wrong engine.
TEST(EngineFiles, EditedCategoryIsWrittenByteForByteAndReadBackByTheCatalogue) {
    TempWorkDir dir;
    writeEveryCategory("old\r\n", "http://old.example/?q=\r\n", "\r\n");
    // 百度 is in GB2312; 㐀 only in GB18030, as four bytes.
    const QList<StoredEngine> engines{
        {toGb(QStringLiteral("百度")), "https://www.baidu.com/s?wd=", "", "GBK"},
        {toGb(QStringLiteral("㐀站")), "https://a.example/?q=", "&n=1", ""},
        {"Top", "https://top.example/", "", "Big5"},
    };
    // Category 3 is the directory gc. The origins say that the first engine takes over former row
    // 0 and that the other two are new.
    writeCategoryEngines({CategoryEdit{3, engines, {0, -1, -1}}});

    EXPECT_EQ(TempWorkDir::read(QStringLiteral("gc/a.txt")),
              QByteArray("\xB0\xD9\xB6\xC8\r\n\x81\x39\xEE\x39\xD5\xBE\r\nTop\r\n"));
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("gc/b.txt")),
              QByteArray("https://www.baidu.com/s?wd=\r\nhttps://a.example/?q=\r\nhttps://top.example/\r\n"));
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("gc/c.txt")), QByteArray("\r\n&n=1\r\n\r\n"));
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("gc/d.txt")), QByteArray("GBK\r\n\r\nBig5\r\n"));
    // Category 0 is not in the list of edits, so its files must keep their old contents.
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ty/a.txt")), QByteArray("old\r\n"));
    // Hidden files are listed too, so that a leftover temporary file would show up. There is also
    // no e.txt or r.txt, because none of these engines has a suggestion address or a rule.
    EXPECT_EQ(QDir(QStringLiteral("gc")).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt"),
                           QStringLiteral("d.txt")}));

    EngineCatalogue catalogue;
    catalogue.loadEngineNames();
    // The URL parts and encodings are loaded for one category and then asked for by row alone, so
    // both loads must name the category whose rows are compared below.
    catalogue.loadUrlParts(3);
    catalogue.loadKeywordEncodings(3);
    ASSERT_EQ(catalogue.engines(3).size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(catalogue.engines(3)[i].name, engines[i].name);
        EXPECT_EQ(catalogue.urlHead(i), engines[i].head);
        EXPECT_EQ(catalogue.urlTail(i), engines[i].tail);
        EXPECT_EQ(catalogue.keywordEncoding(i), engines[i].encoding);
    }
    EXPECT_EQ(readCategoryEngines(3), engines);
}

// The parameter is the name of the single file in ty that is made read-only; the other four stay
// writable.
class OneFileCannotBeWritten : public ::testing::TestWithParam<const char*> {};

// A save is all or nothing. If e.txt is refused, the new contents of a.txt to d.txt must not
// remain either, since the lines of the five files would then describe different engines.
TEST_P(OneFileCannotBeWritten, LeavesEveryFileAsItWas) {
    TempWorkDir dir;
    writeEveryCategory("old\r\n", "http://old.example/?q=\r\n", "&old\r\n");
    // Both optional files have to exist for the d and e cases to have something to refuse. The new
    // engine has no suggestion address, but an e.txt that already exists is rewritten all the
    // same, so its refusal still stops the save.
    TempWorkDir::write(QStringLiteral("ty/d.txt"), "GBK\r\n");
    TempWorkDir::write(QStringLiteral("ty/e.txt"), "https://old.example/su?q=%s\r\n");
    const QString refused = QStringLiteral("ty/") + QLatin1String(GetParam());
    QFile::setPermissions(refused, QFileDevice::ReadOwner);

    const QList<StoredEngine> engines{{"new", "https://new.example/?q=", "&new", "Big5"}};
    EXPECT_EQ(failureOf([&] {
                  writeCategoryEngines({CategoryEdit{0, engines, {-1}}});
              }),
              QStringLiteral("无法保存搜索引擎设置：无法写入 %1（没有权限）。").arg(refused));

    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ty/a.txt")), "old\r\n");
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ty/b.txt")), "http://old.example/?q=\r\n");
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ty/c.txt")), "&old\r\n");
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ty/d.txt")), "GBK\r\n");
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ty/e.txt")), "https://old.example/su?q=%s\r\n");
    EXPECT_EQ(QDir(QStringLiteral("ty")).entryList(QDir::Files | QDir::Hidden).size(), 5)
        << "a temporary file was left behind";
}

// GoogleTest allows only letters, digits and underscores in a test name, so "a.txt" is shortened
// to "a".
INSTANTIATE_TEST_SUITE_P(Files, OneFileCannotBeWritten,
                         ::testing::Values("a.txt", "b.txt", "c.txt", "d.txt", "e.txt"),
                         [](const auto& row) { return std::string(row.param).substr(0, 1); });

// Covers the three ways to decide on e.txt: ty has none but an engine now needs it, rj has one
// that no engine needs any more, and mp3 has none and needs none.
TEST(EngineFiles, SuggestionFileIsWrittenWhereOneIsUsedOrWasThereAndReadBack) {
    TempWorkDir dir;
    writeEveryCategory("old\r\n", "http://old.example/?q=\r\n", "\r\n");
    TempWorkDir::write(QStringLiteral("rj/e.txt"), "https://old.example/su?q=%s\r\n");
    // Only the first engine has a suggestion address. The second must still get an empty line in
    // e.txt, which is why the expected text ends in two line breaks.
    const QList<StoredEngine> suggesting{{"a", "https://a.example/?q=", "", "", "https://a.example/su?q=%s"},
                                         {"b", "https://b.example/?q=", "", "", ""}};
    const QList<StoredEngine> plain{{"c", "https://c.example/?q=", "", ""}};
    writeCategoryEngines(
        {CategoryEdit{0, suggesting, {-1, -1}}, CategoryEdit{1, plain, {-1}}, CategoryEdit{2, plain, {-1}}});

    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ty/e.txt")), "https://a.example/su?q=%s\r\n\r\n");
    EXPECT_EQ(readCategoryEngines(0), suggesting);
    // The one there before is kept in step with the engines, now without an address.
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("rj/e.txt")), "\r\n");
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("mp3/e.txt")));
    EXPECT_EQ(readCategoryEngines(2), plain);
}

// A rule belongs to an engine, not to a row, so swapping two engines must swap their lines in
// r.txt as well.
TEST(EngineFiles, EachEnginesReadingRuleMovesWithItAndACategoryWithoutRulesGetsNoFile) {
    TempWorkDir dir;
    TempWorkDir::write(QStringLiteral("ty/a.txt"), "one\r\ntwo\r\n");
    TempWorkDir::write(QStringLiteral("ty/b.txt"), "http://1/?q=\r\nhttp://2/?q=\r\n");
    TempWorkDir::write(QStringLiteral("ty/c.txt"), "\r\n\r\n");
    // One rule line for two engines: the second engine reads as having an empty rule rather than
    // failing.
    TempWorkDir::write(QStringLiteral("ty/r.txt"), "block=li; title=a\r\n");
    TempWorkDir::write(QStringLiteral("rj/a.txt"), "");
    const QList<StoredEngine> read = readCategoryEngines(0);
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].rule, "block=li; title=a");
    EXPECT_EQ(draftOf(read[0], 0, 0).rule, QStringLiteral("block=li; title=a"));
    EXPECT_TRUE(read[1].rule.isEmpty());

    // The two change places, and the second is given a rule.
    EngineDraft second = draftOf(read[1], 0, 1);
    // This draft was made from former row 1 for new position 0, and the one below from former row
    // 0 for position 1, which matches the origins {1, 0} in the edit.
    second.rule = QStringLiteral("block=div.r; title=h3 a");
    // Each draft is stored against the engine it was read from, so fields that were not edited
    // keep their original bytes. Category 1 is saved in the same call with no rule at all, and so
    // must not gain an r.txt.
    writeCategoryEngines(
        {CategoryEdit{0, {storedOf(second, &read[1]), storedOf(draftOf(read[0], 1, 0), &read[0])}, {1, 0}},
         CategoryEdit{1, {StoredEngine{"x", "http://x/?q=", "", ""}}, {-1}}});
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ty/r.txt")),
              "block=div.r; title=h3 a\r\nblock=li; title=a\r\n");
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("rj/r.txt")));
}

// The names file sets the number of engines. With two names but one head and no tails, the second
// engine gets empty fields. A missing d.txt only leaves the encodings empty, whereas a missing
// c.txt makes the read fail.
TEST(EngineFiles, ReadingFillsMissingLinesAndTakesNoEncodingFileAsUtf8) {
    TempWorkDir dir;
    TempWorkDir::write(QStringLiteral("rj/a.txt"), "one\r\ntwo\r\n");
    TempWorkDir::write(QStringLiteral("rj/b.txt"), "http://1/\r\n");
    TempWorkDir::write(QStringLiteral("rj/c.txt"), "");
    EXPECT_EQ(readCategoryEngines(1),
              (QList<StoredEngine>{{"one", "http://1/", "", ""}, {"two", "", "", ""}}));
    QFile::remove(QStringLiteral("rj/c.txt"));
    EXPECT_EQ(failureOf([] { readCategoryEngines(1); }), QStringLiteral("Cannot open file rj/c.txt"));
}

// Three engines; the second's name is longer than a line keeps, the third's address is exactly as long.
const QByteArray LongName(LineBuffer::MaxLineBytes + 904, 'n');
const QByteArray FullHead = "http://full/" + QByteArray(LineBuffer::MaxLineBytes - 12, 'h');

void writeLongLines() {
    TempWorkDir::write(QStringLiteral("ty/a.txt"), "one\r\n" + LongName + "\r\nthree");
    TempWorkDir::write(QStringLiteral("ty/b.txt"), "http://1/\r\nhttp://2/\r\n" + FullHead + "\r\n");
    TempWorkDir::write(QStringLiteral("ty/c.txt"), "");
}

// Only the overlong name at row 1 is reported. The address of exactly the maximum length is not,
// and neither is the last name, which has no line break after it.
TEST(EngineFiles, ReadingTellsTheLinesReadCut) {
    TempWorkDir dir;
    writeLongLines();
    const CategoryFiles read = readCategoryFiles(0);
    ASSERT_EQ(read.engines.size(), 3);
    EXPECT_EQ(read.engines[1].name, LongName.left(LineBuffer::MaxLineBytes));
    EXPECT_EQ(read.engines[2].head, FullHead);
    EXPECT_EQ(read.cutLines, QList<CutLine>{(CutLine{1, QStringLiteral("a.txt")})});
}

// One edit made to the engines as they were read, and the row that engineKeptCut must report for
// it.
struct KeptCutCase {
    const char* name;
    // From the engines as read: the edit the user made.
    std::function<void(CategoryEdit&)> edit;
    int row; // the engine that would be written cut, or -1
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Failures then show the case name instead of a dump of the object.
void PrintTo(const KeptCutCase& row, std::ostream* os) {
    *os << row.name;
}

class KeptCut : public ::testing::TestWithParam<KeptCutCase> {};

// Saving rewrites the whole category, so an engine whose name was read cut would lose the rest of
// that name even when the user changed something else. The edit starts out unchanged, with each
// engine's origin its own row, before the case alters it.
TEST_P(KeptCut, FindsTheEngineWrittenWithALineThatReadCut) {
    TempWorkDir dir;
    writeLongLines();
    const CategoryFiles read = readCategoryFiles(0);
    CategoryEdit edit{0, read.engines, {0, 1, 2}};
    GetParam().edit(edit);
    QString file;
    EXPECT_EQ(engineKeptCut(edit, read.engines, read.cutLines, &file), GetParam().row);
    if (GetParam().row >= 0) {
        EXPECT_EQ(file, QStringLiteral("a.txt"));
    }
}

// The result is a row of the edited list, not of the file: after the swap the cut engine is
// reported at 0. Changing its address does not help, because the cut name would still be written;
// replacing the name or deleting the engine does. With origin -1 the same text counts as a new
// engine's own and is not reported.
INSTANTIATE_TEST_SUITE_P(
    Edits, KeptCut,
    ::testing::Values(
        KeptCutCase{"OtherEngineRenamed", [](CategoryEdit& e) { e.engines[0].name = "uno"; }, 1},
        KeptCutCase{"ItsAddressChanged", [](CategoryEdit& e) { e.engines[1].head = "http://b/"; }, 1},
        KeptCutCase{"MovedFirst",
                    [](CategoryEdit& e) {
                        e.engines.swapItemsAt(0, 1);
                        e.origins = {1, 0, 2};
                    },
                    0},
        KeptCutCase{"ItsNameChanged", [](CategoryEdit& e) { e.engines[1].name = "short"; }, -1},
        KeptCutCase{"Deleted",
                    [](CategoryEdit& e) {
                        e.engines.removeAt(1);
                        e.origins = {0, 2};
                    },
                    -1},
        KeptCutCase{"AddedInItsPlace",
                    [](CategoryEdit& e) {
                        e.origins = {0, -1, 2};
                    },
                    -1}),
    [](const auto& row) { return std::string(row.param.name); });

// The rates are indexed by position, and an empty optional means that there is no record. A
// suggested value of -1 means that no position qualifies.
struct ServingCase {
    const char* name;
    QList<std::optional<double>> rates; // by position
    int newPosition;
    int suggested;
};

void PrintTo(const ServingCase& row, std::ostream* os) {
    *os << row.name;
}

class LeastServing : public ::testing::TestWithParam<ServingCase> {};

// The lowest rate wins and the later position wins a tie, but the new engine's own position and
// those that take no keyword are passed over.
TEST_P(LeastServing, SuggestsTheEngineThatServesLeast) {
    EXPECT_EQ(leastServingPosition(GetParam().rates, GetParam().newPosition), GetParam().suggested);
}

// No record is different from a rate of 0.0: in the cases below a recorded 0.2, 0.5 or 0.0 is
// chosen ahead of positions without a record.
const std::optional<double> None;
const QList<std::optional<double>> AllPerfect{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};

// With eleven equal entries and the new engine at 10, position 10 is its own and 9 takes no
// keyword, so 8 is suggested. Rates of 0.0 at 6 and 9 do not change that. The new position may
// also lie just past the end of the rates, as with nine rates and position 9.
INSTANTIATE_TEST_SUITE_P(
    Records, LeastServing,
    ::testing::Values(
        ServingCase{"NoRecordLastThatTakesTheKeyword", QList<std::optional<double>>(11, None), 10, 8},
        ServingCase{"AllLoadedLastThatTakesTheKeyword", AllPerfect, 10, 8},
        ServingCase{"WorstRecord", {1.0, 0.2, 1.0, 0.5, None, 1.0, 1.0, 1.0, 1.0, 1.0, None}, 10, 1},
        ServingCase{"LaterOfEquals", {1.0, 0.5, 1.0, 0.5, None, 1.0, 1.0, 1.0, 1.0, 1.0, None}, 10, 3},
        ServingCase{"NeverLoadedBeatsAnyOther", {0.0, 0.9, None, None, None, None, None, None, None}, 9, 0},
        ServingCase{"NoKeywordPositionsNotSuggested",
                    {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.0, 1.0, 1.0, 0.0, None},
                    10,
                    8},
        ServingCase{"NotItsOwnPosition", {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.0, 1.0}, 8, 7},
        ServingCase{"FewEngines", {1.0, None}, 1, 0}, ServingCase{"NoneTakesTheKeyword", {None}, 0, -1}),
    [](const auto& row) { return std::string(row.param.name); });

// Ticks follow the origins, not the names. With origins {3, -1, 0}, "d2" inherits the cleared tick
// of "d" despite its new name, "new" has no former row and starts ticked, and "a" keeps its tick.
TEST(EngineFiles, EnginesThatStayedKeepTheirTicksAndNewOnesAreTicked) {
    EngineCatalogue catalogue;
    catalogue.engines(2) = {{"a", true}, {"b", false}, {"c", true}, {"d", false}};
    const QList<StoredEngine> engines{{"d2", "", "", ""}, {"new", "", "", ""}, {"a", "", "", ""}};
    replaceEngineList(catalogue, CategoryEdit{2, engines, {3, -1, 0}});
    const QList<EngineRow>& rows = catalogue.engines(2);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].name, "d2");
    EXPECT_FALSE(rows[0].ticked);
    EXPECT_TRUE(rows[1].ticked);
    EXPECT_TRUE(rows[2].ticked);
}

TEST(EngineDrafts, UnchangedTextKeepsTheFilesBytesAndEncodingItsSpelling) {
    // \xFF is no GB text: shown as a substitute, it would come back as other bytes.
    const StoredEngine original{"a\xFF", "http://x.example/?p=\xFF&q=", "&t\xFF", "gbk"};
    // Nothing has been edited yet, so the round trip must give back the original, including the
    // bytes that cannot be shown as text.
    EngineDraft draft = draftOf(original, 0, 0);
    EXPECT_EQ(storedOf(draft, &original), original);

    draft.encoding = QStringLiteral("GB18030"); // means the same
    EXPECT_EQ(storedOf(draft, &original).encoding, "gbk");
    draft.encoding = QStringLiteral("Big5");
    EXPECT_EQ(storedOf(draft, &original).encoding, "Big5");

    // The choice is made field by field: a new name is converted to GB bytes, while the untouched
    // head and tail keep theirs, \xFF included.
    draft.name = QStringLiteral("新");
    const StoredEngine renamed = storedOf(draft, &original);
    EXPECT_EQ(renamed.name, toGb(QStringLiteral("新")));
    EXPECT_EQ(renamed.head, original.head);
    EXPECT_EQ(renamed.tail, original.tail);
}

// Positions count from zero, so the seventh and tenth are 6 and 9. Elsewhere the address shows %s
// between head and tail; at these two it is left out, and storing such a draft without an original
// must still give the same engine.
TEST(EngineDrafts, SeventhAndTenthShowTheirHeadAlone) {
    const StoredEngine engine{"Top", "https://top.example/", "", ""};
    EXPECT_EQ(draftOf(engine, 5, 5).address, QStringLiteral("https://top.example/%s"));
    EXPECT_EQ(draftOf(engine, 6, 6).address, QStringLiteral("https://top.example/"));
    EXPECT_EQ(draftOf(engine, 9, 9).address, QStringLiteral("https://top.example/"));
    EXPECT_EQ(storedOf(draftOf(engine, 6, 6), nullptr), engine);
    EXPECT_FALSE(positionTakesKeyword(6));
    EXPECT_TRUE(positionTakesKeyword(7));
    // Position 9 is searched although it takes no keyword, so the two questions are separate.
    // Position 10 is the first that is not searched.
    EXPECT_TRUE(positionIsSearched(9));
    EXPECT_FALSE(positionIsSearched(10));
}

// An empty problem means that the draft is acceptable.
struct DraftCase {
    const char* name;
    EngineDraft draft;
    QString problem;
};

void PrintTo(const DraftCase& row, std::ostream* os) {
    *os << row.name;
}

class DraftProblem : public ::testing::TestWithParam<DraftCase> {};

// The whole message is compared, so the limits and counts quoted in it are checked along with the
// choice of problem.
TEST_P(DraftProblem, SaysWhatIsWrong) {
    EXPECT_EQ(draftProblem(GetParam().draft), GetParam().problem);
}

// Shared by the cases for name, address and encoding; a line break in a rule has a message of its
// own.
const QString NoLineBreak = QStringLiteral("名称、搜索地址和编码中不能有换行（表格中显示为 ⏎）");
const QString Wide = QString::fromUcs4(U"\U00020000"); // two UTF-16 units, four GB18030 bytes, one character
const QString NoWebAddress = QStringLiteral("搜索地址必须是以 http:// 或 https:// 开头的网址");

// The rule is the sixth member of EngineDraft, so cases that set one must also fill the two before
// it. Lengths count characters as typed: the long address is 24 characters, with %s as two of
// them, plus 5000, hence 5024. Wide repeated 1025 times is 2050 UTF-16 units but is reported as
// 1025. %%s stands for a literal and does not count as a second keyword. The text for a bad rule
// comes from parseResultRule, so only the prefix is fixed here.
INSTANTIATE_TEST_SUITE_P(
    Drafts, DraftProblem,
    ::testing::Values(
        DraftCase{"Fine", {QStringLiteral("百度"), QStringLiteral("https://www.baidu.com/s?wd=%s"), {}}, {}},
        DraftCase{
            "FineWithoutKeyword", {QStringLiteral("Top"), QStringLiteral("HTTP://top.example/"), {}}, {}},
        DraftCase{"FineGbk",
                  {QStringLiteral("G"), QStringLiteral("http://g.example/?q=%s"), QStringLiteral(" gbk ")},
                  {}},
        DraftCase{"EmptyName",
                  {QString(), QStringLiteral("https://a.example/?q=%s"), {}},
                  QStringLiteral("名称不能为空")},
        DraftCase{"BlankName",
                  {QStringLiteral("  "), QStringLiteral("https://a.example/?q=%s"), {}},
                  QStringLiteral("名称不能为空")},
        DraftCase{
            "FtpAddress", {QStringLiteral("F"), QStringLiteral("ftp://a.example/%s"), {}}, NoWebAddress},
        DraftCase{"NoScheme", {QStringLiteral("F"), QStringLiteral("www.a.example/?q=%s"), {}}, NoWebAddress},
        DraftCase{"NoHost", {QStringLiteral("F"), QStringLiteral("https:///?q=%s"), {}}, NoWebAddress},
        DraftCase{"JavascriptAddress",
                  {QStringLiteral("F"), QStringLiteral("javascript:alert('%s')"), {}},
                  NoWebAddress},
        DraftCase{"LineBreakInName",
                  {QStringLiteral("a\nb"), QStringLiteral("https://a.example/?q=%s"), {}},
                  NoLineBreak},
        DraftCase{"CarriageReturnInAddress",
                  {QStringLiteral("a"), QStringLiteral("https://a.example/?q=%s\r"), {}},
                  NoLineBreak},
        DraftCase{"LineBreakInEncoding",
                  {QStringLiteral("a"), QStringLiteral("https://a.example/?q=%s"), QStringLiteral("GBK\n")},
                  NoLineBreak},
        DraftCase{"KeywordTwice",
                  {QStringLiteral("a"), QStringLiteral("https://a.example/?q=%s&oq=%s"), {}},
                  QStringLiteral("搜索地址中只能有一处 %s（关键词的位置）")},
        DraftCase{"LiteralAndKeyword",
                  {QStringLiteral("a"), QStringLiteral("https://a.example/?f=%%s&q=%s"), {}},
                  {}},
        DraftCase{"AddressTooLong",
                  {QStringLiteral("a"),
                   QStringLiteral("https://a.example/?q=%s&") + QString(5000, QLatin1Char('x')),
                   {}},
                  QStringLiteral("搜索地址太长：最多 1024 个字符，现在有 5024 个")},
        DraftCase{"LongestNameOfChinese",
                  {QString(1024, QChar(0x641C)), QStringLiteral("https://a.example/?q=%s"), {}},
                  {}},
        DraftCase{"NameTooLongCountedInCharacters",
                  {QString(1025, QLatin1Char('a')), QStringLiteral("https://a.example/?q=%s"), {}},
                  QStringLiteral("名称太长：最多 1024 个字符，现在有 1025 个")},
        DraftCase{"CharacterOutsideTheBasicPlaneCountsOnce",
                  {Wide.repeated(1025), QStringLiteral("https://a.example/?q=%s"), {}},
                  QStringLiteral("名称太长：最多 1024 个字符，现在有 1025 个")},
        DraftCase{"FineRule",
                  {QStringLiteral("a"),
                   QStringLiteral("https://a.example/?q=%s"),
                   {},
                   -1,
                   {},
                   QStringLiteral("block=li.r; title=h3 a; snippet=p")},
                  {}},
        DraftCase{"BlankRuleIsTheGeneralReader",
                  {QStringLiteral("a"),
                   QStringLiteral("https://a.example/?q=%s"),
                   {},
                   -1,
                   {},
                   QStringLiteral("  ")},
                  {}},
        DraftCase{"RuleWithoutItsBlock",
                  {QStringLiteral("a"),
                   QStringLiteral("https://a.example/?q=%s"),
                   {},
                   -1,
                   {},
                   QStringLiteral("title=h3 a")},
                  QStringLiteral("读取规则有误：") + parseResultRule(QStringLiteral("title=h3 a")).problem},
        DraftCase{"LineBreakInRule",
                  {QStringLiteral("a"),
                   QStringLiteral("https://a.example/?q=%s"),
                   {},
                   -1,
                   {},
                   QStringLiteral("block=li;\ntitle=a")},
                  QStringLiteral("读取规则中不能有换行")},
        DraftCase{
            "UnknownEncoding",
            {QStringLiteral("a"), QStringLiteral("https://a.example/?q=%s"), QStringLiteral("Shift_JIS")},
            QStringLiteral("未知的编码“Shift_JIS”（可用 UTF-8、GBK、GB2312、GB18030、Big5）")}),
    [](const auto& row) { return std::string(row.param.name); });

// A \r\n pair is one break and gives one mark, while \n\n is two breaks and gives two.
TEST(VisibleLineBreaks, EachBreakShowsAsOneMark) {
    EXPECT_EQ(withVisibleLineBreaks(QStringLiteral("a\r\nb\nc\rd\n\n")), QStringLiteral("a⏎b⏎c⏎d⏎⏎"));
}

} // namespace
