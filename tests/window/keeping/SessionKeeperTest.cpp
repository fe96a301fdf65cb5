/*
 * Checks how pages saved by an earlier run are offered, restored or declined, with a fake host in
 * place of the window. A test writes the session file, makes the keeper and runs the host's
 * start-up. The keeper then puts a bar up at the host, whose buttons are clicked here, and the
 * results are read from the page set, the fake browsers, the file and the notices.
 */
#include "window/keeping/SessionKeeper.h"
#include "pages/browser/WebProfiles.h"
#include "pages/model/PageSlotTable.h"
#include "pages/model/SessionFile.h"
#include "state/ProgramState.h"
#include "support/QtPrinting.h"
#include "support/ScriptedDialogs.h"
#include "support/TempWorkDir.h"
#include "window/FakeWindowHost.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The session keeper on a stand-in for the window, in a temporary working folder.
class SessionKeeperOnAHost : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the temporary folder comes first
    // so that it outlasts the rest, and the dialogs come before the state and the host that are
    // given them.
    TempWorkDir dir;
    ScriptedDialogs dialogs;
    ProgramState state{dialogs};
    FakeWindowHost host{state.pages(), dialogs};
    PageSlotTable slots;
    WebProfiles profiles;

    SessionKeeper* keep() { return new SessionKeeper(host, state, slots, profiles, dialogs); }
};

TEST_F(SessionKeeperOnAHost, OffersTheLastRunsPagesOnceStartedAndRestoresThemIntoThePageSet) {
    writeSession(SessionFileName, Session{{ClosedPage{"T1", QStringLiteral("http://a.test/"),
                                                      "history http://a.test/", true, false}}});
    SessionKeeper* keeper = keep();
    EXPECT_TRUE(host.offeredBars.isEmpty()) << "nothing before the start-up has run";

    host.startUp();
    ASSERT_EQ(host.offeredBars.size(), 1);
    QToolBar* bar = host.offeredBars.first();
    EXPECT_EQ(keeper->offer(), bar);
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("sessionOfferText"))->text(),
              SessionKeeper::offerText(1));

    bar->findChild<QPushButton*>(QStringLiteral("restoreSession"))->click();
    EXPECT_TRUE(host.offeredBars.isEmpty()) << "the offer is withdrawn";
    EXPECT_TRUE(state.pages().isShown(1));
    EXPECT_EQ(state.pages().caption(1), "T1");
    EXPECT_EQ(state.pages().current(), 1);
    // The page's browser gets a single call, the restore, and no separate opening of its address.
    EXPECT_EQ(host.browsers.at(1).calls, QStringList{QStringLiteral("restore http://a.test/")});
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(SessionKeeperOnAHost, DecliningRemovesTheFileAndAnUnreadableOneIsToldInTheStatusLine) {
    writeSession(SessionFileName,
                 Session{{ClosedPage{"T1", QStringLiteral("http://a.test/"), {}, true, false}}});
    keep();
    host.startUp();
    ASSERT_EQ(host.offeredBars.size(), 1);
    host.offeredBars.first()->findChild<QPushButton*>(QStringLiteral("declineSession"))->click();
    EXPECT_TRUE(host.offeredBars.isEmpty());
    EXPECT_FALSE(QFile::exists(SessionFileName));
    // Declining leaves the page set as it was: page 1 is not shown.
    EXPECT_FALSE(state.pages().isShown(1));

    // The host has already started up, so this second keeper looks at the file without another
    // startUp(). A file it cannot read gives no bar, just one notice.
    TempWorkDir::write(SessionFileName, "not a record of pages\r\n");
    keep();
    EXPECT_TRUE(host.offeredBars.isEmpty());
    ASSERT_EQ(host.notices.size(), 1);
    EXPECT_TRUE(host.notices.first().startsWith(QStringLiteral("上次打开的页面记录 hh.qor ")))
        << host.notices.first().toStdString();
}

} // namespace
