/*
 * Checks both ends of the exchange with the script that reads a result page: the answer it gives
 * back and the script text that is sent. found() and answerOf() build answers of the expected
 * shape, which readingFromAnswer() turns into results while it filters addresses, cleans texts and
 * applies the limits. The answer comes from within a web page, so a wrong type or an odd value
 * must lead to fewer results and never to a failure. The last test takes the script text apart to
 * show that a rule enters it only as JSON.
 */
#include "results/PageReading.h"
#include "results/ReaderScript.h"
#include "support/QtPrinting.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

QVariantMap found(const QString& title, const QString& address) {
    return QVariantMap{{u"title"_qs, title},        {u"address"_qs, address},      {u"link"_qs, address},
                       {u"snippet"_qs, u"摘要"_qs}, {u"site"_qs, u"a.example"_qs}, {u"viaEngine"_qs, false}};
}

QVariant answerOf(const QVariantList& results) {
    return QVariantMap{{u"results"_qs, results}, {u"byRule"_qs, true}};
}

// One address and whether a result with it is kept; the other fields are valid in each case, so
// the address alone decides.
struct KeptAddress {
    const char* name;
    const char16_t* address;
    bool kept;
};

class ReadAddresses : public ::testing::TestWithParam<KeptAddress> {};

TEST_P(ReadAddresses, KeepOnlyWebAndFtpResults) {
    const PageReading reading =
        readingFromAnswer(answerOf({found(u"t"_qs, QString::fromUtf16(GetParam().address))}), {});
    EXPECT_EQ(reading.results.size(), GetParam().kept ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(PageReading, ReadAddresses,
                         ::testing::Values(KeptAddress{"Http", u"http://a.example/p", true},
                                           KeptAddress{"Https", u"https://a.example/p?q=1", true},
                                           KeptAddress{"Ftp", u"ftp://files.example/a.zip", true},
                                           KeptAddress{"Javascript", u"javascript:alert(1)", false},
                                           KeptAddress{"File", u"file:///etc/passwd", false},
                                           KeptAddress{"Data", u"data:text/html,<script>", false},
                                           KeptAddress{"NoHost", u"http:///p", false},
                                           KeptAddress{"Relative", u"/link?url=1", false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PageReading, TextsAreCutToTheirLimitsAndControlCharactersGo) {
    ReadingLimits limits;
    limits.titleCharacters = 5;
    QVariantMap result = found(u"一二三四五六七"_qs, u"https://a.example/"_qs);
    // The bell and the right-to-left override each separate two letters and come out as a space,
    // and the run of spaces around the line break shrinks to one, which gives "a b c d".
    result[u"snippet"_qs] = u"a\u0007b\u202Ec  \n d"_qs;
    const PageReading reading = readingFromAnswer(answerOf({result}), limits);
    ASSERT_EQ(reading.results.size(), 1);
    EXPECT_EQ(reading.results[0].title, u"一二三四五"_qs);
    EXPECT_EQ(reading.results[0].snippet, u"a b c d"_qs);
}

TEST(PageReading, AnAddressPastItsLimitDropsTheResult) {
    ReadingLimits limits;
    limits.addressCharacters = 30;
    const PageReading reading =
        readingFromAnswer(answerOf({found(u"t"_qs, u"https://a.example/"_qs + QString(20, u'p')),
                                    found(u"u"_qs, u"https://a.example/"_qs)}),
                          limits);
    ASSERT_EQ(reading.results.size(), 1);
    EXPECT_EQ(reading.results[0].title, u"u"_qs);
}

TEST(PageReading, MoreResultsThanTheLimitAreCutShort) {
    ReadingLimits limits;
    limits.results = 2;
    QVariantList results;
    for (int i = 0; i < 5; ++i)
        results.append(found(QString::number(i), u"https://a.example/%1"_qs.arg(i)));
    const PageReading reading = readingFromAnswer(answerOf(results), limits);
    EXPECT_EQ(reading.results.size(), 2);
    // cutShort lets the caller tell a list that was cut from one that simply ended at the limit.
    EXPECT_TRUE(reading.cutShort);
}

TEST(PageReading, AnAnswerOfAnotherShapeReadsAsNoResults) {
    // In turn: no value, a text in place of the map, a number in place of the list, and a list
    // whose entries are a number and a map with a list as its title.
    for (const QVariant& answer : {QVariant(), QVariant(u"x"_qs), QVariant(QVariantMap{{u"results"_qs, 3}}),
                                   answerOf({QVariant(7), QVariantMap{{u"title"_qs, QVariantList{}}}})})
        EXPECT_TRUE(readingFromAnswer(answer, {}).results.isEmpty());
}

// The rule reaches the script as a JSON value: the script is the fixed reader applied to two JSON texts.
TEST(PageReading, TheRuleIsDataInTheScriptNeverItsText) {
    ResultRule rule;
    rule.block = u"li"_qs;
    rule.title = u"a"_qs;
    // Pasted into the script as it is, this text would close the string and the call around it and
    // run alert(1).
    rule.skip = u"x\"]);alert(1);//"_qs;
    const QString script = readingScript(rule, {});
    const QString reader = resultReaderSource();
    ASSERT_TRUE(script.startsWith(u'(' + reader + u")("_qs));
    // The script reads "(reader)(rule,limits)". The three characters besides the reader are the
    // opening bracket and ")(", and chopped(1) takes off the last bracket.
    const QString arguments = script.mid(reader.size() + 3).chopped(1);
    const QString ruleJson =
        QString::fromUtf8(QJsonDocument(ruleAsJson(rule)).toJson(QJsonDocument::Compact));
    ASSERT_TRUE(arguments.startsWith(ruleJson + u','));
    const QJsonDocument parsed = QJsonDocument::fromJson(ruleJson.toUtf8());
    // Parsing gives back the very text of the rule, so the quote in it was escaped and nothing was
    // lost.
    EXPECT_EQ(parsed.object().value(u"skip"_qs).toString(), rule.skip);
    EXPECT_TRUE(QJsonDocument::fromJson(arguments.mid(ruleJson.size() + 1).toUtf8()).isObject());
    // Without a rule the reader gets null as its first argument, and the limits still follow as an
    // object.
    EXPECT_TRUE(readingScript(std::nullopt, {}).contains(u")(null,{"_qs));
}

} // namespace
