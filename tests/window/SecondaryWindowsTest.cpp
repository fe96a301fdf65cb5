/*
 * Checks the windows around the main one: the start settings dialog, the about box, and the real
 * navigator window joined to a main window. The settings tests work through one file, sz.qor, in a
 * temporary working directory: showStoredMode() reads it into the radio buttons and the confirm
 * button writes a digit back. The navigator tests write their site list first and join the windows
 * before showing them, because the start mode takes effect on showing. There both windows share
 * one set of pages and one slot table, through which each sees what the other has opened or
 * closed.
 */
#include "core/CommandGuard.h"
#include "navigator/NavigatorWindow.h"
#include "pages/tabs/PageTabs.h"
#include "window/AboutBox.h"
#include "window/MainWindowFixture.h"
#include "window/StartModeFiles.h"
#include "window/StartSettingsDialog.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <utility>

namespace {

// Walked to check all three buttons, so that a wrong second selection is noticed as well as a
// missing one.
constexpr StartMode AllModes[] = {StartMode::Search, StartMode::Navigator, StartMode::NavigatorWithSites};

class SettingsDialogShowing : public ::testing::TestWithParam<SettingFileCase> {};

TEST_P(SettingsDialogShowing, SelectsTheButtonTheFileNames) {
    TempWorkDir dir;
    ScriptedDialogs dialogs;
    StartSettingsDialog form(dialogs);
    // Written after the dialog is made: the file is read by showStoredMode(), not by the
    // constructor.
    TempWorkDir::write(QStringLiteral("sz.qor"), GetParam().file);
    form.showStoredMode();
    for (StartMode mode : AllModes)
        EXPECT_EQ(form.modeChoice(mode)->isChecked(), mode == GetParam().mode) << char(mode);
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsDialogShowing, ::testing::ValuesIn(startModeFiles),
                         [](const auto& row) { return std::string(row.param.name); });

// Finds the button by its object name; the tests click the result at once, so the name must stay
// as it is in the dialog.
QPushButton* confirmButton(StartSettingsDialog& form) {
    return form.findChild<QPushButton*>(QStringLiteral("Button1"));
}

TEST(SettingsDialog, ConfirmWritesTheDigitAndCrLf) {
    TempWorkDir dir;
    ScriptedDialogs dialogs;
    StartSettingsDialog form(dialogs);
    const std::pair<StartMode, QByteArray> expected[] = {{StartMode::Search, "0\r\n"},
                                                         {StartMode::Navigator, "1\r\n"},
                                                         {StartMode::NavigatorWithSites, "2\r\n"}};
    // One dialog goes through all three modes. Confirming hides it, so each round shows it again
    // and replaces the file of the round before.
    for (const auto& [mode, file] : expected) {
        form.show();
        form.modeChoice(mode)->setChecked(true);
        confirmButton(form)->click();
        EXPECT_EQ(TempWorkDir::read(QStringLiteral("sz.qor")), file);
        EXPECT_FALSE(form.isVisible());
    }
}

TEST(SettingsDialog, MissingFileShowsErrorThenNoSelectionAndConfirmWritesTwo) {
    TempWorkDir dir;
    ScriptedDialogs dialogs;
    StartSettingsDialog form(dialogs);
    // The guard turns the failed read into an error box; the dialog itself is left with no mode
    // selected.
    runGuarded(dialogs, [&] { form.showStoredMode(); });
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error Cannot open file sz.qor")});
    for (StartMode mode : AllModes)
        EXPECT_FALSE(form.modeChoice(mode)->isChecked());
    // Confirming with nothing selected is allowed and writes 2, the same as the mode that opens
    // the sites.
    confirmButton(form)->click();
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("sz.qor")), QByteArray("2\r\n"));
}

TEST(SettingsDialog, FileThatCannotBeWrittenKeepsDialogOpenAndFileAsItWas) {
    TempWorkDir dir;
    ScriptedDialogs dialogs;
    StartSettingsDialog form(dialogs);
    TempWorkDir::write(QStringLiteral("sz.qor"), "1\r\n");
    // Leaves the file readable, so the stored mode can still be shown, but not writable, so
    // confirming fails. This needs an ordinary user, as root may write in spite of the
    // permissions.
    QFile::setPermissions(QStringLiteral("sz.qor"), QFileDevice::ReadOwner);
    form.show();
    form.showStoredMode();
    form.modeChoice(StartMode::Search)->setChecked(true);
    confirmButton(form)->click();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error Cannot create file sz.qor")});
    // The dialog closes only after a successful write.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("sz.qor")), QByteArray("1\r\n"));
}

TEST(SettingsDialog, CloseBoxWritesNothingAndNextShowingReadsTheFileAgain) {
    TempWorkDir dir;
    ScriptedDialogs dialogs;
    StartSettingsDialog form(dialogs);
    TempWorkDir::write(QStringLiteral("sz.qor"), "1\r\n");
    form.show();
    form.showStoredMode();
    form.modeChoice(StartMode::NavigatorWithSites)->setChecked(true);
    // Closing drops the selection of mode two without writing it. The next reading must bring back
    // mode one from the file, not the choice left in the buttons.
    form.close();
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("sz.qor")), QByteArray("1\r\n"));
    form.showStoredMode();
    EXPECT_TRUE(form.modeChoice(StartMode::Navigator)->isChecked());
}

TEST(AboutBox, OpensTwiceWithTheSameTextsAndClosesByItsButton) {
    AboutBox about;
    for (int round = 0; round < 2; ++round) {
        // Queued before exec(), which does not return until the box is closed; the timer fires
        // inside its loop and clicks the button there.
        QTimer::singleShot(
            0, &about, [&about] { about.findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->click(); });
        EXPECT_EQ(about.exec(), QDialog::Accepted);
        EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("Label2"))->text(),
                  QStringLiteral("Tobrin     Zentavo"));
        EXPECT_FALSE(about.findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());
    }
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于Tobrin"));
}

// The main window with the real navigator window, as program entry joins them.
class WithNavigator : public MainWindowFixture {
protected:
    // Kept apart from the main window's dialogs, so that a test can tell which of the two windows
    // spoke.
    ScriptedDialogs navigatorDialogs;
    // As a member of the derived class it is destroyed before the fixture's window and slots, to
    // which it was given references.
    std::unique_ptr<NavigatorWindow> navigator;

    void startWithNavigator(const QByteArray& startMode, int sites) {
        QByteArray list;
        for (int n = 1; n <= sites; ++n)
            list += "site" + QByteArray::number(n) + "\r\nhttp://s" + QByteArray::number(n) + ".test/\r\n";
        TempWorkDir::write(QStringLiteral("dh/za/缺省.txt"), list);
        TempWorkDir::write(QStringLiteral("qor.qor"), "\xc8\xb1\xca\xa1\r\n"); // 缺省 in GB2312
        writeCatalogue();
        TempWorkDir::write(QStringLiteral("sz.qor"), startMode);
        createWindow();
        navigator = std::make_unique<NavigatorWindow>(window->pages(), slots, navigatorDialogs);
        SecondaryWindows windows;
        windows.navigator = navigator.get();
        windows.openAllSites = [this] { navigator->openAllSites(); };
        window->attachWindows(windows);
        showWindow();
    }
};

// Twelve sites for ten pages: the first ten are opened and the last two left out. The home page
// stays current, although the title names the address opened last.
TEST_F(WithNavigator, StartModeTwoOpensTheFirstTenDefaultSitesWithoutAQuestion) {
    startWithNavigator("2\r\n", 12);
    EXPECT_TRUE(navigatorDialogs.shown.isEmpty()) << navigatorDialogs.shown.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(shownNumbered(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(window->pages().current(), PageSet::HomePage);
    EXPECT_EQ(tabCaptions().at(10), QStringLiteral("site10"));
    EXPECT_EQ(browsers[10].navigations(), QStringList{QStringLiteral("http://s10.test/")});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelmar--Tobrin V3.0 http://s10.test/"));
    EXPECT_TRUE(navigator->isVisible());
    EXPECT_EQ(slots.firstFree(), std::nullopt);
    // The address bar now finds no free page.
    window->openAddressInNewPage();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("information 没有空闲的浏览页可以使用")});
}

TEST_F(WithNavigator, CloseCurrentFreesTheNavigatorsSlot) {
    startWithNavigator("2\r\n", 3);
    window->pageTabs()->setCurrentIndex(2);
    window->closeCurrentPage();
    // Three sites took slots 0 to 2. Closing page 2 in the main window frees slot 1, which the
    // navigator would then use next.
    EXPECT_FALSE(slots.inUse(1));
    EXPECT_EQ(slots.firstFree(), 1);
}

} // namespace
