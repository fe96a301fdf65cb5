/*
 * Checks the two ways a ProgramRequest comes about: parsed from command line arguments, and read
 * back from the line that carries it across a socket. A table of argument lists goes through
 * parseCommandLine, which gives either a request or a message with an exit status. The rest sends
 * requests through encodeRequest and decodeRequest, then gives decodeRequest lines it must turn
 * down. The halves meet at the size limit: the longest keyword the parser takes must still fit one
 * encoded line. No test leaves state behind for another.
 */
#include "program/ProgramRequest.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

using Action = ProgramRequest::Action;

} // namespace

// Stands outside the unnamed namespace because GoogleTest finds PrintTo through the namespace of
// the argument's type. The text is cut to 40 characters, since some rows hold keywords as long as
// the limit allows, and a missing category prints as "none" to keep it apart from category 0.
void PrintTo(const ProgramRequest& request, std::ostream* os) {
    *os << "action " << int(request.action) << " text \"" << request.text.left(40).toStdString()
        << "\" category " << (request.category ? std::to_string(*request.category) : std::string("none"));
}

namespace {

struct ArgumentCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    QStringList arguments;
    std::optional<ProgramRequest> request; // none: refused with exit status 2
    // Each row that expects a refusal fills this in, so that being refused for a different reason
    // does not pass.
    QString messagePart = {};              // what the message on standard error says, in part
};

class CommandLineRules : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(CommandLineRules, GiveTheRequestOrRefuseWithAMessage) {
    const ArgumentCase& row = GetParam();
    const CommandLine line = parseCommandLine(row.arguments);
    EXPECT_EQ(line.request.has_value(), row.request.has_value());
    // The check above does not stop the test on a mismatch, so both sides are tested here before
    // either is dereferenced. If just one holds a request, the other branch runs and adds its own
    // failures, which print the message.
    if (row.request && line.request) {
        // Compared field by field, so that a failure names the part that differs; the casts make
        // the actions print as numbers.
        EXPECT_EQ(int(line.request->action), int(row.request->action));
        EXPECT_EQ(line.request->text, row.request->text);
        EXPECT_EQ(line.request->category, row.request->category);
        EXPECT_EQ(line.exitStatus, 0);
        EXPECT_TRUE(line.message.isEmpty()) << line.message.toStdString();
    } else {
        EXPECT_EQ(line.exitStatus, 2);
        EXPECT_TRUE(line.message.contains(row.messagePart)) << line.message.toStdString();
        EXPECT_TRUE(line.message.endsWith(QLatin1Char('\n')));
    }
}

ProgramRequest search(const QString& text, std::optional<int> category = std::nullopt) {
    return {Action::Search, text, category};
}

// 1,048,576 characters in a single argument, far above the limit of 32767 that the refusal names.
const QString OneMegabyte(1024 * 1024, QLatin1Char('x'));

// The limit counts the joined text, blanks included. With 32767, half is 16383: two such words and
// their blank make 16383 + 1 + 16383 = 32767 and are taken, while one more character makes 32768
// and is refused. Likewise 1024 words of 1024 characters are each short enough, but come to
// 1,049,599 with their 1023 blanks. Blanks inside a word are kept. An address is opened only when
// it is the sole argument; beside other words or after "--" it is searched for.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineRules,
    ::testing::Values(
        ArgumentCase{"NothingShowsTheWindow", {}, ProgramRequest()},
        ArgumentCase{"WordsAreJoinedWithSingleBlanks",
                     {QStringLiteral("北京"), QStringLiteral("天气  预报")},
                     search(QStringLiteral("北京 天气  预报"))},
        ArgumentCase{"CategoryByCaption",
                     {QStringLiteral("--category"), QStringLiteral("软件搜索"), QStringLiteral("播放器")},
                     search(QStringLiteral("播放器"), 1)},
        ArgumentCase{"CategoryByFolder",
                     {QStringLiteral("--category=zxxw"), QStringLiteral("象棋")},
                     search(QStringLiteral("象棋"), 8)},
        ArgumentCase{"CategoryByFolderInAnyCase",
                     {QStringLiteral("--category"), QStringLiteral("MP3"), QStringLiteral("歌")},
                     search(QStringLiteral("歌"), 2)},
        ArgumentCase{"DoubleDashEndsTheOptions",
                     {QStringLiteral("--"), QStringLiteral("--selection"), QStringLiteral("-v")},
                     search(QStringLiteral("--selection -v"))},
        ArgumentCase{"ADashWordIsAKeyword", {QStringLiteral("-5度")}, search(QStringLiteral("-5度"))},
        ArgumentCase{"UnknownCategory",
                     {QStringLiteral("--category"), QStringLiteral("电影"), QStringLiteral("x")},
                     std::nullopt,
                     QStringLiteral("没有“电影”这个搜索类别")},
        ArgumentCase{"CategoryWithoutName",
                     {QStringLiteral("--category")},
                     std::nullopt,
                     QStringLiteral("--category")},
        ArgumentCase{
            "UnknownOption", {QStringLiteral("--frobnicate")}, std::nullopt, QStringLiteral("--frobnicate")},
        ArgumentCase{"AddressAloneIsOpened",
                     {QStringLiteral("https://www.example.org/a?b=c")},
                     ProgramRequest{Action::OpenAddress, QStringLiteral("https://www.example.org/a?b=c"),
                                    std::nullopt}},
        ArgumentCase{"AddressAfterDoubleDashIsAKeyword",
                     {QStringLiteral("--"), QStringLiteral("http://example.org/")},
                     search(QStringLiteral("http://example.org/"))},
        ArgumentCase{"AddressAmongWordsIsAKeyword",
                     {QStringLiteral("http://example.org/"), QStringLiteral("镜像")},
                     search(QStringLiteral("http://example.org/ 镜像"))},
        ArgumentCase{
            "WordWithAColonIsNoAddress", {QStringLiteral("c++:stl")}, search(QStringLiteral("c++:stl"))},
        ArgumentCase{"BlankWordsShowTheWindow", {QStringLiteral(""), QStringLiteral("  ")}, ProgramRequest()},
        ArgumentCase{"CategoryWithoutWordsOpensItForTyping",
                     {QStringLiteral("--category"), QStringLiteral("gc")},
                     ProgramRequest{Action::NewSearch, {}, 3}},
        ArgumentCase{
            "Selection",
            {QStringLiteral("--selection"), QStringLiteral("--category"), QStringLiteral("新闻搜索")},
            ProgramRequest{Action::SearchSelection, {}, 4}},
        ArgumentCase{"SelectionTakesNoWords",
                     {QStringLiteral("--selection"), QStringLiteral("x")},
                     std::nullopt,
                     QStringLiteral("--selection")},
        ArgumentCase{"DesktopActions",
                     {QStringLiteral("--navigator")},
                     ProgramRequest{Action::Navigator, {}, std::nullopt}},
        ArgumentCase{
            "WebEngineArgumentsAreNotOurs",
            {QStringLiteral("天气"), QStringLiteral("--webEngineArgs"), QStringLiteral("--no-sandbox")},
            search(QStringLiteral("天气"))},
        ArgumentCase{"OverLongIsRefused", {OneMegabyte}, std::nullopt, QStringLiteral("参数太长")},
        ArgumentCase{"ManyWordsOverLongTogetherAreRefused",
                     QStringList(1024, QString(1024, QLatin1Char('y'))), std::nullopt,
                     QStringLiteral("参数太长")},
        ArgumentCase{"TheLongestKeywordIsTaken",
                     {QString(MaxArgumentCharacters, QLatin1Char('k'))},
                     search(QString(MaxArgumentCharacters, QLatin1Char('k')))},
        ArgumentCase{"TheLongestWordsJoinedAreTaken",
                     {QString(MaxArgumentCharacters / 2, QLatin1Char('k')),
                      QString(MaxArgumentCharacters / 2, QLatin1Char('k'))},
                     search(QString(MaxArgumentCharacters / 2, QLatin1Char('k')) + QLatin1Char(' ') +
                            QString(MaxArgumentCharacters / 2, QLatin1Char('k')))},
        ArgumentCase{"OneCharacterMoreIsRefused",
                     {QString(MaxArgumentCharacters + 1, QLatin1Char('k'))},
                     std::nullopt,
                     QStringLiteral("超过 32767")},
        ArgumentCase{"OneCharacterMoreJoinedIsRefused",
                     {QString(MaxArgumentCharacters / 2, QLatin1Char('k')),
                      QString(MaxArgumentCharacters / 2 + 1, QLatin1Char('k'))},
                     std::nullopt,
                     QStringLiteral("超过 32767")}),
    [](const auto& row) { return std::string(row.param.name); });

// Kept out of the table because it is a third outcome: no request, as in a refusal, but exit
// status 0, where the table's branch for a missing request expects 2.
TEST(CommandLineRules, HelpIsPrintedAndEndsWell) {
    const CommandLine line = parseCommandLine({QStringLiteral("--help")});
    EXPECT_FALSE(line.request);
    EXPECT_EQ(line.exitStatus, 0);
    EXPECT_TRUE(line.message.contains(QStringLiteral("--selection")));
}

// Every request crosses the socket as one line and comes back the same; the longest keyword the arguments
// allow fits the line the program reads.
TEST(RequestLine, CarriesEveryRequestWhole) {
    // Each of these characters takes three bytes in UTF-8, the most a single QChar can need, as a
    // surrogate pair takes four for two. At 32767 characters that is 98301 bytes before any
    // further encoding, so this sample tests the line limit at its hardest.
    const QString longest = QString(MaxArgumentCharacters, QChar(0x4E2D));
    // The samples include a line break inside the text, a character made of two QChars, and
    // categories 0 and 9, the ends of the range: 0 must not come back as no category, and 10 is
    // refused in the next test.
    const ProgramRequest requests[] = {
        ProgramRequest(),
        {Action::Search, QStringLiteral("北京 天气\n第二行 \U00020BB7"), 4},
        {Action::Search, longest, std::nullopt},
        {Action::SearchSelection, {}, 0},
        {Action::OpenAddress, QStringLiteral("http://127.0.0.1:8/?q=a b"), std::nullopt},
        {Action::NewSearch, {}, 9},
        {Action::Navigator, {}, std::nullopt},
        {Action::WarmUp, {}, std::nullopt},
    };
    for (const ProgramRequest& request : requests) {
        const QByteArray line = encodeRequest(request);
        EXPECT_TRUE(line.endsWith('\n'));
        // Together with the check above, this puts the sole line break at the end, so a reader can
        // take it as the end of the request even when the text has breaks of its own.
        EXPECT_EQ(line.count('\n'), 1);
        // The size includes the closing line break, so MaxRequestBytes has to leave room for it.
        EXPECT_LE(line.size(), MaxRequestBytes);
        EXPECT_EQ(decodeRequest(line), request) << line.left(80).toStdString();
    }
    EXPECT_EQ(encodeRequest({}), QByteArray("show\n"));
    // Nothing typed crosses the socket with a warm-up, whatever the request holds.
    EXPECT_EQ(encodeRequest({Action::WarmUp, QStringLiteral("北京"), 2}), QByteArray("warm\n"));
}

// Decoding is strict, with no repair of near misses. The lines cover an unknown word, a missing or
// surplus field, a category outside 0 to 9 or not a number, and text that is not Base64. The word
// for a warm-up must stand alone, in lower case, with exactly one line break after it: even a
// trailing blank is refused.
TEST(RequestLine, RefusesWhatNoStartWrites) {
    for (const QByteArray& line :
         {QByteArray("shown\n"), QByteArray("search 1\n"), QByteArray("search 10 YQ==\n"),
          QByteArray("search -1 YQ==\n"), QByteArray("search x YQ==\n"), QByteArray("fly - YQ==\n"),
          QByteArray("search - !!!\n"), QByteArray("search - YQ== extra\n"), QByteArray("warm - \n"),
          QByteArray("warm - YQ==\n"), QByteArray("warm 1 \n"), QByteArray("warm \n"), QByteArray("WARM\n"),
          QByteArray("warm\n\n"), QByteArray()})
        EXPECT_FALSE(decodeRequest(line)) << line.toStdString();
}

} // namespace
