/*
 * Runs the page reader in a real QWebEnginePage on pages served by a loopback server and shaped to
 * provoke particular behaviour. A test first calls load, which runs the event loop until the page
 * is ready, and then read, which starts the reading and waits for its callback. A rule steers the
 * reading; without one, or when it fails, the general reader looks for repeated blocks. The last
 * test hands two readings on to the merge, so it covers the way from page to ranked list.
 */
#include "LoopbackServer.h"
#include "core/GbText.h"
#include "results/PageResultReader.h"
#include "results/ResultMerge.h"
#include "results/ResultRulesFile.h"
#include "support/QtPrinting.h"
#include "support/RunEvents.h"

#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The shipped rules of the general category: 百度 0, 必应 1, 搜狗 2, 360搜索 3.
std::optional<ResultRule> shippedRule(int engine) {
    // If the file cannot be opened, the result is the same as for an engine without a rule, and
    // read then goes to the general reader. Tests that expect byRule fail in that case.
    QFile file(QStringLiteral(TOBRIN_SHIPPED_DATA "/ty/r.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseResultRules(file.readAll(), file.fileName()).forEngine(engine);
}

// The charset matches the UTF-8 text of the pages below. The empty data: icon keeps the browser
// from asking the server for a favicon that it does not serve.
QByteArray page(const QByteArray& body, const QByteArray& head = {}) {
    return "<!DOCTYPE html><html><head><meta charset=utf-8><link rel=icon href=data:,>" + head +
           "</head><body>" + body + "</body></html>";
}

// Shaped like 百度: results with the real address in the block, one without it, a promoted one.
const QByteArray BaiduShaped = page(
    "<div id=content_left>"
    "<div class=\"result c-container\" id=1 mu=\"https://shared.example/page\"><h3 class=t>"
    "<a href=\"/link?url=aaa\">共同的<em>结果</em></a></h3><div class=c-abstract>两家都有的网页</div>"
    "<div class=f13><a class=c-showurl>shared.example/page</a></div></div>"
    "<div class=\"result c-container\" id=2><h3 class=t><a href=\"/link?url=bbb\">只有跳转的结果</a></h3>"
    "<div class=c-abstract>没有真实地址</div><a class=c-showurl>www.only-baidu.example/…</a></div>"
    "<div class=\"result c-container\" id=3 mu=\"https://ad.example/\"><h3 class=t><a href=\"/link?url=ad\">"
    "买东西</a></h3><span>推广</span></div>"
    "</div>");

// Shaped like 必应: the real address in the redirect's u parameter, an ad beside the results.
const QByteArray BingShaped = page(
    "<ol id=b_results>"
    "<li class=b_ad><h2><a href=\"https://ads.example/\">Ad result</a></h2></li>"
    "<li class=b_algo><h2><a href=\"/ck/a?p=1&u=a1aHR0cHM6Ly9iaW5nLW9ubHkuZXhhbXBsZS9h\">Bing only</a></h2>"
    "<cite>bing-only.example/a</cite><p>only here</p></li>"
    "<li class=b_algo><h2><a href=\"https://www.shared.example/page/?utm_source=bing\">Shared result</a></h2>"
    "<p>on both</p></li>"
    "</ol>");

// Shaped like 搜狗: the real address in the block, a special box left out, a direct link kept as it is.
const QByteArray SogouShaped = page(
    "<div class=results>"
    "<div class=vrwrap data-url=\"https://sogou-real.example/a\"><h3 class=vr-title>"
    "<a href=\"/link?url=xyz\">搜狗的结果</a></h3><div class=ft>它的摘要</div></div>"
    "<div class=vrwrap><div class=special-wrap><h3><a href=\"/link?url=box\">特别的框</a></h3></div></div>"
    "<div class=rb><h3 class=pt><a href=\"https://direct.example/b\">直接的链接</a></h3></div>"
    "</div>");

// The results are drawn by the page's script, which also spoils the DOM functions of its own world.
const QByteArray ScriptDrawn = page(
    "<div id=list></div><script>"
    "Document.prototype.querySelectorAll = function () { return []; };"
    "Element.prototype.querySelector = function () { return null; };"
    "Array.prototype.push = function () { return 0; };"
    "setTimeout(function () {"
    "  var list = document.getElementById('list');"
    "  for (var i = 1; i <= 3; ++i) {"
    "    var li = document.createElement('li'); li.className = 'res-list';"
    "    li.innerHTML = '<h3 class=res-title><a href=\"https://drawn' + i + '.example/\">画出的结果 ' + i +"
    "      '</a></h3><p class=res-desc>第 ' + i + ' 个</p>';"
    "    list.appendChild(li);"
    "  }"
    "  document.title = 'drawn';"
    "}, 50);</script>");

// There are no links and no repeated blocks here, so neither a rule nor the general reader has
// anything to take.
const QByteArray Captcha = page(
    "<div class=content><h1>请输入验证码</h1><form action=\"/antispider\"><img src=\"/code.png\" alt=\"\">"
    "<input name=c><button>提交</button></form></div>");

// Five blocks of the same class: markup written as text in a title, an image inside a title, a
// javascript: link, a file: link, and a title and snippet of 100,000 characters and more.
const QByteArray Hostile = page(
    "<ol id=b_results>"
    "<li class=b_algo><h2><a href=\"https://a.example/\">&lt;img src=file:///etc/passwd&gt;</a></h2></li>"
    "<li class=b_algo><h2><a href=\"https://b.example/\"><img "
    "src=\"file:///etc/passwd\">图<b>粗</b></a></h2></li>"
    "<li class=b_algo><h2><a href=\"javascript:alert(1)\">脚本链接</a></h2></li>"
    "<li class=b_algo><h2><a href=\"file:///etc/passwd\">本地文件</a></h2></li>"
    "<li class=b_algo><h2><a href=\"https://c.example/\">很长" +
    QByteArray(100000, 'x') + "</a></h2><p>" + QByteArray(200000, 'y') + "</p></li></ol>");

// Results as picture links only, drawn in SVG.
const QByteArray SvgLinks = page(
    "<div class=row><div class=item><svg width=200 height=20><a href=\"https://one.example/\"><text y=15>"
    "第一张图</text></a></svg></div><div class=item><svg width=200 height=20><a "
    "href=\"https://two.example/\">"
    "<text y=15>第二张图</text></a></svg></div><div class=item><svg width=200 height=20>"
    "<a href=\"https://three.example/\"><text y=15>第三张图</text></a></svg></div></div>");

// A million nodes: 200,000 result blocks of five, made by the page's script.
const QByteArray MillionNodes = page(
    "<ol id=b_results></ol><script>"
    "var list = document.getElementById('b_results'); var parts = [];"
    "for (var i = 0; i < 200000; ++i)"
    "  parts.push('<li class=b_algo><h2><a href=\"https://s' + i + '.example/\">r' + i + '</a></h2></li>');"
    "list.innerHTML = parts.join(''); document.title = 'built';</script>");

class ResultReading : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.listen());
        for (const auto& [path, body] : {std::pair{"/s", BaiduShaped}, std::pair{"/search", BingShaped},
                                         std::pair{"/web", SogouShaped}, std::pair{"/drawn", ScriptDrawn},
                                         std::pair{"/captcha", Captcha}, std::pair{"/hostile", Hostile},
                                         std::pair{"/svg", SvgLinks}, std::pair{"/million", MillionNodes}})
            m_server.serve(path, LoopbackServer::Response{body});
    }

    // Returns true once the page has loaded and, if a title is given, also carries that title.
    // Pages that build their content by script set the title as their last step, so waiting for it
    // means the results are in place. After a failed load the flag stays false, the wait runs out
    // and the return value is false.
    bool load(const QByteArray& path, const QString& title = {}) {
        bool loaded = false;
        // Connected before the load starts, so that the signal cannot be missed.
        const QMetaObject::Connection connection = QObject::connect(
            &m_page, &QWebEnginePage::loadFinished, &m_page, [&loaded](bool ok) { loaded = ok; });
        m_page.load(QUrl(m_server.url(path)));
        const bool done =
            runEventsUntil([&] { return loaded && (title.isEmpty() || m_page.title() == title); }, 60000);
        // The lambda writes to a local variable by reference. Left connected, it would write to a
        // dead variable when a test loads its next page.
        QObject::disconnect(connection);
        return done;
    }

    // Turns the callback into a return value by copying the reading out of it. An empty return
    // value means that no callback came within the wait, which is why the tests assert it before
    // use. An empty rule asks for the general reader.
    std::optional<PageReading> read(const std::optional<ResultRule>& rule, const ReadingLimits& limits = {}) {
        std::optional<PageReading> reading;
        readPageResults(&m_page, rule, limits, [&reading](const PageReading& done) { reading = done; });
        runEventsUntil([&] { return reading.has_value(); }, 60000);
        return reading;
    }

    static QStringList titles(const PageReading& reading) {
        QStringList titles;
        for (const FoundResult& result : reading.results)
            titles.append(result.title);
        return titles;
    }

    LoopbackServer m_server;
    // Declared before m_page so that it is destroyed after it: a page must not outlive its
    // profile. A profile made without a name is off the record, so cookies and cache do not pass
    // from one test to the next.
    QWebEngineProfile m_profile;
    QWebEnginePage m_page{&m_profile};
};

TEST_F(ResultReading, ARedirectKeepsTheRealAddressThePageHoldsAndPromotedResultsAreLeftOut) {
    ASSERT_TRUE(load("/s"));
    const std::optional<PageReading> reading = read(shippedRule(0));
    ASSERT_TRUE(reading);
    EXPECT_TRUE(reading->byRule);
    // Asserted, because the lines below index both results. The promoted block has a title link
    // and a mu address just like the first one, so being complete must not save it from being left
    // out. The em inside the first title leaves no gap in the text.
    ASSERT_EQ(titles(*reading), (QStringList{u"共同的结果"_qs, u"只有跳转的结果"_qs}));
    const FoundResult& real = reading->results[0];
    EXPECT_EQ(real.address, u"https://shared.example/page"_qs);
    // Address and link differ here: the address is the block's mu value, while the link stays the
    // page's own href, made absolute against the server.
    EXPECT_EQ(real.link, m_server.url("/link?url=aaa"));
    EXPECT_EQ(real.snippet, u"两家都有的网页"_qs);
    EXPECT_EQ(real.site, u"shared.example/page"_qs);
    EXPECT_FALSE(real.viaEngine);
    const FoundResult& redirect = reading->results[1];
    // This block has no mu, so the redirect link serves as the address, and viaEngine records that
    // it leads through the engine.
    EXPECT_EQ(redirect.address, m_server.url("/link?url=bbb"));
    EXPECT_TRUE(redirect.viaEngine);
}

TEST_F(ResultReading, AnEncodedRealAddressIsDecodedAndAdsBesideTheResultsAreLeftOut) {
    ASSERT_TRUE(load("/search"));
    const std::optional<PageReading> reading = read(shippedRule(1));
    ASSERT_TRUE(reading);
    // The ad holds an h2 link like the results do, but its block is li.b_ad and not li.b_algo.
    ASSERT_EQ(titles(*reading), (QStringList{u"Bing only"_qs, u"Shared result"_qs}));
    EXPECT_EQ(reading->results[0].address, u"https://bing-only.example/a"_qs);
    EXPECT_EQ(reading->results[0].site, u"bing-only.example/a"_qs);
    EXPECT_EQ(reading->results[1].site, u"www.shared.example"_qs);
}

TEST_F(ResultReading, TheBlocksRealAddressIsTakenAndASpecialBoxIsLeftOut) {
    ASSERT_TRUE(load("/web"));
    const std::optional<PageReading> reading = read(shippedRule(2));
    ASSERT_TRUE(reading);
    // The special box has an h3 link too and would be a third title if it were not skipped.
    ASSERT_EQ(titles(*reading), (QStringList{u"搜狗的结果"_qs, u"直接的链接"_qs}));
    EXPECT_EQ(reading->results[0].address, u"https://sogou-real.example/a"_qs);
    EXPECT_EQ(reading->results[0].snippet, u"它的摘要"_qs);
    // This block has no data-url. Its direct link is the address, and the host of that link fills
    // the site.
    EXPECT_EQ(reading->results[1].address, u"https://direct.example/b"_qs);
    EXPECT_EQ(reading->results[1].site, u"direct.example"_qs);
}

TEST_F(ResultReading, ARuleThePageRefusesLeavesThePageToTheGeneralReader) {
    ASSERT_TRUE(load("/search"));
    // The parser lets this selector through, since its characters are allowed and nothing is
    // unpaired. The triple colon is not valid CSS, so the refusal comes when the page is queried.
    const RuleParse parsed = parseResultRule(u"block=li:::nothing; title=h2 a"_qs);
    ASSERT_TRUE(parsed.rule);
    const std::optional<PageReading> reading = read(parsed.rule);
    ASSERT_TRUE(reading);
    EXPECT_TRUE(reading->ruleFailed);
    EXPECT_FALSE(reading->byRule);
    // The general reader has no rule to tell it which blocks are ads, so the ad is listed first,
    // unlike in the reading by the shipped rule.
    EXPECT_EQ(titles(*reading), (QStringList{u"Ad result"_qs, u"Bing only"_qs, u"Shared result"_qs}));
}

TEST_F(ResultReading, TheGeneralReaderFindsTheRepeatedBlocksOfAPageWithoutARule) {
    ASSERT_TRUE(load("/search"));
    const std::optional<PageReading> reading = read(std::nullopt);
    ASSERT_TRUE(reading);
    EXPECT_FALSE(reading->byRule);
    EXPECT_EQ(titles(*reading), (QStringList{u"Ad result"_qs, u"Bing only"_qs, u"Shared result"_qs}));
}

TEST_F(ResultReading, ResultsThePageDrawsAreReadWhateverItsScriptsDoToTheirOwnWorld) {
    // The load can finish before the page's 50 ms timer has drawn the list, hence the wait for the
    // title.
    ASSERT_TRUE(load("/drawn", u"drawn"_qs));
    const std::optional<PageReading> reading = read(shippedRule(3));
    ASSERT_TRUE(reading);
    EXPECT_TRUE(reading->byRule);
    // To the page's own scripts querySelectorAll now gives an empty list and querySelector gives
    // null. Three titles therefore show that the reader works with DOM functions the page has not
    // changed.
    EXPECT_EQ(titles(*reading), (QStringList{u"画出的结果 1"_qs, u"画出的结果 2"_qs, u"画出的结果 3"_qs}));
}

TEST_F(ResultReading, ACaptchaPageGivesNoResultAndTellsTheRuleFoundNothing) {
    ASSERT_TRUE(load("/captcha"));
    const std::optional<PageReading> reading = read(shippedRule(2));
    ASSERT_TRUE(reading);
    EXPECT_TRUE(reading->results.isEmpty());
    // A rule that matches nothing counts as failed, just like one whose selector is refused. The
    // reading itself still arrives, with an empty list.
    EXPECT_TRUE(reading->ruleFailed);
}

TEST_F(ResultReading, HostileTitlesArePlainTextCutToTheirLimitAndOtherSchemesGo) {
    ASSERT_TRUE(load("/hostile"));
    const ReadingLimits limits;
    const std::optional<PageReading> reading = read(shippedRule(1), limits);
    ASSERT_TRUE(reading);
    // Three of the five blocks remain: those with javascript: and file: links are dropped.
    ASSERT_EQ(reading->results.size(), 3);
    EXPECT_EQ(reading->results[0].title, u"<img src=file:///etc/passwd>"_qs);
    // The text of the link and its b element is joined, and the image adds nothing to it.
    EXPECT_EQ(reading->results[1].title, u"图粗"_qs);
    // The whole title has 100,002 characters, 很长 and then 100,000 times x, and is cut to exactly
    // the limit.
    EXPECT_EQ(reading->results[2].title.size(), limits.titleCharacters);
    EXPECT_TRUE(reading->results[2].title.startsWith(u"很长xxx"_qs));
}

TEST_F(ResultReading, LinksDrawnInSvgAreReadByTheGeneralReader) {
    // Inside svg an a element is an SVG element, whose href property is an object and not a string
    // as in HTML. Code written for HTML links does not work on it unchanged.
    ASSERT_TRUE(load("/svg"));
    const std::optional<PageReading> reading = read(std::nullopt);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->failure, QString());
    EXPECT_EQ(titles(*reading), (QStringList{u"第一张图"_qs, u"第二张图"_qs, u"第三张图"_qs}));
}

TEST_F(ResultReading, AMillionNodePageCostsNoMoreThanTheBudgets) {
    ASSERT_TRUE(load("/million", u"built"_qs));
    // Time enough for any machine, so that the count of results is what stops the reading.
    ReadingLimits limits;
    limits.scriptMilliseconds = 120000;
    // Both ways of reading have to stop at the count: the page offers 200,000 blocks,
    // limits.results of them are returned, and cutShort tells that the page was not read to its
    // end.
    for (const std::optional<ResultRule>& rule : {shippedRule(1), std::optional<ResultRule>()}) {
        const std::optional<PageReading> reading = read(rule, limits);
        ASSERT_TRUE(reading);
        EXPECT_EQ(reading->results.size(), limits.results);
        EXPECT_TRUE(reading->cutShort);
    }
    // And no time at all: the reading stops at its first step.
    limits.scriptMilliseconds = 0;
    const std::optional<PageReading> spent = read(shippedRule(1), limits);
    ASSERT_TRUE(spent);
    EXPECT_TRUE(spent->cutShort);
    // The limit on results is still the default one, so a smaller number means that time and not
    // the count ended the reading.
    EXPECT_LT(spent->results.size(), ReadingLimits{}.results);
}

TEST_F(ResultReading, TwoEnginesPagesMergeIntoOneListWithEachEnginesRank) {
    ASSERT_TRUE(load("/s"));
    // This reading is a copy, so it stays whole when the next load replaces the page it came from.
    const std::optional<PageReading> baidu = read(shippedRule(0));
    ASSERT_TRUE(load("/search"));
    const std::optional<PageReading> bing = read(shippedRule(1));
    ASSERT_TRUE(baidu && bing);
    const QList<MergedResult> merged =
        mergeResults({{u"百度"_qs, baidu->results}, {u"必应"_qs, bing->results}});
    ASSERT_EQ(merged.size(), 3);
    // The title is the one from 百度, which ranks the page first; 必应 calls it Shared result.
    EXPECT_EQ(merged[0].title, u"共同的结果"_qs);
    EXPECT_EQ(merged[0].ranks, (QList<int>{1, 2}));
    EXPECT_EQ(merged[1].ranks, (QList<int>{0, 1}));
    EXPECT_EQ(merged[2].ranks, (QList<int>{2, 0}));
    EXPECT_TRUE(merged[2].viaEngine);
}

} // namespace
