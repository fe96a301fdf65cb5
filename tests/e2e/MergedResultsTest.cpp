/*
 * Runs the whole program against five made-up result pages on a loopback server and checks what
 * the merged list makes of them. SetUp() serves the pages, builds the engine catalogue from their
 * addresses, writes one reading rule per engine and only then starts the program. A search loads
 * the pages; the tests poll the list's model through rowOf() and badges(), while the load marks
 * and the engine record tell which page gave no results. The last test reads the first engine's
 * page through the engine editor instead.
 */
#include "E2eFixture.h"

#include "pages/model/PageLoadMarks.h"
#include "results/MergedResultsModel.h"
#include "results/ResultRulesFile.h"
#include "search/EngineEditorDialog.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QTableView>
#include <QTest>

namespace {

// The empty inline icon keeps the browser from asking the server for /favicon.ico.
QByteArray page(const QByteArray& body) {
    return "<!DOCTYPE html><html><head><meta charset=utf-8><link rel=icon href=data:,></head><body>" + body +
           "</body></html>";
}

// Shaped like the shipped engines: the real address in the block or in the redirect's parameter, a
// redirect without it, ads, results the page's script draws a moment after it loads, a CAPTCHA, hostile
// titles and links.
const QByteArray BaiduShaped =
    page("<div id=content_left>"
         "<div class=\"result c-container\" mu=\"https://shared.example/page\"><h3 class=t>"
         "<a href=\"/link?url=aaa\">共同的结果</a></h3><div class=c-abstract>两家都有</div></div>"
         "<div class=\"result c-container\"><h3 class=t><a href=\"/link?url=bbb\">只有跳转的结果</a></h3>"
         "<div class=c-abstract>没有真实地址</div></div>"
         "<div class=\"result c-container\" mu=\"https://ad.example/\"><h3 class=t><a href=\"/link?url=ad\">"
         "买东西</a></h3><span>推广</span></div></div>");
const QByteArray BingShaped = page(
    "<ol id=b_results><li class=b_ad><h2><a href=\"https://ads.example/\">Ad result</a></h2></li>"
    "<li class=b_algo><h2><a href=\"/ck/a?p=1&u=a1aHR0cHM6Ly9iaW5nLW9ubHkuZXhhbXBsZS9h\">Bing only</a></h2>"
    "<cite>bing-only.example/a</cite><p>only here</p></li>"
    "<li class=b_algo><h2><a href=\"https://www.shared.example/page/?utm_source=bing\">Shared result</a></h2>"
    "<p>on both</p></li></ol>");
// The list is empty until the timer fires 300 ms after the script runs, so a reading made before
// that finds no results.
const QByteArray ScriptDrawn = page(
    "<ul id=list></ul><script>setTimeout(function () {"
    "  var list = document.getElementById('list');"
    "  for (var i = 1; i <= 2; ++i) {"
    "    var li = document.createElement('li'); li.className = 'res-list';"
    "    li.innerHTML = '<h3 class=res-title><a href=\"https://drawn' + i + '.example/\">画出的结果 ' + i +"
    "      '</a></h3><p class=res-desc>第 ' + i + ' 个</p>';"
    "    list.appendChild(li);"
    "  }}, 300);</script>");
const QByteArray Captcha = page("<div class=content><h1>请输入验证码</h1><form action=\"/antispider\">"
                                "<input name=c><button>提交</button></form></div>");
// The first title is escaped markup, which must come out as literal text. The other two links have
// schemes that must keep them out of the list.
const QByteArray Hostile = page(
    "<ol id=b_results>"
    "<li class=b_algo><h2><a href=\"https://a.example/\">&lt;img src=file:///etc/passwd&gt;</a></h2></li>"
    "<li class=b_algo><h2><a href=\"javascript:alert(1)\">脚本链接</a></h2></li>"
    "<li class=b_algo><h2><a href=\"file:///etc/passwd\">本地文件</a></h2></li></ol>");

// Five engines of the first category on the loopback server, read by the shipped rules of 百度, 必应 and
// 360搜索, the CAPTCHA by the general reader.
class MergedResults : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        // The order here numbers the engines and their result pages: /s is 1, /captcha is 4,
        // /hostile is 5. The tests rely on these numbers.
        const std::pair<const char*, QByteArray> pages[] = {{"/s", BaiduShaped},
                                                            {"/search", BingShaped},
                                                            {"/drawn", ScriptDrawn},
                                                            {"/captcha", Captcha},
                                                            {"/hostile", Hostile}};
        QList<QByteArray> heads;
        for (const auto& [path, body] : pages) {
            server.serve(path, LoopbackServer::Response{body});
            heads.append(server.origin() + path + "?q=");
        }
        // Answers at the redirect's own address instead of sending the browser on, so the page
        // opened by the click can be recognised by its /link address.
        server.serve("/link", LoopbackServer::Response{page("<p>跳转到的网页</p>")});
        writeCatalogue(heads, {});
        QFile shipped(QStringLiteral(TOBRIN_SHIPPED_DATA "/ty/r.txt"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        const QList<QByteArray> rules = shipped.readAll().split('\n');
        // The fourth line, rules.at(3), is used below, so a shorter file must stop the set-up
        // here.
        ASSERT_GE(rules.size(), 4);
        TempWorkDir::write(resultRulesFile(0), rules.at(0) + "\n" + rules.at(1) + "\n" + rules.at(3) +
                                                   "\n\r\n" + rules.at(1) + "\n");
        start();
    }

    QListView* list() const { return window->findChild<QListView*>(QStringLiteral("mergedList")); }
    QAbstractItemModel* model() const { return list()->model(); }
    // Gives the first row whose shown text equals the title exactly, or -1. The tests also use it
    // to ask whether a result is in the list at all.
    int rowOf(const QString& title) const {
        for (int row = 0; row < model()->rowCount(); ++row)
            if (model()->index(row, 0).data().toString() == title)
                return row;
        return -1;
    }
    // Each badge is an engine's name and the result's place on its page, ads not counted: "Bing
    // only" follows an ad but is still "引擎2 1".
    QString badges(const QString& title) const {
        return model()->index(rowOf(title), 0).data(MergedResultsModel::BadgesRole).toStringList().join(u',');
    }
};

TEST_F(MergedResults, TheSearchsPagesAreReadIntoOneListAndTheUnreadablePageIsCounted) {
    window->keywordField()->setText(QStringLiteral("天气"));
    window->search();
    const PageLoadMarks& marks = window->loadMarks();
    // Waits for both slow outcomes: the second drawn result, which the script adds last, and page
    // 4 being marked as unread.
    ASSERT_TRUE(runEventsUntil(
        [&] { return rowOf(QStringLiteral("画出的结果 2")) >= 0 && marks.isUnread(4); }, LoadTimeoutMs))
        << model()->rowCount();
    EXPECT_EQ(badges(QStringLiteral("共同的结果")), QStringLiteral("引擎1 1,引擎2 2"));
    EXPECT_EQ(badges(QStringLiteral("Bing only")), QStringLiteral("引擎2 1"));
    EXPECT_EQ(badges(QStringLiteral("画出的结果 1")), QStringLiteral("引擎3 1"));
    EXPECT_EQ(badges(QStringLiteral("<img src=file:///etc/passwd>")), QStringLiteral("引擎5 1"));
    // Ads, and links that are not http, https or ftp, are no results.
    for (const char* left : {"买东西", "Ad result", "脚本链接", "本地文件"})
        EXPECT_LT(rowOf(QString::fromUtf8(left)), 0) << left;
    // The row keeps the plain address from the first engine's mu attribute, not its /link redirect
    // or the second engine's longer form.
    EXPECT_EQ(model()->index(rowOf(QStringLiteral("共同的结果")), 0).data(MergedResultsModel::AddressRole),
              QStringLiteral("https://shared.example/page"));

    EXPECT_EQ(marks.description(4), QStringLiteral("已载入，未读到结果"));
    EXPECT_FALSE(marks.isUnread(1));
    EXPECT_TRUE(marks.summary().contains(QStringLiteral("未读到结果 1 个"))) << marks.summary().toStdString();
    const QString folder = searchCategories().front().folder;
    // The record is looked up by the category's folder and the engine's name in GB encoding, hence
    // toGb().
    const QList<EngineLoad> captcha = window->engineRecord().loads({folder, toGb(QStringLiteral("引擎4"))});
    ASSERT_FALSE(captcha.isEmpty());
    EXPECT_TRUE(captcha.back().noResults);
    EXPECT_FALSE(window->engineRecord().loads({folder, toGb(QStringLiteral("引擎1"))}).back().noResults);

    // A click on a result the engine's redirect holds opens it through the engine, in a free page.
    window->action(QStringLiteral("mergedResults"))->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list()));
    const QRect row = list()->visualRect(model()->index(rowOf(QStringLiteral("只有跳转的结果")), 0));
    // visualRect() is in viewport coordinates, so the click must go to the viewport and not to the
    // list widget.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, QPoint(row.center().x(), row.top() + 8));
    const QUrl redirect(server.url("/link?url=bbb"));
    // Pages 1 to 5 hold the engines' results, so only a number above 5 shows that the link took a
    // free page and replaced none of them.
    ASSERT_TRUE(runEventsUntil([&] { return pageShowing(redirect) > 5; }, LoadTimeoutMs));
    EXPECT_EQ(window->pages().current(), pageShowing(redirect));
    EXPECT_TRUE(boxesShown().isEmpty()) << boxesShown().join(u'\n').toStdString();
}

TEST_F(MergedResults, TryItTellsHowManyResultsTheEnginesRuleReadOnItsPage) {
    window->openEngineEditor();
    auto* editor = window->findChild<EngineEditorDialog*>();
    ASSERT_NE(editor, nullptr);
    editor->findChild<QTableView*>()->selectRow(0);
    editor->findChild<QLineEdit*>(QStringLiteral("tryKeywordField"))->setText(QStringLiteral("天气"));
    editor->tryEngine();
    auto* told = editor->findChild<QLabel*>(QStringLiteral("tryResult"));
    ASSERT_NE(told, nullptr);
    // The answer comes through the event loop after tryEngine() has returned; the label's text
    // stays empty until then.
    EXPECT_TRUE(runEventsUntil([&] { return !told->text().isEmpty(); }, LoadTimeoutMs));
    // BaiduShaped has three blocks and one is an ad, which leaves 2 results.
    EXPECT_EQ(told->text(), QStringLiteral("试一试：读到 2 条结果（按读取规则）"));
    editor->close();
}

} // namespace
