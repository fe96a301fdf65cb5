/*
 * Runs the main window against recording browsers to check private browsing and the dialog that
 * clears browsing data. The first two tests trigger the privateBrowsing action and follow its
 * effect on the profile, the pages, the mark in the status line and the keyword history, once with
 * success and once with a page that fails to stop. The others open the dialog through its action,
 * tick boxes or press OK or Cancel, and look at the layout, the keyword history in memory and on
 * disk, or the removal mark on the persistent profile folder.
 */
#include "window/MainWindowFixture.h"

#include "pages/browser/WebProfiles.h"
#include "pages/model/ProfileSiteData.h"
#include "window/privacy/ClearBrowsingDataDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The main window with recording browsers; the profile folder lies in a temporary data home, so nothing
// here reaches the user's own.
class PrivateBrowsingWindow : public MainWindowWithDataHome {
protected:
    void SetUp() override {
        MainWindowWithDataHome::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before the window is started.
        if (!HasFatalFailure())
            start();
    }

    QAction* privateItem() const { return window->action(QStringLiteral("privateBrowsing")); }
    QLabel* privateMark() const {
        return window->statusBar()->findChild<QLabel*>(QStringLiteral("privateMark"));
    }

    // Opens addresses into new pages, as the address bar does; the pages get slots 0, 1, ...
    void openPages(int count) {
        for (int i = 0; i < count; ++i) {
            window->addressField()->setText(QStringLiteral("http://p%1.test/").arg(i));
            window->openAddressInNewPage();
        }
    }

    void expectAllNumberedClosed() const {
        EXPECT_TRUE(shownNumbered().isEmpty());
        EXPECT_FALSE(slots.anyInUse());
        EXPECT_EQ(window->pages().current(), PageSet::HomePage);
        // Each of the numbered pages must have been stopped, hidden ones too; callers clear the
        // recorded calls first so that earlier stops do not count.
        for (int k = 1; k <= PageSet::NumberedPages; ++k)
            EXPECT_TRUE(browsers.at(k).calls.contains(QStringLiteral("stop"))) << "T" << k;
    }

    ClearBrowsingDataDialog* openClearDialog() const {
        window->action(QStringLiteral("clearBrowsingData"))->trigger();
        return window->findChild<ClearBrowsingDataDialog*>();
    }
};

TEST_F(PrivateBrowsingWindow, EachSwitchClosesTheNumberedPagesAndTheStatusLineShowsTheMarkWhileOn) {
    ASSERT_NE(privateMark(), nullptr);
    EXPECT_FALSE(privateItem()->isChecked());
    EXPECT_FALSE(privateMark()->isVisible());
    EXPECT_EQ(privateMark()->accessibleName(), QStringLiteral("无痕浏览"));
    openPages(2);
    // The search's result pages and two pages in use.
    ASSERT_EQ(shownNumbered(), (QList<int>{1, 2, 3, 4}));
    ASSERT_TRUE(slots.inUse(0) && slots.inUse(1));
    clearCalls();

    privateItem()->trigger();
    EXPECT_TRUE(profiles.isPrivate());
    EXPECT_TRUE(privateItem()->isChecked());
    EXPECT_TRUE(privateMark()->isVisible());
    EXPECT_EQ(privateMark()->text(), QStringLiteral("无痕"));
    // At the right end, after the status text.
    EXPECT_GT(privateMark()->x(), window->statusBar()->width() / 2);
    expectAllNumberedClosed();
    EXPECT_EQ(browsers.at(PageSet::HomePage).navigations(), QStringList{MainWindow::StartPageAddress});
    EXPECT_TRUE(window->keywordHistory().isPaused());
    // The pages' new browsers, in the private profile, get ready for the next search.
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        EXPECT_EQ(browsers.at(k).prepared, k <= 4 ? 2 : 1) << "T" << k;

    openPages(1);
    clearCalls();
    privateItem()->trigger();
    EXPECT_FALSE(profiles.isPrivate());
    EXPECT_FALSE(privateItem()->isChecked());
    EXPECT_FALSE(privateMark()->isVisible());
    expectAllNumberedClosed();
    EXPECT_EQ(browsers.at(PageSet::HomePage).navigations(), QStringList{MainWindow::StartPageAddress});
    EXPECT_FALSE(window->keywordHistory().isPaused());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
}

TEST_F(PrivateBrowsingWindow, AClosingThatFailsLeavesTheStateAndItsCheckMarkAsTheyWere) {
    browsers.at(3).failing.insert(QStringLiteral("stop"));
    // Triggering a checkable action flips its check mark before the handler runs, so after the
    // failed closing the mark has to be put back to unchecked.
    privateItem()->trigger();
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_FALSE(profiles.isPrivate());
    EXPECT_FALSE(privateItem()->isChecked());
    EXPECT_FALSE(privateMark()->isVisible());
    EXPECT_FALSE(window->keywordHistory().isPaused());
}

TEST_F(PrivateBrowsingWindow, ClearDialogNamesEveryControlAndOffersTheKeywordHistoryOnlyWhenItHoldsOne) {
    ClearBrowsingDataDialog* dialog = openClearDialog();
    ASSERT_NE(dialog, nullptr);
    // An item that is not offered has no check box, which checkBox() reports as null; the history
    // is still empty here.
    EXPECT_EQ(dialog->checkBox(BrowsingData::KeywordHistory), nullptr);
    for (QAbstractButton* control : dialog->findChildren<QAbstractButton*>()) {
        EXPECT_FALSE(control->objectName().isEmpty()) << control->text().toStdString();
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->text().toStdString();
    }
    // The note tells what waits for the next start once the site data is ticked, and only then.
    EXPECT_TRUE(dialog->note()->isHidden());
    dialog->checkBox(BrowsingData::CookiesAndSiteData)->setChecked(true);
    // isHidden() asks about the note's own state, whereas isVisible() would also depend on the
    // dialog being shown already.
    EXPECT_FALSE(dialog->note()->isHidden());
    EXPECT_TRUE(dialog->note()->text().contains(QStringLiteral("下次启动")));
    dialog->cancelButton()->click();
    // Lets the cancelled dialog finish closing, since openClearDialog() looks the dialog up by
    // type and could otherwise find the old one.
    QCoreApplication::processEvents();

    window->keywordHistory().record(QStringLiteral("天气"));
    dialog = openClearDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->checkBox(BrowsingData::KeywordHistory), nullptr);
}

// The note has its room from the start: when it comes and goes nothing moves, so the next click lands where
// the user aims.
TEST_F(PrivateBrowsingWindow, ClearDialogStaysStillWhenItsNoteComesAndGoes) {
    ClearBrowsingDataDialog* dialog = openClearDialog();
    ASSERT_NE(dialog, nullptr);
    // Positions mean something once the window has been laid out and exposed, hence the wait
    // before the first measurement.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // Takes the dialog's own geometry and each button's rectangle in dialog coordinates. Check
    // boxes are QAbstractButtons as well, so they are measured along with OK and Cancel.
    const auto layoutNow = [dialog] {
        QList<QRect> places{dialog->geometry()};
        for (QAbstractButton* control : dialog->findChildren<QAbstractButton*>())
            places.append(QRect(control->mapTo(dialog, QPoint(0, 0)), control->size()));
        return places;
    };
    const QList<QRect> before = layoutNow();
    QCheckBox* siteData = dialog->checkBox(BrowsingData::CookiesAndSiteData);
    siteData->setChecked(true);
    // Layout changes are carried out in the event loop; without this turn a shift could be missed.
    QCoreApplication::processEvents();
    ASSERT_TRUE(dialog->note()->isVisible());
    EXPECT_EQ(layoutNow(), before);
    // The whole note shows, above the buttons.
    EXPECT_GE(dialog->note()->height(), dialog->note()->heightForWidth(dialog->note()->width()));
    // The note's bottom edge must not reach below the top of OK.
    EXPECT_LE(dialog->note()->mapTo(dialog, QPoint(0, dialog->note()->height())).y(),
              dialog->okButton()->mapTo(dialog, QPoint(0, 0)).y());
    siteData->setChecked(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->note()->isHidden());
    EXPECT_EQ(layoutNow(), before);
    dialog->cancelButton()->click();
}

TEST_F(PrivateBrowsingWindow, CancelClearsNothing) {
    window->keywordHistory().record(QStringLiteral("天气"));
    // Kept as raw bytes, so the later comparison notices a rewrite that changes the content.
    const QByteArray historyFile = TempWorkDir::read(window->keywordHistory().path());
    ClearBrowsingDataDialog* dialog = openClearDialog();
    ASSERT_NE(dialog, nullptr);
    // Cookies and site data get ticked as well, so a Cancel that still cleared would leave the
    // removal mark checked for below.
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
        box->setChecked(true);
    dialog->cancelButton()->click();
    QCoreApplication::processEvents();

    EXPECT_EQ(window->keywordHistory().keywords(), QStringList{QStringLiteral("天气")});
    EXPECT_EQ(TempWorkDir::read(window->keywordHistory().path()), historyFile);
    EXPECT_FALSE(isSiteDataMarkedForRemoval(WebProfiles::persistentFolder()));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
}

TEST_F(PrivateBrowsingWindow, OkClearsTheTickedKeywordHistoryAndMarksNoSiteDataUnticked) {
    window->keywordHistory().record(QStringLiteral("天气"));
    ClearBrowsingDataDialog* dialog = openClearDialog();
    ASSERT_NE(dialog, nullptr);
    // The cookies box stays as the dialog opens it; the missing mark below shows that it starts
    // unticked.
    dialog->checkBox(BrowsingData::Cache)->setChecked(false);
    dialog->checkBox(BrowsingData::KeywordHistory)->setChecked(true);
    dialog->okButton()->click();
    QCoreApplication::processEvents();

    EXPECT_TRUE(window->keywordHistory().isEmpty());
    // The history is read back from its file too, since clearing just the memory would leave the
    // keywords on disk.
    EXPECT_TRUE(KeywordHistory::fromFileBytes(TempWorkDir::read(window->keywordHistory().path())).isEmpty());
    EXPECT_FALSE(isSiteDataMarkedForRemoval(WebProfiles::persistentFolder()));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
}

} // namespace
