/*
 * Checks the text form of a result rule, from a single line up to a file with one line per engine.
 * Good lines are parsed, compared, and sent through the formatter and back; damaged ones must give
 * no rule and name their problem. The file tests work in a temporary directory because the rules
 * files have relative paths, and they cover reading, things that are not plain files, and the
 * exact bytes to be written. The last test puts the shipped rules through the same parser.
 */
#include "results/ResultRule.h"
#include "core/GbText.h"
#include "results/ResultRulesFile.h"
#include "search/SearchCategories.h"
#include "support/QtPrinting.h"
#include "support/TempWorkDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Block and title are the two fields a line cannot do without; the others keep their defaults.
ResultRule ruleOf(const QString& block, const QString& title) {
    ResultRule rule;
    rule.block = block;
    rule.title = title;
    return rule;
}

ResultRule everyField() {
    using From = AddressSource::From;
    ResultRule rule = ruleOf(u"#r > .res, td.f"_qs, u"h3 a, td.f > a"_qs);
    rule.snippet = u"p.d"_qs;
    rule.site = u"cite"_qs;
    rule.skip = u".special-wrap"_qs;
    // In the order in which the line names them. The last value is 2 for param@u:b64:2 and -1 for
    // the sources written without b64.
    rule.realAddress = {{From::Block, u"mu"_qs, -1},
                        {From::Link, u"data-url"_qs, -1},
                        {From::LinkParameter, u"u"_qs, 2},
                        {From::LinkParameter, u"url"_qs, -1}};
    rule.marks = QStringList{u"广告"_qs, u"推广"_qs};
    return rule;
}

struct GoodLine {
    const char* name;
    const char16_t* line;
    ResultRule rule;
};

class GoodRuleLines : public ::testing::TestWithParam<GoodLine> {};

TEST_P(GoodRuleLines, ReadAsTheRuleAndWrittenBackSo) {
    const RuleParse parsed = parseResultRule(QString::fromUtf16(GetParam().line));
    ASSERT_TRUE(parsed.rule) << parsed.problem.toStdString();
    EXPECT_EQ(*parsed.rule, GetParam().rule);
    // The way back is compared as a rule and not as text, since blanks around fields and a final
    // semicolon are not part of the rule.
    EXPECT_EQ(parseResultRule(formatResultRule(*parsed.rule)).rule, GetParam().rule);
}

// Blanks around names and values are trimmed, but those inside a value stay, so "h2  a" keeps both
// of its own. Equals signs after the first belong to the value, as in a[href^='http']. Commas
// separate sources and marks but remain part of a selector.
INSTANTIATE_TEST_SUITE_P(
    ResultRules, GoodRuleLines,
    ::testing::Values(
        GoodLine{"BlockAndTitleAlone", u"block=li.r; title=h3 a", ruleOf(u"li.r"_qs, u"h3 a"_qs)},
        GoodLine{"BlanksAroundFieldsAndAFinalSemicolon", u"  block = div.c > li ;title=h2  a;  ",
                 ruleOf(u"div.c > li"_qs, u"h2  a"_qs)},
        GoodLine{
            "EveryField",
            u"block=#r > .res, td.f; title=h3 a, td.f > a; snippet=p.d; site=cite; "
            u"real=block@mu, link@data-url, param@u:b64:2, param@url; skip=.special-wrap; mark=广告, 推广",
            everyField()},
        GoodLine{"QuotedAttributeSelector", u"block=div[data-kind=\"web result\"]; title=a[href^='http']",
                 ruleOf(u"div[data-kind=\"web result\"]"_qs, u"a[href^='http']"_qs)}),
    [](const auto& row) { return std::string(row.param.name); });

struct DamagedLine {
    const char* name;
    const char16_t* line;
    const char16_t* problem; // a part of the message
};

class DamagedRuleLines : public ::testing::TestWithParam<DamagedLine> {};

TEST_P(DamagedRuleLines, GiveNoRuleAndSayWhy) {
    const RuleParse parsed = parseResultRule(QString::fromUtf16(GetParam().line));
    EXPECT_FALSE(parsed.rule);
    // The reason is checked along with the refusal, so a line turned down for some other fault
    // fails the test.
    EXPECT_TRUE(parsed.problem.contains(QString::fromUtf16(GetParam().problem)))
        << parsed.problem.toStdString();
}

// A missing block and an empty one have different messages. The sign > is allowed as a combinator,
// as in div.c > li above, so <script> is refused for its opening bracket. The selector li\\3c
// holds a single backslash once compiled. The long mark has twenty characters.
INSTANTIATE_TEST_SUITE_P(
    ResultRules, DamagedRuleLines,
    ::testing::Values(
        DamagedLine{"NoBlock", u"title=h3 a", u"缺少 block"},
        DamagedLine{"NoTitle", u"block=li", u"缺少 title"},
        DamagedLine{"UnknownField", u"block=li; title=a; script=alert(1)", u"不认识的项“script”"},
        DamagedLine{"FieldWithoutValue", u"block=li; title", u"不是“名=值”"},
        DamagedLine{"FieldTwice", u"block=li; title=a; block=div", u"block 出现了两次"},
        DamagedLine{"EmptySelector", u"block=; title=a", u"选择器为空"},
        DamagedLine{"StyleBlockInSelector", u"block=li{color:red}; title=a", u"不允许的字符"},
        DamagedLine{"EscapeInSelector", u"block=li\\3c; title=a", u"不允许的字符"},
        DamagedLine{"MarkupInSelector", u"block=<script>; title=a", u"不允许的字符"},
        DamagedLine{"UnbalancedBracket", u"block=li[data-x; title=a", u"括号不成对"},
        DamagedLine{"UnbalancedQuote", u"block=li[x=\"a]; title=a", u"引号不成对"},
        DamagedLine{"SourceOfNoKind", u"block=li; title=a; real=page@mu", u"看不懂“page@mu”"},
        DamagedLine{"AttributeNameWithBlank", u"block=li; title=a; real=block@m u", u"看不懂"},
        DamagedLine{"AttributeNameAsScript", u"block=li; title=a; real=link@x()", u"看不懂"},
        DamagedLine{"MarkTooLong", u"block=li; title=a; mark=这是一个长得超过十六个字的推广标记啊啊啊",
                    u"标记应为"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ResultRules, AnEmptyOrBlankLineIsNoRuleAndNoProblem) {
    for (const QString& line : {QString(), u"   "_qs}) {
        // Neither a rule nor a problem is the third outcome of parsing. It lets a blank line in a
        // file stand for an engine without a rule.
        const RuleParse parsed = parseResultRule(line);
        EXPECT_FALSE(parsed.rule);
        EXPECT_TRUE(parsed.problem.isEmpty());
    }
}

TEST(ResultRules, ASelectorPastItsLimitIsRefused) {
    // The limit itself is allowed: MaxSelectorCharacters pass, and one more is refused.
    const QString selector(MaxSelectorCharacters + 1, u'a');
    EXPECT_FALSE(parseResultRule(u"block="_qs + selector + u"; title=a"_qs).rule);
    EXPECT_TRUE(parseResultRule(u"block="_qs + selector.left(MaxSelectorCharacters) + u"; title=a"_qs).rule);
}

TEST(ResultRules, ARuleWhoseLineWouldBeCutIsRefused) {
    // Five selectors at their limit in four-byte GB18030 characters pass 4096 bytes.
    const QString selector(MaxSelectorCharacters / 2, QChar(0x3400));
    // Each selector stays within its own limit, so it is the length of the whole line that is
    // refused. One argument is enough, because arg replaces every %1 in the text.
    const QString wide = selector + selector;
    const RuleParse parsed =
        parseResultRule(u"block=%1; title=%1; snippet=%1; site=%1; skip=%1"_qs.arg(wide));
    EXPECT_FALSE(parsed.rule);
    EXPECT_EQ(parsed.problem, u"规则太长"_qs);
}

TEST(ResultRulesFile, EachLineIsItsEngineAndADamagedOneIsToldByNumberAndLeftToTheGeneralReader) {
    TempWorkDir dir;
    const QString path = resultRulesFile(0);
    TempWorkDir::write(path,
                       toGb(u"block=li; title=a; mark=广告\r\n\r\nblock=li\r\nblock=div; title=h2 a\r\n"_qs));
    const CategoryRules rules = readResultRules(0);
    // Blank and damaged lines keep their places, or the fourth line would move to another engine.
    // The final line break does not start a fifth line.
    ASSERT_EQ(rules.rules.size(), 4);
    ASSERT_TRUE(rules.forEngine(0));
    EXPECT_EQ(rules.forEngine(0)->marks, QStringList{u"广告"_qs});
    EXPECT_FALSE(rules.forEngine(1));
    EXPECT_FALSE(rules.forEngine(2));
    ASSERT_TRUE(rules.forEngine(3));
    EXPECT_EQ(rules.forEngine(3)->title, u"h2 a"_qs);
    // An index past the last line gives no rule, just as a blank line does.
    EXPECT_FALSE(rules.forEngine(4));
    EXPECT_EQ(
        rules.messages,
        QStringList{u"ty/r.txt 第 3 行的结果规则有误（缺少 title），这个引擎改用通用方法读取结果。"_qs});
}

TEST(ResultRulesFile, AMissingFileHoldsNoRulesAndSaysNothing) {
    TempWorkDir dir;
    // A missing file is told apart from something unusable in its place, for which the tests below
    // expect a message.
    const CategoryRules rules = readResultRules(4);
    EXPECT_TRUE(rules.rules.isEmpty());
    EXPECT_TRUE(rules.messages.isEmpty());
}

TEST(ResultRulesFile, ALinkOrAFolderInItsPlaceIsToldAndNotRead) {
    TempWorkDir dir;
    TempWorkDir::write(u"elsewhere.txt"_qs, "block=li; title=a\r\n");
    QDir().mkpath(u"ty"_qs);
    // The link leads to a valid rule, so its being a link is the reason for the refusal. The
    // target is absolute because a relative one would be resolved from the ty folder.
    ASSERT_TRUE(QFile::link(dir.path() + u"/elsewhere.txt"_qs, resultRulesFile(0)));
    QDir().mkpath(resultRulesFile(1));
    for (int category : {0, 1}) {
        const CategoryRules rules = readResultRules(category);
        EXPECT_TRUE(rules.rules.isEmpty());
        EXPECT_EQ(rules.messages,
                  QStringList{resultRulesFile(category) + u" 不是普通文件，没有读取结果规则。"_qs});
    }
}

TEST(ResultRulesFile, AFifoInItsPlaceDoesNotHoldTheReading) {
    TempWorkDir dir;
    QDir().mkpath(u"ty"_qs);
    // Opening a fifo for reading normally blocks until a writer appears, and none does here. The
    // kind of file has to be noticed without such an open, or the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(resultRulesFile(0)).constData(), 0600), 0);
    EXPECT_EQ(readResultRules(0).messages.size(), 1);
}

TEST(ResultRulesFile, WrittenInGbBytesWithCrLfOneLinePerEngine) {
    ResultRule rule = ruleOf(u"li"_qs, u"a"_qs);
    rule.marks = QStringList{u"广告"_qs};
    // The engine without a rule becomes an empty line, so that engines after it would keep their
    // line numbers.
    const FileReplacement file = resultRulesReplacement(3, {rule, std::nullopt});
    EXPECT_EQ(file.path, u"gc/r.txt"_qs);
    // The four bytes after mark= are 广告 in the GB encoding; UTF-8 would need six.
    EXPECT_EQ(file.bytes, QByteArray("block=li; title=a; mark=\xB9\xE3\xB8\xE6\r\n\r\n"));
}

} // namespace

namespace {

// The shipped rules: a line per engine, each read without a message, and a rule for the engines whose pages
// they were made for.
TEST(ResultRulesFile, ShippedRulesAreWhole) {
    for (int category = 0; category < SearchCategoryCount; ++category) {
        const QString folder =
            QStringLiteral(TOBRIN_SHIPPED_DATA "/") + searchCategories().at(category).folder;
        QFile file(folder + u"/r.txt"_qs);
        // A category may come without a rules file and is then passed over; the general category's
        // file is required further down.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        // Ten line ends are expected, with the lines of engines without a rule included. The equal
        // counts of CR and LF below catch a line that ends in LF alone.
        EXPECT_EQ(bytes.count("\r\n"), 10) << file.fileName().toStdString();
        EXPECT_EQ(bytes.count('\r'), bytes.count('\n')) << file.fileName().toStdString();
        const CategoryRules rules = parseResultRules(bytes, file.fileName());
        EXPECT_TRUE(rules.messages.isEmpty()) << rules.messages.join(u'\n').toStdString();
    }
    QFile general(QStringLiteral(TOBRIN_SHIPPED_DATA "/ty/r.txt"));
    ASSERT_TRUE(general.open(QIODevice::ReadOnly));
    const CategoryRules rules = parseResultRules(general.readAll(), general.fileName());
    // A blank line brings no message, so the check above would not notice that one of these
    // engines has lost its rule.
    for (int engine : {0, 1, 2, 3})
        EXPECT_TRUE(rules.forEngine(engine)) << engine;
}

} // namespace
