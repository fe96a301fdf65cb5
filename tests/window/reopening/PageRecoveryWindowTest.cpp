// The pages that come back: 重新打开关闭的页面 from the closings of this run, and the session file's offer
// after a run that did not exit normally.

#include "window/MainWindowFixture.h"

#include "core/TextFile.h"
#include "pages/model/PageActions.h"
#include "pages/model/SessionFile.h"
#include "pages/tabs/PageTabs.h"
#include "window/keeping/SessionKeeper.h"
#include "window/reopening/PageReopener.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <sys/stat.h>

namespace {

// The address an engine's result page has for a keyword. arg() replaces both %1 at once, so engine
// 2 with keyword k gives the path 2 and the query q=k&n=2.
QString resultAddress(int engine, const QString& keyword) {
    return QStringLiteral("http://ty.test/%1?q=%2&n=%1").arg(engine).arg(keyword);
}

class PageRecoveryWindow : public MainWindowWithDataHome {
protected:
    SessionKeeper* keeper = nullptr;

    // The window as the program makes it, with its session kept.
    void startKept(const QByteArray& startMode = "0\r\n", int engineCount = 4) {
        // Catalogue and start mode are on disk before the window is made, so it starts from them;
        // the keeper joins before the window shows, so it is there for the start-up that follows.
        writeCatalogue(engineCount);
        TempWorkDir::write(QStringLiteral("sz.qor"), startMode);
        createWindow();
        keeper = new SessionKeeper(*window, *state, slots, profiles, dialogs);
        showWindow();
    }

    // A search whose pages then load: the session is written once no page loads.
    void searchFor(const QString& keyword) {
        window->keywordField()->setText(keyword);
        window->search();
        for (int page = 1; page <= PageSet::NumberedPages; ++page)
            if (window->pages().isShown(page)) {
                browsers[page].sendLoadStarted();
                browsers[page].sendLoadEnded();
            }
    }
    void reopen() { window->action(QStringLiteral("reopenClosedPage"))->trigger(); }
    // What one command closes is one closing: the next command comes in another turn of the event loop.
    static void nextTurn() { QCoreApplication::processEvents(); }

    QString captionOf(int page) const { return fromGb(window->pages().caption(page)); }
    // With no calls the index is -1, for which value() gives an empty string instead of failing.
    QString lastCall(int page) const {
        return browsers.at(page).calls.value(browsers.at(page).calls.size() - 1);
    }

    // A missing file reads as an empty session, so the polling checks can start before the first
    // write.
    static Session sessionOnDisk() {
        if (!QFile::exists(SessionFileName))
            return {};
        return readSession(readWholeFile(SessionFileName)).session;
    }
    // A file put in the place of another gets its own inode, so the same number before and after
    // means that no new file was put there. 0 stands for a file that cannot be examined.
    static ino_t inodeOfSessionFile() {
        struct stat entry {};
        return ::stat(QFile::encodeName(SessionFileName).constData(), &entry) == 0 ? entry.st_ino : 0;
    }
};

// Reopening goes through one restore call with the page's history, not a fresh navigation, and
// leaves the other pages' browsers untouched.
TEST_F(PageRecoveryWindow, AClosedPageComesBackInItsPlaceWithItsHistoryCaptionAndAsTheCurrentPage) {
    start();
    searchFor(QStringLiteral("k"));
    window->pages().makeCurrent(2);
    window->closeCurrentPage();
    ASSERT_EQ(shownNumbered(), (QList<int>{1, 3, 4}));
    clearCalls();

    reopen();
    EXPECT_EQ(shownNumbered(), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(window->pages().current(), 2);
    EXPECT_EQ(captionOf(2), QStringLiteral("ty-2"));
    EXPECT_EQ(window->windowTitle(), PageSet::CaptionPrefix + QStringLiteral("ty-2"));
    EXPECT_EQ(browsers.at(2).calls,
              QStringList{QStringLiteral("restore ") + resultAddress(2, QStringLiteral("k"))});
    EXPECT_TRUE(slots.inUse(1));
    for (int k : {1, 3, 4})
        EXPECT_TRUE(browsers.at(k).calls.isEmpty()) << "T" << k;
    EXPECT_FALSE(window->action(QStringLiteral("reopenClosedPage"))->isEnabled()) << "nothing left to reopen";
}

TEST_F(PageRecoveryWindow, CloseAllComesBackTogetherInPageOrderWithThePageThatWasCurrent) {
    start();
    searchFor(QStringLiteral("k"));
    // Neither the first nor the last page, so a default choice of current page could not pass for
    // the remembered one.
    window->pages().makeCurrent(3);
    window->closeAllPages();
    clearCalls();

    reopen();
    EXPECT_EQ(shownNumbered(), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(window->pages().current(), 3);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(captionOf(k), QStringLiteral("ty-%1").arg(k));
        EXPECT_EQ(browsers.at(k).calls,
                  QStringList{QStringLiteral("restore ") + resultAddress(k, QStringLiteral("k"))});
    }
}

// Closings come back last first. Searching for b pushes out the four results of a; they return on
// pages 5 to 8, result i on page 4 + i, and the older closing of T1 follows on page 9.
TEST_F(PageRecoveryWindow, ASearchsReplacedResultsComeBackBesideTheNewOnesThenTheClosingBeforeIt) {
    start();
    window->addressField()->setText(QStringLiteral("http://before.test/"));
    window->openAddressInNewPage(); // T1, in use
    window->closeCurrentPage();
    nextTurn();
    searchFor(QStringLiteral("a"));
    nextTurn();
    searchFor(QStringLiteral("b"));
    nextTurn();
    clearCalls();

    // The new results stay; the old ones take the pages that are free and hidden.
    reopen();
    EXPECT_EQ(shownNumbered(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(browsers.at(i).calls.isEmpty()) << "T" << i;
        EXPECT_EQ(captionOf(4 + i), QStringLiteral("ty-%1").arg(i));
        EXPECT_EQ(lastCall(4 + i), QStringLiteral("restore ") + resultAddress(i, QStringLiteral("a")));
    }
    // The first of the returned pages becomes current, although the new results hold pages 1 to 4.
    EXPECT_EQ(window->pages().current(), 5);

    reopen();
    EXPECT_EQ(lastCall(9), QStringLiteral("restore http://before.test/"));
    EXPECT_EQ(captionOf(9), QStringLiteral("http://before.test/"));
}

TEST_F(PageRecoveryWindow, EnteringNavigatorModeClosesThePagesAsOneClosing) {
    start();
    searchFor(QStringLiteral("k"));
    nextTurn();
    window->enterNavigatorMode();
    ASSERT_TRUE(shownNumbered().isEmpty());
    nextTurn();
    clearCalls();
    reopen();
    EXPECT_EQ(shownNumbered(), (QList<int>{1, 2, 3, 4}));
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(browsers.at(k).calls,
                  QStringList{QStringLiteral("restore ") + resultAddress(k, QStringLiteral("k"))});
    EXPECT_EQ(window->pages().current(), 1); // none was current: the first comes back current
}

TEST_F(PageRecoveryWindow, ACategoryChangeThatKeepsThePagesIsNoClosing) {
    start();
    searchFor(QStringLiteral("k"));
    // The four pages stay shown through this change, so there is nothing to remember and reopening
    // just puts a message in the status line.
    window->categoryChanged();
    ASSERT_EQ(shownNumbered(), (QList<int>{1, 2, 3, 4}));
    reopen();
    EXPECT_EQ(window->statusBar()->currentMessage(), NothingToReopenText);
    EXPECT_EQ(shownNumbered(), (QList<int>{1, 2, 3, 4}));
}

TEST_F(PageRecoveryWindow, WithNoFreePageTheNewPageBoxAndTheClosingWaitsForOne) {
    start();
    window->addressField()->setText(QStringLiteral("http://gone.test/"));
    window->openAddressInNewPage();
    window->closeCurrentPage();
    // Occupies each slot, those of hidden pages included, so that even with three pages shown
    // there is none to reopen into.
    for (int slot = 0; slot < PageSlotTable::SlotCount; ++slot)
        slots.setInUse(slot, true);
    clearCalls();

    reopen();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("information ") + NoFreePageMessage});
    EXPECT_EQ(shownNumbered(), (QList<int>{2, 3, 4}));
    for (const RecordingBrowser& browser : browsers)
        EXPECT_TRUE(browser.calls.isEmpty());

    // Slots count from 0 and pages from 1, so slot 6 is page 7. The failed attempt must not have
    // used up the closing, or nothing would be left to restore here.
    slots.setInUse(6, false);
    reopen();
    EXPECT_TRUE(window->pages().isShown(7));
    EXPECT_EQ(lastCall(7), QStringLiteral("restore http://gone.test/"));
    EXPECT_EQ(dialogs.shown.size(), 1);
}

// Closings pile up here in this order: the normal pages, the private results, one private page
// again, then the rest at the switch back. Ending private browsing drops the private ones, so the
// next reopen reaches the normal pages.
TEST_F(PageRecoveryWindow, PrivatePagesComeBackWhilePrivateBrowsingLastsAndAreForgottenWhenItEnds) {
    start();
    searchFor(QStringLiteral("normal"));
    nextTurn();
    QAction* privateItem = window->action(QStringLiteral("privateBrowsing"));
    privateItem->trigger(); // closes the normal pages
    nextTurn();
    searchFor(QStringLiteral("secret"));
    nextTurn();
    window->closeAllPages();
    nextTurn();
    reopen();
    EXPECT_EQ(lastCall(1), QStringLiteral("restore ") + resultAddress(1, QStringLiteral("secret")));
    window->closeCurrentPage();
    nextTurn();

    privateItem->trigger(); // closes the private pages that came back
    nextTurn();
    clearCalls();
    reopen();
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(browsers.at(k).calls,
                  QStringList{QStringLiteral("restore ") + resultAddress(k, QStringLiteral("normal"))});
    // Closing and reopening the normal pages once more uses up their closing; a private one still
    // remembered would keep the action enabled.
    window->closeAllPages();
    nextTurn();
    reopen();
    nextTurn();
    EXPECT_FALSE(window->action(QStringLiteral("reopenClosedPage"))->isEnabled())
        << "the private pages are forgotten";
}

TEST_F(PageRecoveryWindow, TheShownPagesAreWrittenAsTheyChangeNeverPrivateOnesAndANormalExitRemovesTheFile) {
    startKept();
    // Engine pages that show nothing are nothing to keep.
    EXPECT_FALSE(QFile::exists(SessionFileName));
    searchFor(QStringLiteral("k"));
    QTRY_COMPARE(sessionOnDisk().pages.size(), 4);
    Session written = sessionOnDisk();
    EXPECT_EQ(written.pages[2].caption, QByteArray("ty-3"));
    EXPECT_EQ(written.pages[2].address, resultAddress(3, QStringLiteral("k")));
    EXPECT_EQ(written.pages[2].history, "history " + resultAddress(3, QStringLiteral("k")).toUtf8());
    EXPECT_FALSE(written.comparing);

    window->pages().makeCurrent(2);
    window->pageTabs()->setCompareView(true);
    QTRY_VERIFY(sessionOnDisk().comparing);
    written = sessionOnDisk();
    EXPECT_TRUE(written.pages[1].wasCurrent);

    // A change that does not touch what is kept writes nothing.
    QTRY_VERIFY(!keeper->isWritePending());
    const ino_t inode = inodeOfSessionFile();
    window->pages().setTitle(1, QStringLiteral("完成"));
    // The title change does schedule a write; the unchanged inode afterwards shows that the file
    // was left in place because nothing kept in it had changed.
    EXPECT_TRUE(keeper->isWritePending());
    QTRY_VERIFY(!keeper->isWritePending());
    EXPECT_EQ(inodeOfSessionFile(), inode);

    window->action(QStringLiteral("privateBrowsing"))->trigger();
    searchFor(QStringLiteral("secret"));
    // Both conditions are polled together: an empty session while a write is still pending could
    // yet be filled with the private pages.
    QTRY_VERIFY(sessionOnDisk().pages.isEmpty() && !keeper->isWritePending());
    EXPECT_FALSE(readWholeFile(SessionFileName).contains("secret"));

    // Removing the file is what marks a normal exit: a later start that finds a readable one
    // treats the run before as unclean.
    keeper->endNormally();
    EXPECT_FALSE(QFile::exists(SessionFileName));
}

// The second page's history ends at another address than its address field, with /b at the end, so
// a test can tell whether a page was restored from its history or loaded from its address.
Session twoPagesSecondCurrent() {
    Session session;
    session.pages.append(
        {"one", QStringLiteral("http://one.test/"), "history http://one.test/", false, false});
    session.pages.append(
        {"two", QStringLiteral("http://two.test/"), "history http://two.test/b", true, false});
    return session;
}

TEST_F(PageRecoveryWindow, AfterAnUncleanEndTheOfferComesOnceStartedUpAndNothingLoadsBeforeRestore) {
    writeSession(SessionFileName, twoPagesSecondCurrent());
    // The 1 makes the window start in Navigator mode, so the test can check that the offer comes
    // after the mode is set.
    startKept("1\r\n");
    QTRY_VERIFY(keeper->offer());
    EXPECT_EQ(window->workingMode(), WorkingMode::Navigator); // the start mode ran first
    EXPECT_EQ(keeper->offer()->findChild<QLabel*>(QStringLiteral("sessionOfferText"))->text(),
              QStringLiteral("上次没有正常退出。恢复上次打开的 2 个页面？"));
    for (int k = 1; k <= 10; ++k)
        EXPECT_TRUE(browsers.at(k).navigations().isEmpty() &&
                    !lastCall(k).startsWith(QLatin1String("restore")));
    // Nothing is written over the file before the choice.
    searchFor(QStringLiteral("k"));
    nextTurn();
    EXPECT_EQ(sessionOnDisk(), twoPagesSecondCurrent());
    // Empties the pages of the search just made, so that pages 1 and 2 are free again for the
    // restore.
    window->closeAllPages();
    clearCalls();

    keeper->offer()->findChild<QPushButton*>(QStringLiteral("restoreSession"))->click();
    EXPECT_EQ(keeper->offer(), nullptr);
    EXPECT_EQ(shownNumbered(), (QList<int>{1, 2}));
    EXPECT_EQ(captionOf(1), QStringLiteral("one"));
    EXPECT_EQ(captionOf(2), QStringLiteral("two"));
    EXPECT_EQ(browsers.at(1).calls, QStringList{QStringLiteral("restore http://one.test/")});
    EXPECT_EQ(browsers.at(2).calls, QStringList{QStringLiteral("restore http://two.test/b")});
    EXPECT_EQ(window->pages().current(), 2);
    // The new session file holds the address reached from the history, ending in /b, not the one
    // that was stored. value() gives an empty page while fewer than two are written, so polling
    // can begin at once.
    QTRY_COMPARE(sessionOnDisk().pages.value(1).address, QStringLiteral("http://two.test/b"));
}

TEST_F(PageRecoveryWindow, RestoringTakesTheEnginePagesThatShowNothingAndTheComparePanes) {
    Session session = twoPagesSecondCurrent();
    session.comparing = true;
    writeSession(SessionFileName, session);
    // The start shows four engine pages without a search. Showing nothing, they count as free: the
    // session takes pages 1 and 2, and pages 3 and 4 keep their engine captions.
    startKept();
    QTRY_VERIFY(keeper->offer());
    keeper->restore();
    EXPECT_EQ(shownNumbered(), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(captionOf(1), QStringLiteral("one"));
    EXPECT_EQ(captionOf(3), QStringLiteral("ty-3"));
    EXPECT_TRUE(window->pageTabs()->isComparing());
}

TEST_F(PageRecoveryWindow, DecliningDeletesTheFile) {
    writeSession(SessionFileName, twoPagesSecondCurrent());
    startKept();
    QTRY_VERIFY(keeper->offer());
    keeper->offer()->findChild<QPushButton*>(QStringLiteral("declineSession"))->click();
    EXPECT_EQ(keeper->offer(), nullptr);
    EXPECT_FALSE(QFile::exists(SessionFileName));
    EXPECT_EQ(shownNumbered(), (QList<int>{1, 2, 3, 4}));
    EXPECT_TRUE(browsers.at(1).calls.filter(QStringLiteral("restore")).isEmpty());
}

TEST_F(PageRecoveryWindow, AfterANormalExitTheStartIsAsBefore) {
    startKept();
    nextTurn();
    EXPECT_EQ(keeper->offer(), nullptr);
    EXPECT_EQ(window->findChild<QToolBar*>(QStringLiteral("sessionOffer")), nullptr);
    EXPECT_FALSE(TempWorkDir::filesNow().contains(SessionFileName));
}

// 恢复 after a search: the pages come back beside the results when there is room; else the user is asked
// whether they take the place of this run's pages, and a no keeps the offer and its file.
struct CrowdedCase {
    const char* name;
    int engines;                // of the search made before 恢复
    std::optional<bool> answer; // to the question; none: no question
    QList<int> restoredAt;      // empty: nothing comes back and the offer stays
    // Expected compare view after the click, in the window and, when the pages came back, in the
    // file written afterwards.
    bool comparing;
};

void PrintTo(const CrowdedCase& row, std::ostream* os) {
    *os << row.name;
}

// The base is a GoogleTest fixture already, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class RestoreAfterASearch : public PageRecoveryWindow, public ::testing::WithParamInterface<CrowdedCase> {};

// There are ten numbered pages and two to bring back. Four results leave room at 5 and 6; nine
// leave just page 10 and ten leave none, so the user is asked. A yes puts the two on pages 1 and 2
// and turns the compare view on.
TEST_P(RestoreAfterASearch, BringsThePagesBackOnlyWhereTheyFitOrInPlaceOfThisRunsWhenAsked) {
    const CrowdedCase& row = GetParam();
    Session crashed = twoPagesSecondCurrent();
    crashed.comparing = true;
    writeSession(SessionFileName, crashed);
    startKept("0\r\n", row.engines);
    QTRY_VERIFY(keeper->offer());
    searchFor(QStringLiteral("k"));
    clearCalls();
    // An answer is queued just for rows that expect a question; the comparison of the shown
    // dialogs below catches one too many or too few.
    if (row.answer)
        dialogs.confirmAnswers.push_back(*row.answer);

    keeper->offer()->findChild<QPushButton*>(QStringLiteral("restoreSession"))->click();
    EXPECT_EQ(dialogs.shown, row.answer ? QStringList(QStringLiteral("confirm Quelmar之 Tobrin|") +
                                                      SessionKeeper::crowdedText(2))
                                        : QStringList());
    EXPECT_EQ(window->pageTabs()->isComparing(), row.comparing);
    if (row.restoredAt.isEmpty()) {
        EXPECT_NE(keeper->offer(), nullptr);
        for (int k = 1; k <= 10; ++k)
            EXPECT_TRUE(browsers.at(k).calls.isEmpty()) << k;
        // The file stays the crashed run's, through a normal exit too, until the offer is answered.
        nextTurn();
        // While the offer is open it holds back writing, although a search has just loaded pages
        // that would otherwise be kept.
        EXPECT_FALSE(keeper->isWritePending());
        // Unlike a normal exit with no open offer, this one must leave the file behind, so the
        // next start can offer it again.
        keeper->endNormally();
        EXPECT_EQ(sessionOnDisk(), crashed);
        return;
    }
    EXPECT_EQ(keeper->offer(), nullptr);
    const int first = row.restoredAt[0], second = row.restoredAt[1];
    EXPECT_EQ(lastCall(first), QStringLiteral("restore http://one.test/"));
    EXPECT_EQ(lastCall(second), QStringLiteral("restore http://two.test/b"));
    EXPECT_EQ(captionOf(first), QStringLiteral("one"));
    EXPECT_EQ(captionOf(second), QStringLiteral("two"));
    EXPECT_EQ(window->pages().current(), second);
    // Every engine page that still shows its answer keeps it.
    for (int k = 1; k <= row.engines; ++k) {
        if (window->pages().isShown(k) && !row.restoredAt.contains(k)) {
            EXPECT_EQ(browsers.at(k).address(), resultAddress(k, QStringLiteral("k"))) << k;
        }
    }
    // Waits out the pending write as well, so the compare flag read next is not from an earlier
    // state of the file.
    QTRY_VERIFY(sessionOnDisk().pages.size() >= 2 && !keeper->isWritePending());
    EXPECT_EQ(sessionOnDisk().comparing, row.comparing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestoreAfterASearch,
    ::testing::Values(CrowdedCase{"BesideFourResults", 4, std::nullopt, {5, 6}, false},
                      CrowdedCase{"OnePageFreeAndTheUserKeepsThisRun", 9, false, {}, false},
                      CrowdedCase{"NoPageFreeAndTheUserKeepsThisRun", 10, false, {}, false},
                      CrowdedCase{"NoPageFreeAndTheyTakeThisRunsPlace", 10, true, {1, 2}, true}),
    [](const auto& row) { return std::string(row.param.name); });

struct UnreadableCase {
    const char* name;
    QByteArray bytes;
    const char* note;
};

void PrintTo(const UnreadableCase& row, std::ostream* os) {
    *os << row.name;
}

class UnreadableSessionFile : public PageRecoveryWindow,
                              public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableSessionFile, IsIgnoredWithANoteAndNoOffer) {
    TempWorkDir::write(SessionFileName, GetParam().bytes);
    startKept();
    QTRY_COMPARE(
        window->statusBar()->currentMessage(),
        QStringLiteral("上次打开的页面记录 hh.qor %1，已忽略。").arg(QString::fromUtf8(GetParam().note)));
    EXPECT_EQ(keeper->offer(), nullptr);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // The pages of this run are kept in its place.
    searchFor(QStringLiteral("k"));
    QTRY_COMPARE(sessionOnDisk().pages.size(), 4);
}

// Damaged is a valid session short of its last three bytes, Foreign has another header, and Huge
// lies ten bytes over the size limit; each leads to its own reason in the note.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableSessionFile,
    ::testing::Values(UnreadableCase{"Damaged", sessionBytes(twoPagesSecondCurrent()).chopped(3), "已损坏"},
                      UnreadableCase{"Foreign", "[Session]\r\n", "不是Tobrin的页面记录"},
                      UnreadableCase{"Huge", QByteArray(MaxSessionFileBytes + 10, '\n'), "太大"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PageRecoveryWindow, APipeInPlaceOfTheFileIsIgnoredAndNeverRead) {
    // Opening a pipe for reading normally blocks until somebody opens it for writing, so a keeper
    // that tried to read this one could hang the start.
    ASSERT_EQ(::mkfifo(QFile::encodeName(SessionFileName).constData(), 0600), 0);
    startKept();
    QTRY_COMPARE(window->statusBar()->currentMessage(),
                 QStringLiteral("上次打开的页面记录 hh.qor 不是Tobrin的页面记录，已忽略。"));
    EXPECT_EQ(keeper->offer(), nullptr);
}

TEST_F(PageRecoveryWindow, AFileThatCannotBeWrittenTurnsKeepingOffWithOneNote) {
    startKept();
    // In place of the file, a folder: nothing can take its place, as in a folder that cannot be written.
    ASSERT_TRUE(QDir().mkdir(SessionFileName));
    // The loads give the keeper something to write, and that write fails against the folder.
    searchFor(QStringLiteral("k"));
    const QString note = QStringLiteral("无法写入页面记录 hh.qor：这次打开的页面在意外退出后不能恢复。");
    QTRY_COMPARE(window->statusBar()->currentMessage(), note);
    window->statusBar()->clearMessage();
    window->pages().makeCurrent(2);
    // A change would otherwise mark a write as pending at once, so false here shows that the
    // keeper has given up and does not repeat its note.
    EXPECT_FALSE(keeper->isWritePending());
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
}

} // namespace
