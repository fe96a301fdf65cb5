/*
 * Exercises the reopening of closed pages against a fake window host and scripted dialogs. The
 * fixture fills the page menu, installs the reopener and finds its action by object name. The
 * tests then show and hide pages in the shared page set and read the outcome from that set, the
 * fake browsers and the recorded notices.
 */
#include "window/reopening/PageReopener.h"
#include "pages/browser/WebProfiles.h"
#include "pages/model/PageSlotTable.h"
#include "state/ProgramState.h"
#include "support/QtPrinting.h"
#include "support/ScriptedDialogs.h"
#include "window/FakeWindowHost.h"

#include <gtest/gtest.h>

namespace {

// The reopener on a stand-in for the window: what it adds to the 处理 menu and how it works the page set.
class PageReopenerOnAHost : public ::testing::Test {
protected:
    // Declaration order matters: state is built from dialogs, and host from state's pages and
    // dialogs.
    ScriptedDialogs dialogs;
    ProgramState state{dialogs};
    FakeWindowHost host{state.pages(), dialogs};
    PageSlotTable slots;
    WebProfiles profiles;
    PageReopener* reopener = nullptr;
    QAction* reopen = nullptr;

    void SetUp() override {
        host.command(WindowCommand::CloseCurrentPage)->setObjectName(QStringLiteral("C1"));
        host.command(WindowCommand::CompareView)->setObjectName(QStringLiteral("compareView"));
        // Both commands go in before the installation, because the first test expects the new
        // action between them.
        for (WindowCommand which : {WindowCommand::CloseCurrentPage, WindowCommand::CompareView})
            host.placeInMenu(WindowMenu::Page, host.command(which));
        reopener = installPageReopener(host, state, slots, profiles, dialogs);
        reopen = host.frame().findChild<QAction*>(QStringLiteral("reopenClosedPage"));
        // A fatal failure here keeps the test body from running with a null action.
        ASSERT_TRUE(reopen);
    }
    void showDocument(int page, const QString& address) {
        state.pages().show(page);
        state.pages().setCaption(page, "T" + QByteArray::number(page));
        host.browsers.at(size_t(page)).showDocument(address);
    }
};

TEST_F(PageReopenerOnAHost, StandsBelowCloseCurrentAndActsOnlyWithAPageToReopen) {
    EXPECT_EQ(host.itemNames(WindowMenu::Page),
              QStringList(
                  {QStringLiteral("C1"), QStringLiteral("reopenClosedPage"), QStringLiteral("compareView")}));
    EXPECT_FALSE(reopen->isEnabled());

    for (int page = 1; page <= 3; ++page)
        showDocument(page, QStringLiteral("http://a.test/%1").arg(page));
    state.pages().hide(2);
    EXPECT_TRUE(reopen->isEnabled()) << "the page just closed";

    reopen->trigger();
    EXPECT_TRUE(state.pages().isShown(2));
    EXPECT_EQ(state.pages().current(), 2);
    EXPECT_EQ(state.pages().caption(2), "T2");
    // Comparing the whole list also proves that the browser recorded no other call.
    EXPECT_EQ(host.browsers.at(2).calls, QStringList{QStringLiteral("restore http://a.test/2")});
    EXPECT_FALSE(reopen->isEnabled()) << "nothing left to reopen";
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(PageReopenerOnAHost, APageThatShowedNothingIsNoClosingAndNothingIsToldInTheStatusLine) {
    // No document is shown first, so hiding page 3 leaves nothing to reopen.
    state.pages().show(3);
    state.pages().hide(3);
    EXPECT_FALSE(reopen->isEnabled());
    // Called directly because a disabled QAction ignores trigger().
    reopener->reopen();
    EXPECT_EQ(host.notices, QStringList{NothingToReopenText});
    EXPECT_FALSE(state.pages().isShown(3));
}

} // namespace
