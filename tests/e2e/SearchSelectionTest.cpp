/*
 * Follows a text selected in a web page through the page's context menu into a search. The test
 * opens a page from the address bar, shows that the menu offers nothing without a selection, then
 * selects text by script and triggers the offer. It then checks the keyword field, the requests
 * that reached the loopback server, the page the text came from and the keyword history.
 */
#include "E2eFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

// The pre element keeps the line break, spaces and tab between the two words, so the selection
// really holds them. The inline icon means that the /favicon.ico request awaited later is not this
// page's.
const QByteArray SitePage = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Site</title>"
                            "<link rel=\"icon\" href=\"data:,\"></head><body>"
                            "<pre id=\"text\">\xE5\x8C\x97\xE4\xBA\xAC\n \t \xE5\xA4\xA9\xE6\xB0\x94</pre>"
                            "<p id=\"plain\">nothing selected here</p></body></html>";

// Old ranges are removed first, since the browser may ignore a range added to an existing
// selection. The returned string lets the test check what was selected.
const QString SelectTextScript = QStringLiteral(
    "(function(){const r=document.createRange();"
    "r.selectNodeContents(document.getElementById('text'));"
    "const s=window.getSelection();s.removeAllRanges();s.addRange(r);return s.toString();})()");

// The selection searched from the page's menu goes into the keyword field and to every engine, the page it
// came from among the result pages.
TEST_F(EndToEnd, SelectedTextIsSearchedFromThePageMenu) {
    server.serve("/site", {SitePage});
    writeTenLoopbackEngines();
    start();
    window->addressField()->setText(server.url("/site"));
    window->findChild<QToolButton*>(QStringLiteral("SpeedButton15"))->click();
    ASSERT_TRUE(runEventsUntil([&] { return pageShowing(QUrl(server.url("/site"))) == 1; }, LoadTimeoutMs));
    // The view's focus proxy is the widget that takes the mouse input, so a right click has to
    // wait for it.
    ASSERT_TRUE(runEventsUntil([&] { return view(1)->isVisible() && view(1)->focusProxy(); }, LoadTimeoutMs));

    // Nothing selected: no offer.
    QMenu* menu = rightClick(view(1), centreOf(view(1), QStringLiteral("plain")).value_or(QPoint(50, 80)));
    ASSERT_NE(menu, nullptr) << "the page's context menu never showed";
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("searchSelectionAction")), nullptr);
    menu->close();
    // The first menu must be gone, or it could be taken for the one the next right click opens.
    ASSERT_TRUE(runEventsUntil([] { return shownContextMenu() == nullptr; }, 3000));

    ASSERT_EQ(runPageScript(view(1), SelectTextScript).toString(), QStringLiteral("北京\n \t 天气"));
    menu = rightClick(view(1), centreOf(view(1), QStringLiteral("text")).value_or(QPoint(30, 20)));
    ASSERT_NE(menu, nullptr) << "the page's context menu never showed";
    auto* offer = menu->findChild<QAction*>(QStringLiteral("searchSelectionAction"));
    ASSERT_NE(offer, nullptr) << "the menu does not offer the selection";
    // findChild() would also find an action that is merely owned by the menu; this checks that it
    // is listed there.
    EXPECT_TRUE(menu->actions().contains(offer));
    // The run of line break, space, tab and space has become a single space.
    EXPECT_EQ(offer->text(), QStringLiteral("用Tobrin搜索“北京 天气”"));
    // The engines' connections are made ready as the menu offers the selection: an icon request, no keyword.
    ASSERT_TRUE(runEventsUntil([&] { return server.targets().contains("/favicon.ico"); }, LoadTimeoutMs));
    offer->trigger();
    menu->close();

    EXPECT_EQ(window->keywordField()->text(), QStringLiteral("北京 天气"));
    // The same UTF-8 bytes as in SitePage, percent-encoded, with %20 for the single space.
    const QByteArray keyword = "%E5%8C%97%E4%BA%AC%20%E5%A4%A9%E6%B0%94";
    ASSERT_TRUE(runEventsUntil(
        [&] {
            return server.targets().contains("/e1?q=" + keyword + "&x=1") &&
                   server.targets().contains("/e10?q=");
        },
        LoadTimeoutMs))
        << QString::fromLatin1(server.targets().join(' ')).toStdString();
    // The page it came from is now the first engine's result page.
    EXPECT_TRUE(
        runEventsUntil([&] { return view(1)->url().path() == QStringLiteral("/e1"); }, LoadTimeoutMs));
    EXPECT_EQ(window->keywordHistory().keywords().value(0), QStringLiteral("北京 天气"));
    EXPECT_TRUE(boxesShown().isEmpty()) << boxesShown().join(u'\n').toStdString();
}

} // namespace
