#include "E2eFixture.h"

#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>

namespace {

TEST_F(EndToEnd, SearchSendsEachEngineTheKeywordInItsOwnEncoding) {
    QList<QByteArray> heads;
    for (int n = 1; n <= 4; ++n)
        heads.append(server.origin() + "/e" + QByteArray::number(n) + "?q=");
    writeCatalogue(heads, {});
    // GBK, then UTF-8 by its empty line, a name the search does not know, and Big5, which has no 们.
    TempWorkDir::write(QStringLiteral("ty/d.txt"), "GBK\r\n\r\nXYZ\r\nBig5\r\n");
    start();

    window->keywordField()->setText(QStringLiteral("你们好"));
    window->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    EXPECT_EQ(boxesShown(), QStringList{QStringLiteral("error ty/d.txt 第 3 行：未知的编码“XYZ”。\n"
                                                       "请在“设置 → 搜索引擎设置…”中为这个搜索引擎改选"
                                                       "一种编码（UTF-8、GBK、GB2312、GB18030 或 Big5）。")});
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("关键词中有“引擎4”的编码 Big5 无法表示的字符，已用“?”代替"));

    LoadWatch results;
    for (int k : {1, 2, 4})
        results.watch(view(k));
    ASSERT_TRUE(results.wait(LoadTimeoutMs)) << "not every result page finished loading";
    // A marker load after it: by the time it arrives, any late or extra request would have arrived first.
    window->pages().browser(PageSet::HomePage)->navigate(server.url("/marker"));
    ASSERT_TRUE(runEventsUntil([this] { return server.targets().contains("/marker"); }, LoadTimeoutMs));

    const QList<QByteArray> targets = server.targets();
    EXPECT_EQ(targets.last(), "/marker");
    EXPECT_EQ(keywordSentTo(targets, "/e1"), QByteArray("\xC4\xE3\xC3\xC7\xBA\xC3"));
    EXPECT_EQ(keywordSentTo(targets, "/e2"), QByteArray("\xE4\xBD\xA0\xE4\xBB\xAC\xE5\xA5\xBD"));
    EXPECT_EQ(keywordSentTo(targets, "/e4"), QByteArray("\xA7\x41?\xA6\x6E"));
    EXPECT_EQ(keywordSentTo(targets, "/e3"), std::nullopt);
    EXPECT_TRUE(window->pages().isShown(3));
    EXPECT_EQ(targets.size(), 4) << QString::fromLatin1(targets.join(' ')).toStdString();
    // Its page says why instead of showing whatever it showed before.
    EXPECT_TRUE(runEventsUntil([this] { return view(3) && view(3)->title() == QStringLiteral("无法搜索"); },
                               LoadTimeoutMs));
}

TEST_F(EndToEnd, EnginesOwnPercentSignsGoOutAsWrittenBesideTheEscapedKeyword) {
    // A literal "%s" in the head (shown "%%s" in the editor), "100%" in the tail, a head that ends in "%".
    writeCatalogue(
        {server.origin() + "/e1?fmt=%s&q=", server.origin() + "/e2?q=", server.origin() + "/e3?q=%"},
        {"", "&pct=100%", ""});
    start();

    window->keywordField()->setText(QStringLiteral("中"));
    window->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    for (const QByteArray target :
         {"/e1?fmt=%25s&q=%E4%B8%AD", "/e2?q=%E4%B8%AD&pct=100%25", "/e3?q=%25%E4%B8%AD"})
        EXPECT_TRUE(runEventsUntil([&] { return server.targets().contains(target); }, LoadTimeoutMs))
            << target.constData()
            << " never came: " << QString::fromLatin1(server.targets().join(' ')).toStdString();
}

} // namespace
