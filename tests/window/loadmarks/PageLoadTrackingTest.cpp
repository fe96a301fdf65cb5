/*
 * Exercises PageLoadTracking without a real window: a fake host supplies the menu and recording
 * browsers, and ProgramState supplies the page set. SetUp fills the menu, creates the tracking and
 * finds the retry action it adds; the tests then feed it load starts and ends through load(). One
 * test watches the retry action and the browsers' calls, the other collects what the search
 * handler reports.
 */
#include "window/loadmarks/PageLoadTracking.h"
#include "state/ProgramState.h"
#include "support/QtPrinting.h"
#include "support/ScriptedDialogs.h"
#include "window/FakeWindowHost.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// The load tracking on a stand-in for the window: the 处理 menu's retry and what a search's loads charge.
class PageLoadTrackingOnAHost : public ::testing::Test {
protected:
    ScriptedDialogs dialogs;
    ProgramState state{dialogs};
    FakeWindowHost host{state.pages(), dialogs};
    PageLoadTracking* tracking = nullptr;
    QAction* retry = nullptr;

    void SetUp() override {
        host.command(WindowCommand::ReloadPage)->setObjectName(QStringLiteral("reloadPage"));
        host.command(WindowCommand::CloseCurrentPage)->setObjectName(QStringLiteral("C1"));
        // The neighbours go into the menu before the tracking exists, so the test can see that the
        // retry item lands between them.
        for (WindowCommand which : {WindowCommand::ReloadPage, WindowCommand::CloseCurrentPage})
            host.placeInMenu(WindowMenu::Page, host.command(which));
        tracking = new PageLoadTracking(host, state.pages());
        retry = host.frame().findChild<QAction*>(QStringLiteral("retryFailedPages"));
        // A fatal failure in SetUp keeps the test body from running, so the tests may use retry
        // without a null check.
        ASSERT_TRUE(retry);
        for (int page = 1; page <= 3; ++page)
            state.pages().show(page);
    }
    void load(int page, const LoadOutcome& outcome) {
        host.browsers.at(size_t(page)).sendLoadStarted();
        host.browsers.at(size_t(page)).sendLoadEnded(outcome);
    }
};

TEST_F(PageLoadTrackingOnAHost, RetryStandsBelowReloadAndLoadsAgainJustTheFailedPage) {
    EXPECT_EQ(host.itemNames(WindowMenu::Page),
              QStringList(
                  {QStringLiteral("reloadPage"), QStringLiteral("retryFailedPages"), QStringLiteral("C1")}));
    load(1, {});
    EXPECT_FALSE(retry->isEnabled()) << "nothing failed";

    load(2, {LoadFailure::NoConnection});
    EXPECT_TRUE(retry->isEnabled());
    // The loads above have left calls behind; clearing them leaves just those the retry makes.
    for (RecordingBrowser& browser : host.browsers)
        browser.calls.clear();
    retry->trigger();
    EXPECT_EQ(host.browsers.at(2).calls, QStringList{QStringLiteral("refresh")});
    for (int page : {1, 3})
        EXPECT_TRUE(host.browsers.at(size_t(page)).calls.isEmpty()) << "T" << page;
    EXPECT_TRUE(host.notices.isEmpty());
}

// Each page's load is charged to the engine the search named for that page, not to the one at its position.
TEST_F(PageLoadTrackingOnAHost, ASearchsLoadIsChargedToTheEngineSentWithItsPage) {
    QList<std::tuple<QString, QByteArray, LoadFailure>> charged;
    tracking->setSearchLoadEndedHandler(
        [&](const QString& folder, const QByteArray& engine, const LoadOutcome& outcome, qint64) {
            charged.append({folder, engine, outcome.failure});
        });
    tracking->searchStarts();
    // Page 2 is left out, so its load charges nothing. The others load in the order 3, 1, which
    // gives E7 before E1 although E1 was sent first.
    tracking->searchSent(0, {{1, QStringLiteral("ty"), "E1"}, {3, QStringLiteral("ty"), "E7"}});
    load(2, {});
    load(3, {LoadFailure::TimedOut});
    load(1, {});
    EXPECT_EQ(charged, (QList<std::tuple<QString, QByteArray, LoadFailure>>{
                           {QStringLiteral("ty"), "E7", LoadFailure::TimedOut},
                           {QStringLiteral("ty"), "E1", LoadFailure::None}}));
}

} // namespace
