#include "E2eFixture.h"

#include "pages/model/PageSlotTable.h"
#include "pages/tabs/PageTabs.h"
#include "search/CategoryTabs.h"

#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace {

const QByteArray LinkPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><link rel=\"icon\" href=\"data:,\">"
    "<title>links</title></head><body style=\"margin:0\">"
    "<a id=\"go\" href=\"/opened\" target=\"_blank\" style=\"position:absolute;left:60px;"
    "top:50px;width:240px;height:60px;display:block;background:#dde\">结果</a>"
    "</body></html>";

TEST_F(EndToEnd, LinkWithBlankTargetClickedByTheUserOpensInTheNextFreePage) {
    writeCatalogue({server.origin() + "/e1?q="}, {"&x=1"});
    server.serve("/links", {LinkPage});
    start();

    // The address bar's new page takes T1, so the next free page is T2.
    const QString linksAddress = QString::fromLatin1(server.origin() + "/links");
    window->addressField()->setText(linksAddress);
    window->findChild<QToolButton*>(QStringLiteral("SpeedButton15"))->click();
    ASSERT_EQ(window->pages().current(), 1);
    LoadWatch first;
    first.watch(view(1));
    ASSERT_TRUE(first.wait(LoadTimeoutMs));
    ASSERT_TRUE(first.succeeded(view(1)));
    ASSERT_TRUE(runEventsUntil([this] { return view(1)->focusProxy() != nullptr; }, LoadTimeoutMs));

    ASSERT_TRUE(clickForNewWindow(view(1), QStringLiteral("go")));
    ASSERT_NE(view(2), nullptr) << "the click opened no page";
    LoadWatch opened;
    opened.watch(view(2));
    ASSERT_TRUE(opened.wait(LoadTimeoutMs));
    EXPECT_TRUE(opened.succeeded(view(2)));

    const QString openedAddress = QString::fromLatin1(server.origin() + "/opened");
    EXPECT_EQ(view(2)->url(), QUrl(openedAddress));
    EXPECT_TRUE(window->pages().isShown(2));
    EXPECT_EQ(fromGb(window->pages().caption(2)), openedAddress);
    EXPECT_EQ(window->pages().current(), 2);
    EXPECT_EQ(window->pageTabs()->currentIndex(), 2);
    EXPECT_TRUE(window->pageTabs()->isTabVisible(2));
    EXPECT_EQ(window->pageTabs()->tabText(2), openedAddress);
    EXPECT_EQ(window->windowTitle(), PageSet::CaptionPrefix + openedAddress);
    // The page that asked keeps its own document.
    EXPECT_EQ(view(1)->url(), QUrl(linksAddress));
    // A marker load after it: by the time it arrives, any late or extra request would have arrived first.
    window->pages().browser(PageSet::HomePage)->navigate(server.url("/marker"));
    ASSERT_TRUE(runEventsUntil([this] { return server.targets().contains("/marker"); }, LoadTimeoutMs));
    EXPECT_EQ(server.targets(), QList<QByteArray>({"/links", "/opened", "/marker"}));
    EXPECT_TRUE(boxesShown().isEmpty()) << boxesShown().join(u'\n').toStdString();
}

struct ResultLinkCase {
    const char* name;
    int untickedEngine; // 1..10, or 0 for none
    int asking;         // the result page whose link is clicked
    int opensIn;        // the page that loads the link
};

void PrintTo(const ResultLinkCase& c, std::ostream* os) {
    *os << c.name;
}

class SearchResultLink : public EndToEnd, public ::testing::WithParamInterface<ResultLinkCase> {};

// After a search the result pages are shown but free. A result link that asks for a new window must not
// replace another engine's results: it takes a page no engine shows, else it stays in its own page.
TEST_P(SearchResultLink, BlankTargetLinkLeavesEveryOtherEnginePageAlone) {
    const ResultLinkCase& c = GetParam();
    writeTenLoopbackEngines();
    start();

    if (c.untickedEngine)
        window->categoryTabs()->engineList(0)->item(c.untickedEngine - 1)->setCheckState(Qt::Unchecked);
    window->keywordField()->setText(QStringLiteral("天气"));
    window->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    QList<int> enginePages;
    LoadWatch results;
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        if (k != c.untickedEngine) {
            enginePages.append(k);
            results.watch(view(k));
        }
    ASSERT_TRUE(results.wait(LoadTimeoutMs)) << "not every result page finished loading";
    std::map<int, QString> engineUrls;
    for (int k : enginePages) {
        ASSERT_TRUE(results.succeeded(view(k))) << "T" << k;
        engineUrls[k] = view(k)->url().toString();
    }
    if (c.untickedEngine) {
        ASSERT_FALSE(window->pages().isShown(c.untickedEngine));
    }
    const QList<QByteArray> searched = server.targets();
    ASSERT_EQ(searched.size(), enginePages.size());

    window->pages().makeCurrent(c.asking);
    ASSERT_TRUE(clickForNewWindow(view(c.asking), QStringLiteral("r1")));
    const QByteArray linkPath = LoopbackServer::resultLinkPath(1, "/e" + QByteArray::number(c.asking));
    const QUrl link(server.url(linkPath));
    ASSERT_TRUE(runEventsUntil([&] { return server.targets().contains(linkPath) && pageShowing(link) >= 0; },
                               LoadTimeoutMs))
        << "the link did not load";
    EXPECT_EQ(pageShowing(link), c.opensIn);
    // A marker load after it: by the time it arrives, any other page the link had reached would have asked.
    window->pages().browser(PageSet::HomePage)->navigate(server.url("/marker"));
    ASSERT_TRUE(runEventsUntil([this] { return server.targets().contains("/marker"); }, LoadTimeoutMs));
    EXPECT_EQ(server.targets(), searched + QList<QByteArray>({linkPath, "/marker"}));

    const PageSet& pages = window->pages();
    for (int k : enginePages) {
        if (k == c.opensIn)
            continue;
        EXPECT_EQ(view(k)->url().toString(), engineUrls[k]) << "T" << k;
        EXPECT_EQ(fromGb(pages.caption(k)), QStringLiteral("引擎%1").arg(k));
        EXPECT_TRUE(pages.isShown(k)) << "T" << k;
    }
    const bool takesPage = c.opensIn != c.asking;
    EXPECT_TRUE(pages.isShown(c.opensIn));
    EXPECT_EQ(pages.current(), c.opensIn);
    EXPECT_EQ(fromGb(pages.caption(c.opensIn)),
              takesPage ? link.toString() : QStringLiteral("引擎%1").arg(c.opensIn));
    for (int slot = 0; slot < PageSlotTable::SlotCount; ++slot)
        EXPECT_EQ(program->windows.pageSlots().inUse(slot), takesPage && slot == c.opensIn - 1)
            << "slot " << slot;
    EXPECT_TRUE(boxesShown().isEmpty()) << boxesShown().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Search, SearchResultLink,
                         ::testing::Values(ResultLinkCase{"OneEngineUnticked", 4, 2, 4},
                                           ResultLinkCase{"AllTenShown", 0, 3, 3}),
                         [](const auto& row) { return std::string(row.param.name); });

// A page of two links that ask for a new window: the first with the given attributes, the second to "/after".
QByteArray twoLinkPage(const QByteArray& firstLinkAttributes) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><link rel=\"icon\" href=\"data:,\">"
           "<title>links</title></head><body style=\"margin:0\">"
           "<a id=\"first\" target=\"_blank\" " +
           firstLinkAttributes +
           " style=\"display:block;height:60px\">first</a>"
           "<a id=\"after\" target=\"_blank\" href=\"/after\" style=\"display:block;height:60px\">after</a>"
           "</body></html>";
}

struct RefusedPopupCase {
    const char* name;
    QByteArray attributes; // of the refused link; "<origin>" stands for the loopback server's origin
};

void PrintTo(const RefusedPopupCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedPopup : public EndToEnd, public ::testing::WithParamInterface<RefusedPopupCase> {};

// A page may not open a data: document as a new top-level page, as it may not navigate itself to one: such a
// link opens nothing, takes no page, and the document's script never runs.
TEST_P(RefusedPopup, LinkOpensNoPageAndRunsNothing) {
    QByteArray attributes = GetParam().attributes;
    attributes.replace("<origin>", server.origin());
    writeCatalogue({server.origin() + "/e1?q="}, {"&x=1"});
    server.serve("/popups", {twoLinkPage(attributes)});
    start();

    window->addressField()->setText(server.url("/popups"));
    window->findChild<QToolButton*>(QStringLiteral("SpeedButton15"))->click();
    LoadWatch first;
    first.watch(view(1));
    ASSERT_TRUE(first.wait(LoadTimeoutMs));
    ASSERT_TRUE(first.succeeded(view(1)));

    ASSERT_TRUE(clickForNewWindow(view(1), QStringLiteral("first"))) << "the page never asked";
    ASSERT_FALSE(window->pages().isShown(2)) << "the refused link took a page";
    ASSERT_EQ(window->pages().current(), 1);
    // The next link that asks gets the first page neither shown nor in use: T2, unless the first took it.
    ASSERT_TRUE(clickForNewWindow(view(1), QStringLiteral("after")));
    const QUrl after(server.url("/after"));
    ASSERT_TRUE(runEventsUntil([&] { return server.targets().contains("/after") && pageShowing(after) >= 0; },
                               LoadTimeoutMs))
        << "the second link did not load";
    EXPECT_EQ(pageShowing(after), 2);

    // "/ran" would have been asked for by the refused document's script.
    EXPECT_EQ(server.targets(), QList<QByteArray>({"/popups", "/after"}));
    for (int k = 3; k <= PageSet::NumberedPages; ++k) {
        EXPECT_FALSE(window->pages().isShown(k)) << "T" << k;
        EXPECT_TRUE(browser(k)->address().isEmpty()) << "T" << k;
    }
    EXPECT_EQ(view(1)->url(), QUrl(server.url("/popups")));
    EXPECT_TRUE(boxesShown().isEmpty()) << boxesShown().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, RefusedPopup,
    ::testing::Values(
        RefusedPopupCase{
            "DataLink",
            "href=\"data:text/html,%3Cscript%3Enew%20Image().src%3D%27<origin>/ran%27%3C/script%3E\""},
        RefusedPopupCase{
            "DataWindowOpen",
            "href=\"#\" onclick=\"window.open('data:text/html,%3Cscript%3Enew Image().src=%22<origin>"
            "/ran%22%3C/script%3E');return false\""}),
    [](const auto& row) { return std::string(row.param.name); });

// A local page, such as the help file, may open another local page in a new window, as it may go to one.
TEST_F(EndToEnd, LocalPageOpensALocalLinkInANewPage) {
    writeCatalogue({server.origin() + "/e1?q="}, {"&x=1"});
    TempWorkDir::write(QStringLiteral("help/a.htm"), twoLinkPage("href=\"b.htm\""));
    TempWorkDir::write(QStringLiteral("help/b.htm"), "<!DOCTYPE html><title>b</title><p>b</p>");
    start();

    const QUrl local = QUrl::fromLocalFile(dir.path() + QStringLiteral("/help/a.htm"));
    window->addressField()->setText(local.toString());
    window->findChild<QToolButton*>(QStringLiteral("SpeedButton15"))->click();
    ASSERT_TRUE(runEventsUntil([&] { return pageShowing(local) == 1; }, LoadTimeoutMs));

    ASSERT_TRUE(clickForNewWindow(view(1), QStringLiteral("first")));
    const QUrl opened = QUrl::fromLocalFile(dir.path() + QStringLiteral("/help/b.htm"));
    EXPECT_TRUE(runEventsUntil([&] { return pageShowing(opened) == 2; }, LoadTimeoutMs))
        << "the local link did not open in T2";
    EXPECT_TRUE(boxesShown().isEmpty()) << boxesShown().join(u'\n').toStdString();
}

} // namespace
