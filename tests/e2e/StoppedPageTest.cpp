/*
 * Kills the renderer process of a loaded page and checks that the page number stays in use while a
 * notice stands in for the site. The status line, the load mark, the tab's tooltip and the
 * notice's own text must then agree on the failure. A reload must ask the server for the stopped
 * address once more and bring the status line and the load mark back to a finished load.
 */
#include "E2eFixture.h"

#include "pages/model/PageLoadMarks.h"
#include "pages/tabs/PageTabs.h"

#include <QAction>

#include <csignal>

namespace {

TEST_F(EndToEnd, APageWhoseRendererDiesSaysSoAndLoadsAgain) {
    writeCatalogue({server.origin() + "/e1?q="}, {});
    start();
    const int page = openInNewPage("/site");
    ASSERT_GT(page, 0) << "the page never loaded";
    ASSERT_EQ(window->pages().current(), page);
    const QUrl address(server.url("/site"));
    const qint64 renderer = view(page)->page()->renderProcessPid();
    // kill() given 0 would signal the test's own process group, so a missing renderer must end the
    // test here.
    ASSERT_GT(renderer, 0);

    ASSERT_EQ(::kill(pid_t(renderer), SIGKILL), 0);
    // The notice is a document that loads too, so its title and the end of its loading are both
    // awaited before scripts read it.
    ASSERT_TRUE(runEventsUntil(
        [&] {
            return view(page)->title() == WebEngineBrowser::StoppedNotice && !window->pages().isLoading(page);
        },
        LoadTimeoutMs))
        << "the page never said it stopped; its title: " << view(page)->title().toStdString();
    EXPECT_EQ(window->statusText(), QStringLiteral("网页已停止运行"));
    EXPECT_EQ(window->loadMarks().state(page), PageLoadState::Failed);
    EXPECT_TRUE(window->pageTabs()->tabToolTip(page).endsWith(QStringLiteral("失败：网页已停止运行")))
        << window->pageTabs()->tabToolTip(page).toStdString();
    const QString text = runPageScript(view(page), QStringLiteral("document.body.innerText")).toString();
    EXPECT_TRUE(text.contains(QStringLiteral("显示网页的进程被终止了"))) << text.toStdString();
    EXPECT_TRUE(text.contains(address.toDisplayString())) << text.toStdString();
    EXPECT_EQ(runPageScript(view(page), QStringLiteral("document.getElementById('reload').href")).toString(),
              address.toString());

    // 刷新 loads the page that stopped, not the notice in its place.
    const qsizetype requestsBefore = server.targets().count("/site");
    window->action(QStringLiteral("reloadPage"))->trigger();
    ASSERT_TRUE(runEventsUntil([&] { return pageShowing(address) == page; }, LoadTimeoutMs))
        << "the page was not loaded again";
    EXPECT_EQ(server.targets().count("/site"), requestsBefore + 1);
    EXPECT_EQ(window->statusText(), QStringLiteral("完成"));
    EXPECT_EQ(window->loadMarks().state(page), PageLoadState::Loaded);
}

} // namespace
