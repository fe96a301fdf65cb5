/*
 * Opens a catalogue of twelve sites with one click and checks that the first ten fill the numbered
 * pages in order, while the home page stays current. The server's log then shows that each of the
 * ten was requested once and the other two not at all.
 */
#include "E2eFixture.h"

#include "pages/model/PageSlotTable.h"

#include <QToolButton>

namespace {

TEST_F(EndToEnd, OpenAllOnTwelveSitesLoadsTheFirstTenIntoTheNumberedPages) {
    QList<std::pair<QString, QByteArray>> sites;
    for (int n = 1; n <= 12; ++n)
        sites.append({QStringLiteral("站点%1").arg(n), server.origin() + "/s" + QByteArray::number(n)});
    writeCatalogue({server.origin() + "/e1?q="}, {"&x=1"}, sites);
    start();

    program->windows.navigatorWindow().findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();

    LoadWatch loads;
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        loads.watch(view(k));
    ASSERT_TRUE(loads.wait(LoadTimeoutMs)) << "not every opened page finished loading";
    for (int k = 1; k <= PageSet::NumberedPages; ++k) {
        EXPECT_TRUE(loads.succeeded(view(k))) << "T" << k;
        EXPECT_TRUE(window->pages().isShown(k)) << "T" << k;
        EXPECT_EQ(fromGb(window->pages().caption(k)), QStringLiteral("站点%1").arg(k));
        EXPECT_EQ(view(k)->url(), QUrl(QString::fromLatin1(server.origin() + "/s" + QByteArray::number(k))));
        // Slots count from 0 and pages from 1, so T1 holds slot 0 and T10 slot 9.
        EXPECT_TRUE(program->windows.pageSlots().inUse(k - 1)) << "T" << k;
    }
    // None of the opened pages is made current.
    EXPECT_EQ(window->pages().current(), PageSet::HomePage);
    // A marker load after it: by the time it arrives, any late or extra request would have arrived first.
    window->pages().browser(PageSet::HomePage)->navigate(server.url("/marker"));
    ASSERT_TRUE(runEventsUntil([this] { return server.targets().contains("/marker"); }, LoadTimeoutMs));

    QList<QByteArray> served = server.targets();
    // Ten pages load side by side, so their requests may arrive in any order. Both lists are
    // sorted as bytes, which puts "/s10" between "/s1" and "/s2".
    std::sort(served.begin(), served.end());
    QList<QByteArray> expected;
    for (int n = 1; n <= 10; ++n)
        expected.append("/s" + QByteArray::number(n));
    expected.append("/marker");
    std::sort(expected.begin(), expected.end());
    // Whole lists are compared, so a repeated request or one for "/s11" or "/s12" fails too.
    EXPECT_EQ(served, expected);
    EXPECT_TRUE(boxesShown().isEmpty()) << boxesShown().join(u'\n').toStdString();
}

} // namespace
