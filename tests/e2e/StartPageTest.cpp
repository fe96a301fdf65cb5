#include "E2eFixture.h"

#include <QToolButton>
#include <QWebEngineHistory>
#include <QWebEnginePage>

namespace {

// True when at least one character lies in the range U+4E00 to U+9FFF; an empty title gives false.
bool holdsChinese(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff; });
}

TEST_F(EndToEnd, StartPageLoadsInTheHomePageAndOnlyTheEnginesPagesGetABrowser) {
    writeCatalogue({server.origin() + "/e1?q="}, {"&x=1"});
    start();
    QWebEngineView* home = view(PageSet::HomePage);
    EXPECT_TRUE(startPage.succeeded(home));
    EXPECT_EQ(home->url(), QUrl(QStringLiteral("qrc:/ss/index.htm")));
    EXPECT_TRUE(holdsChinese(home->title())) << home->title().toStdString();
    EXPECT_TRUE(boxesShown().isEmpty()) << boxesShown().join(u'\n').toStdString();
    EXPECT_EQ(window->pages().current(), PageSet::HomePage);
    // Once the start page has loaded, the page of the category's one engine gets its browser ready for the
    // first search: a view with its renderer, showing nothing and asking no server for anything. The pages
    // no engine uses get no browser.
    ASSERT_TRUE(runEventsUntil([&] { return view(1) && view(1)->page()->renderProcessPid() > 0; },
                               LoadTimeoutMs))
        << "T1 got no renderer";
    EXPECT_TRUE(browser(1)->address().isEmpty());
    EXPECT_FALSE(view(1)->history()->canGoBack());
    for (int k = 2; k <= PageSet::NumberedPages; ++k)
        EXPECT_EQ(view(k), nullptr) << "T" << k;
    EXPECT_TRUE(server.targets().isEmpty());
    EXPECT_EQ(window->pages().current(), PageSet::HomePage);

    // Their first document is the first entry of their history: nothing to go back to.
    window->keywordField()->setText(QStringLiteral("x"));
    LoadWatch search;
    search.watch(view(1));
    window->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    ASSERT_TRUE(search.wait(LoadTimeoutMs));
    EXPECT_TRUE(search.succeeded(view(1)));
    EXPECT_EQ(view(1)->history()->count(), 1);
    EXPECT_FALSE(view(1)->history()->canGoBack());
}

} // namespace
