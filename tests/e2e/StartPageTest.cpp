/*
 * Starts the program with one engine configured and checks that the built-in start page fills the
 * home page, while no numbered page has a view yet.
 */
#include "E2eFixture.h"

#include <QWebEnginePage>

namespace {

// True when at least one character lies in the range U+4E00 to U+9FFF; an empty title gives false.
bool holdsChinese(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff; });
}

TEST_F(EndToEnd, StartPageLoadsInTheHomePageAndNoOtherPageGetsABrowser) {
    writeCatalogue({server.origin() + "/e1?q="}, {"&x=1"});
    start();
    QWebEngineView* home = view(PageSet::HomePage);
    EXPECT_TRUE(startPage.succeeded(home));
    EXPECT_EQ(home->url(), QUrl(QStringLiteral("qrc:/ss/index.htm")));
    EXPECT_TRUE(holdsChinese(home->title())) << home->title().toStdString();
    EXPECT_TRUE(boxesShown().isEmpty()) << boxesShown().join(u'\n').toStdString();
    EXPECT_EQ(window->pages().current(), PageSet::HomePage);
    // The numbered pages get their browser on first use; start-up must not pay for ten of them.
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        EXPECT_EQ(view(k), nullptr) << "T" << k;
    // The configured engine points at this server, so a search made at start-up would be recorded
    // here.
    EXPECT_TRUE(server.targets().isEmpty());
}

} // namespace
