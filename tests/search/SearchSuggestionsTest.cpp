/*
 * Checks the three parts of search suggestions: reading a server's answer into a list of words,
 * building the request address from an engine's "%s" address, and keeping the on/off setting in a
 * file. The first two are tables of input and expected result, where an empty list or an empty
 * string stands for refusal. The setting tests work on real files in a temporary working
 * directory, so they create a TempWorkDir before they read or write.
 */
#include "search/SearchSuggestions.h"
#include "support/QtPrinting.h"
#include "support/TempWorkDir.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

struct AnswerCase {
    const char* name;
    QByteArray body;
    // The charset named here decides how the body is decoded. The same GBK bytes give 北京 under
    // charset "GBK" or gb2312 and no word at all under utf-8.
    QByteArray contentType;
    QStringList words;
    // The limit for one word, counted in QChar units. Two rows set it lower to see the cut.
    int maxCharacters = 255;
};

void PrintTo(const AnswerCase& row, std::ostream* os) {
    *os << row.name;
}

class SuggestionAnswer : public ::testing::TestWithParam<AnswerCase> {};

// An unreadable answer and one without words look the same to the caller: both give an empty list
// and no error.
TEST_P(SuggestionAnswer, GivesThePlainWordsOrNone) {
    const AnswerCase& row = GetParam();
    EXPECT_EQ(readSuggestionAnswer(row.body, row.contentType, row.maxCharacters), row.words);
}

const QByteArray Json = "application/json; charset=utf-8";

// Builds an answer in the OpenSearch shape: manyWords(2) gives ["w",["w1","w2"]].
QByteArray manyWords(int count) {
    QByteArray list;
    // The comma goes before each word but the first, as JSON allows none after the last.
    for (int n = 1; n <= count; ++n)
        list += (n > 1 ? "," : "") + ("\"w" + QByteArray::number(n) + "\"");
    return "[\"w\",[" + list + "]]";
}

// Has to name its words as manyWords does, because the AtMostTen row compares the two.
QStringList firstWords(int count) {
    QStringList words;
    for (int n = 1; n <= count; ++n)
        words.append(QStringLiteral("w%1").arg(n));
    return words;
}

// 北京 in UTF-8 and in GBK.
const QByteArray BeijingUtf8 = "\xE5\x8C\x97\xE4\xBA\xAC";
// These bytes stand for the same two characters in GB2312, GBK and GB18030, so they serve the rows
// of both charsets here, and the GB18030 address below expects them as %B1%B1%BE%A9.
const QByteArray BeijingGbk = "\xB1\xB1\xBE\xA9";

// Three shapes are read: objects with a "g" list of "q" words, objects with a "result" list of
// "word" words, and arrays whose second element lists the words. In the row that must not split a
// character, the limit is 3 and the last character takes units 3 and 4, so "ab" is left. The
// TooLarge body is valid JSON followed by blanks, so its size alone refuses it. Line breaks and
// control characters become blanks, and runs of blanks shrink to one, before empty words are
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Answers, SuggestionAnswer,
    ::testing::Values(
        AnswerCase{"GList",
                   "{\"q\":\"bj\",\"p\":false,\"g\":[{\"type\":\"sug\",\"sa\":\"s_1\",\"q\":\"" +
                       BeijingUtf8 + "\"},{\"type\":\"sug\",\"q\":\"bj time\"}],\"slid\":\"1\"}",
                   Json,
                   {QStringLiteral("北京"), QStringLiteral("bj time")}},
        AnswerCase{"ResultList",
                   "{\"query\":\"bj\",\"result\":[{\"word\":\"" + BeijingUtf8 +
                       "\",\"rank\":1},{\"word\":\"bjx\"}]}",
                   "text/javascript",
                   {QStringLiteral("北京"), QStringLiteral("bjx")}},
        AnswerCase{
            "OpenSearch",
            "[\"bj\",[\"bj one\",\"bj two\"],[\"\",\"\"],[\"https://x.example/\",\"https://y.example/\"]]",
            "application/x-suggestions+json",
            {QStringLiteral("bj one"), QStringLiteral("bj two")}},
        AnswerCase{"GbkNamedInTheContentType",
                   "[\"bj\",[\"" + BeijingGbk + "\"]]",
                   "application/json; charset=\"GBK\"",
                   {QStringLiteral("北京")}},
        AnswerCase{"Gb2312NamedInTheContentType",
                   "{\"result\":[{\"word\":\"" + BeijingGbk + "\"}]}",
                   "text/plain;charset=gb2312",
                   {QStringLiteral("北京")}},
        AnswerCase{"GbkBytesSentAsUtf8", "[\"bj\",[\"" + BeijingGbk + "\"]]", Json, {}},
        AnswerCase{
            "NoContentTypeReadsAsUtf8", "[\"bj\",[\"" + BeijingUtf8 + "\"]]", "", {QStringLiteral("北京")}},
        AnswerCase{"NotJson", "<html><body>502 Bad Gateway</body></html>", "text/html", {}},
        AnswerCase{"CutShort", "[\"bj\",[\"bj one\",\"bj t", Json, {}},
        AnswerCase{"ScriptCallback", "window.cb([\"bj\",[\"bj one\"]])", Json, {}},
        AnswerCase{"OtherShape", "{\"data\":[\"bj one\"]}", Json, {}},
        AnswerCase{"WordsOfOtherTypes",
                   "[\"bj\",[1,null,{\"q\":\"x\"},[\"y\"],\"bj one\",true]]",
                   Json,
                   {QStringLiteral("bj one")}},
        AnswerCase{"MarkupStaysText",
                   "[\"<b\",[\"<b>bold</b> & <script>x()</script>\"]]",
                   Json,
                   {QStringLiteral("<b>bold</b> & <script>x()</script>")}},
        AnswerCase{"LineBreaksAndControlsBecomeOneBlank",
                   "[\"a\",[\"a\\r\\nb\\tc\\u0000d\\u2028e  f \",\" \\n \"]]",
                   Json,
                   {QStringLiteral("a b c d e f")}},
        AnswerCase{"RepeatsAndEmptyWordsDropped",
                   "[\"a\",[\"ab\",\"\",\"ab\",\"ac\"]]",
                   Json,
                   {QStringLiteral("ab"), QStringLiteral("ac")}},
        AnswerCase{"EachCutToTheFieldsLimit",
                   "[\"a\",[\"abcdef\",\"ab\"]]",
                   Json,
                   {QStringLiteral("abcd"), QStringLiteral("ab")},
                   4},
        AnswerCase{
            "CutNeverSplitsACharacter", "[\"a\",[\"ab\xF0\xA0\x80\x80\"]]", Json, {QStringLiteral("ab")}, 3},
        AnswerCase{"AtMostTen", manyWords(30), Json, firstWords(MaxSuggestions)},
        AnswerCase{"TooLarge", "[\"a\",[\"ab\"]]" + QByteArray(MaxSuggestionAnswerBytes, ' '), Json, {}},
        AnswerCase{"Empty", "", Json, {}}),
    [](const auto& row) { return std::string(row.param.name); });

struct RequestCase {
    const char* name;
    QString address;
    KeywordEncoding encoding;
    QString text;
    QString request; // empty: no request
};

void PrintTo(const RequestCase& row, std::ostream* os) {
    *os << row.name;
}

class SuggestionAddress : public ::testing::TestWithParam<RequestCase> {};

// Both functions must agree: an address that isSuggestionAddress refuses gives no request, and the
// other way round. The empty address breaks this rule and so has its own test.
TEST_P(SuggestionAddress, PutsTheEscapedTextInPlaceOfPercentS) {
    const RequestCase& row = GetParam();
    EXPECT_EQ(suggestionRequest(row.address, row.encoding, row.text), row.request);
    EXPECT_EQ(isSuggestionAddress(row.address), !row.request.isEmpty());
}

// A usable address is http or https, has a host and holds "%s" exactly once. The text is escaped
// in the engine's encoding, with a blank as %20 and "+" as %2B, so that "&" or "#" in it cannot
// end the parameter.
INSTANTIATE_TEST_SUITE_P(
    Addresses, SuggestionAddress,
    ::testing::Values(
        RequestCase{"Utf8", QStringLiteral("https://s.example/su?ie=utf-8&wd=%s"), KeywordEncoding::Utf8,
                    QStringLiteral("北京 a&b#"),
                    QStringLiteral("https://s.example/su?ie=utf-8&wd=%E5%8C%97%E4%BA%AC%20a%26b%23")},
        RequestCase{"InTheMiddle", QStringLiteral("http://s.example/su?q=%s&n=1"), KeywordEncoding::Utf8,
                    QStringLiteral("c++"), QStringLiteral("http://s.example/su?q=c%2B%2B&n=1")},
        RequestCase{"EnginesEncoding", QStringLiteral("https://s.example/su?q=%s"), KeywordEncoding::Gb18030,
                    QStringLiteral("北京"), QStringLiteral("https://s.example/su?q=%B1%B1%BE%A9")},
        RequestCase{"NoPlaceForTheText", QStringLiteral("https://s.example/su?q="), KeywordEncoding::Utf8,
                    QStringLiteral("a"), QString()},
        RequestCase{"TwoPlaces", QStringLiteral("https://s.example/su?q=%s&r=%s"), KeywordEncoding::Utf8,
                    QStringLiteral("a"), QString()},
        RequestCase{"NotTheWeb", QStringLiteral("file:///etc/passwd?%s"), KeywordEncoding::Utf8,
                    QStringLiteral("a"), QString()},
        RequestCase{"Script", QStringLiteral("javascript:alert(%s)"), KeywordEncoding::Utf8,
                    QStringLiteral("a"), QString()},
        RequestCase{"NoHost", QStringLiteral("https:///su?q=%s"), KeywordEncoding::Utf8, QStringLiteral("a"),
                    QString()}),
    [](const auto& row) { return std::string(row.param.name); });

// An engine without suggestions is valid, so the empty address passes the check and yet yields no
// request.
TEST(SuggestionAddress, EmptyMeansNoneAndIsAllowed) {
    EXPECT_TRUE(isSuggestionAddress(QString()));
    EXPECT_EQ(suggestionRequest(QString(), KeywordEncoding::Utf8, QStringLiteral("a")), QString());
}

struct SettingCase {
    const char* name;
    // No value means that no file is written, which is a different case from an empty file.
    std::optional<QByteArray> file;
    bool on;
};

void PrintTo(const SettingCase& row, std::ostream* os) {
    *os << row.name;
}

class SuggestionSetting : public ::testing::TestWithParam<SettingCase> {};

// The directory has to exist before the write, which is a static call and is not told where to go.
TEST_P(SuggestionSetting, OnlyAZeroLineTurnsSuggestionsOff) {
    TempWorkDir dir;
    if (GetParam().file)
        TempWorkDir::write(SuggestionSettingFile, *GetParam().file);
    EXPECT_EQ(readSuggestionsOn(), GetParam().on);
}

// On is the default for a missing, empty or unknown content. The line must be "0" as a whole: "00"
// leaves suggestions on.
INSTANTIATE_TEST_SUITE_P(
    Files, SuggestionSetting,
    ::testing::Values(SettingCase{"Missing", std::nullopt, true}, SettingCase{"Off", "0\r\n", false},
                      SettingCase{"OffWithoutLineEnd", "0", false}, SettingCase{"On", "1\r\n", true},
                      SettingCase{"Other", "00\r\n", true}, SettingCase{"Empty", "", true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SuggestionSetting, WritesWhatItReadsAndAFolderInItsPlaceReadsAsOn) {
    TempWorkDir dir;
    writeSuggestionsOn(false);
    // The exact bytes are compared, as reading back alone would not notice a changed line end.
    EXPECT_EQ(TempWorkDir::read(SuggestionSettingFile), "0\r\n");
    EXPECT_FALSE(readSuggestionsOn());
    writeSuggestionsOn(true);
    EXPECT_EQ(TempWorkDir::read(SuggestionSettingFile), "1\r\n");
    EXPECT_TRUE(readSuggestionsOn());
    // The file has to go first, since mkdir fails while its name is taken.
    QFile::remove(SuggestionSettingFile);
    ASSERT_TRUE(QDir().mkdir(SuggestionSettingFile));
    // A folder cannot be read as a file, and that too falls back to on instead of raising an
    // error.
    EXPECT_TRUE(readSuggestionsOn());
}

} // namespace
