#include "E2eFixture.h"

#include "pages/tabs/CompareArea.h"
#include "pages/tabs/PageTabs.h"

#include <QAction>
#include <QWebEngineHistory>

namespace {

// A page taller than any window, with a text field at its top.
const QByteArray TallPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><link rel=\"icon\" href=\"data:,\">"
    "<title>tall</title></head><body style=\"margin:0\"><input id=\"field\">"
    "<div style=\"height:6000px;background:linear-gradient(#fff,#9cf)\"></div>"
    "</body></html>";

bool isInside(const QWidget* widget, const QWidget* ancestor) {
    return ancestor && ancestor->isAncestorOf(widget);
}

// Entering and leaving the compare view moves the web views between the page stack and the panes; a move
// that made a page load again, lose its scroll position, zoom, history or typed text would show here.
TEST_F(EndToEnd, CompareViewMovesThePagesWithoutLoadingThemAgain) {
    server.serve("/e1", LoopbackServer::Response{TallPage});
    writeTenLoopbackEngines();
    start();
    window->action(QStringLiteral("D1"))->trigger();
    LoadWatch results;
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        results.watch(view(k));
    ASSERT_TRUE(results.wait(LoadTimeoutMs)) << "not every result page finished loading";

    PageTabs* tabs = window->pageTabs();
    tabs->selectByUser(1);
    ASSERT_TRUE(
        runEventsUntil([this] { return view(1)->isVisible() && view(1)->focusProxy(); }, LoadTimeoutMs));
    // Text typed as the user types it, into the field the user clicked. The renderer takes input once it has
    // drawn the page, so the click is repeated until the field has the focus.
    const auto fieldFocused = [this] {
        return runPageScript(view(1), QStringLiteral("document.activeElement.id")).toString() ==
               QLatin1String("field");
    };
    const std::optional<QPoint> field = centreOf(view(1), QStringLiteral("field"));
    ASSERT_TRUE(field.has_value());
    for (int attempt = 0; attempt < 5 && !fieldFocused(); ++attempt) {
        QTest::mouseClick(view(1)->focusProxy(), Qt::LeftButton, {}, *field);
        runEventsUntil(fieldFocused, 2000);
    }
    ASSERT_TRUE(fieldFocused());
    QTest::keyClicks(view(1)->focusProxy(), QStringLiteral("typed"));
    const auto fieldText = [this] {
        return runPageScript(view(1), QStringLiteral("document.getElementById('field').value")).toString();
    };
    ASSERT_TRUE(runEventsUntil([&] { return fieldText() == QLatin1String("typed"); }, 10000))
        << fieldText().toStdString();
    const auto scrollY = [this] { return runPageScript(view(1), QStringLiteral("window.scrollY")).toInt(); };
    runPageScript(view(1), QStringLiteral("window.scrollTo(0, 1500)"));
    ASSERT_TRUE(runEventsUntil([&] { return scrollY() == 1500; }, 10000));
    browser(2)->setZoomFactor(1.5);
    QList<int> history;
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        history.append(view(k)->history()->count());
    const qsizetype requestsBefore = server.targets().size();

    QAction* compare = window->action(QStringLiteral("compareView"));
    compare->trigger();
    ASSERT_TRUE(tabs->isComparing());
    CompareArea* area = tabs->compareArea();
    EXPECT_EQ(area->pages(), QList<int>({1, 2}));
    ASSERT_TRUE(
        runEventsUntil([this] { return view(2)->isVisible() && view(2)->focusProxy(); }, LoadTimeoutMs));
    EXPECT_TRUE(isInside(view(1), area->pane(1)));
    EXPECT_TRUE(isInside(view(2), area->pane(2)));

    // A click inside the web page of the second pane makes its page current.
    QTest::mouseClick(view(2)->focusProxy(), Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_TRUE(runEventsUntil([this] { return window->pages().current() == 2; }, 5000));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelmar--Tobrin V3.0 引擎2"));
    EXPECT_EQ(tabs->currentIndex(), 2);

    window->findChild<QAction*>(QStringLiteral("comparePanes4"))->trigger();
    EXPECT_EQ(area->pages(), QList<int>({2, 3, 4, 5}));
    EXPECT_FALSE(isInside(view(1), area));
    // Each moved page is drawn in its pane before the view is left again.
    const auto shownInPanes = [&] {
        for (int page : area->pages())
            if (!isInside(view(page), area->pane(page)) || !view(page)->isVisible() ||
                !view(page)->focusProxy())
                return false;
        return true;
    };
    EXPECT_TRUE(runEventsUntil(shownInPanes, LoadTimeoutMs));
    compare->trigger();
    EXPECT_FALSE(tabs->isComparing());
    EXPECT_FALSE(isInside(view(2), area));
    EXPECT_TRUE(
        runEventsUntil([this] { return view(2)->isVisible() && view(2)->focusProxy(); }, LoadTimeoutMs));

    // A marker load after it: any request the moves caused would have arrived first.
    window->pages().browser(PageSet::HomePage)->navigate(server.url("/marker"));
    ASSERT_TRUE(runEventsUntil([this] { return server.targets().contains("/marker"); }, LoadTimeoutMs));
    EXPECT_EQ(server.targets().mid(requestsBefore), QList<QByteArray>{"/marker"});

    EXPECT_EQ(window->pages().current(), 2);
    EXPECT_EQ(fieldText(), QStringLiteral("typed"));
    EXPECT_EQ(scrollY(), 1500);
    EXPECT_DOUBLE_EQ(view(2)->zoomFactor(), 1.5);
    for (int k = 1; k <= PageSet::NumberedPages; ++k) {
        EXPECT_EQ(view(k)->history()->count(), history.at(k - 1)) << "T" << k;
        EXPECT_TRUE(window->pages().isShown(k)) << "T" << k;
        EXPECT_EQ(fromGb(window->pages().caption(k)), QStringLiteral("引擎%1").arg(k));
    }
    EXPECT_TRUE(boxesShown().isEmpty()) << boxesShown().join(u'\n').toStdString();
}

} // namespace
