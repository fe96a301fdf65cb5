// The downloads list as the user reaches it, by its key and its menu item, and works its buttons; the list's
// entries are put in as the browser reports them.
#include "window/downloads/DownloadsWindow.h"
#include "pages/model/DownloadList.h"
#include "window/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace {

// Starts the main window for each test and finds the DownloadList inside it. The tests call the
// list's started, finished, failed and cancelled themselves, then look at what the window, the
// recorded boxes and the recorded shell calls show.
class DownloadsWindowTest : public MainWindowFixture {
protected:
    // Found among the window's children, so it lives no longer than the window does.
    DownloadList* list = nullptr;

    void SetUp() override {
        start();
        window->activateWindow();
        // Activation comes later from the window system, and the tests send keys to the focused
        // widget. If it never comes, the fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        list = window->findChild<DownloadList*>();
        ASSERT_NE(list, nullptr);
        // Tests compare the whole list of boxes, so those from the start-up must not count.
        dialogs.shown.clear();
    }
    // Null while the main window has no such child, which downloadsShown takes as not shown. The
    // row and button helpers use the result unchecked, so the list must have been opened before
    // them.
    DownloadsWindow* downloadsWindow() const { return window->findChild<DownloadsWindow*>(); }
    bool downloadsShown() const { return downloadsWindow() && downloadsWindow()->isVisible(); }
    void pressCtrlJ() {
        // With no focused widget the key goes to the main window, since keyClick needs a target.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, Qt::Key_J, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    QString filePath(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // A finished download whose file is there.
    quint64 finishedDownload(const QString& name) {
        // Four bytes, matching the 4 of 4 reported below. The file must really be there for the
        // tests that open it.
        TempWorkDir::write(name, "data");
        const quint64 id = list->started(filePath(name), false, {});
        list->progressed(id, 4, 4);
        list->finished(id);
        return id;
    }
    // Row 0 is the newest entry: after old.zip and then 新.zip, row 1 is old.zip. The click goes to
    // the viewport because visualRect answers in its coordinates.
    void clickRow(int row) {
        QTreeView* view = downloadsWindow()->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(list->index(row, DownloadList::NameColumn)).center());
    }
    // A click on a disabled button would do nothing, so the failure names the button at once. The
    // assertion leaves only this helper; the calling test goes on.
    void click(QPushButton* button) {
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString boxes() const { return dialogs.shown.join(u'\n'); }
};

TEST_F(DownloadsWindowTest, CtrlJShowsTheListFromTheKeywordFieldWhichKeepsItsText) {
    window->keywordField()->setFocus();
    QTest::keyClicks(window->keywordField(), QStringLiteral("abc"));
    // No row is clicked in this test, so the open button can be enabled below only if showing the
    // list selects this entry.
    finishedDownload(QStringLiteral("a.zip"));
    pressCtrlJ();
    ASSERT_TRUE(downloadsShown());
    EXPECT_EQ(downloadsWindow()->windowTitle(), QStringLiteral("下载列表"));
    EXPECT_EQ(window->keywordField()->text(), QStringLiteral("abc"));
    // The entry is selected, ready for Enter.
    EXPECT_TRUE(downloadsWindow()->openButton()->isEnabled());

    // Esc puts it away; the key brings the same window back.
    DownloadsWindow* first = downloadsWindow();
    QTest::keyClick(first->view(), Qt::Key_Escape);
    // The pointer is used again below, so Esc must hide the window and not delete it.
    EXPECT_FALSE(first->isVisible());
    // The desktop gives the main window back its activation.
    window->activateWindow();
    // Ctrl+J is sent to the focused widget, which has to be the main window's again and not one in
    // the hidden list.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    pressCtrlJ();
    EXPECT_EQ(downloadsWindow(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << boxes().toStdString();
}

TEST_F(DownloadsWindowTest, TheFileMenuHoldsItBelowTheSavesWithItsKey) {
    auto* file = window->findChild<QMenu*>(QStringLiteral("F1"));
    ASSERT_NE(file, nullptr);
    QStringList names;
    for (QAction* item : file->actions())
        names.append(item->isSeparator() ? QStringLiteral("-") : item->objectName());
    // Object names in menu order with a dash for each separator, so an item moved to another group
    // fails as well as a missing one.
    EXPECT_EQ(names,
              QStringList({QStringLiteral("P1"), QStringLiteral("R1"), QStringLiteral("-"),
                           QStringLiteral("S1"), QStringLiteral("A3"), QStringLiteral("saveMergedResults"),
                           QStringLiteral("showDownloads"), QStringLiteral("-"), QStringLiteral("E1")}));
    QAction* item = window->action(QStringLiteral("showDownloads"));
    EXPECT_EQ(item->text(), QStringLiteral("下载列表(&J)"));
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_J));
    item->trigger();
    EXPECT_TRUE(downloadsShown());
}

// Only the user opens the list: downloads that start and end leave it as it is.
TEST_F(DownloadsWindowTest, DownloadsEndingWhileTheListIsClosedDoNotOpenIt) {
    finishedDownload(QStringLiteral("a.zip"));
    const quint64 failing = list->started(filePath(QStringLiteral("b.zip")), false, {});
    list->failed(failing, QStringLiteral("网络连接出错"));
    // Lets an opening that was queued happen, so that the check below would see it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(downloadsShown());

    pressCtrlJ();
    ASSERT_TRUE(downloadsShown());
    // From here the list window exists but is hidden, unlike above, where it had not been asked
    // for yet.
    downloadsWindow()->close();
    finishedDownload(QStringLiteral("c.zip"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(downloadsShown());
    // The entries a.zip, b.zip and c.zip: those added while the list was closed count too, the
    // failed one included.
    EXPECT_EQ(list->count(), 3);
}

struct ButtonsCase {
    const char* name;
    DownloadEntry::State state;
    // Whether each button is expected to be enabled. In the rows below, folder is true for each
    // state, while cancel and remove are opposites: cancel for a running download, remove for an
    // ended one.
    bool open, folder, cancel, remove;
};

// gtest finds this by the argument's type and prints the name in place of the row's raw bytes.
void PrintTo(const ButtonsCase& row, std::ostream* os) {
    *os << row.name;
}

class DownloadButtons : public DownloadsWindowTest, public ::testing::WithParamInterface<ButtonsCase> {};

TEST_P(DownloadButtons, FollowTheSelectedEntrysState) {
    // No a.zip is written here, yet the Finished row expects the open button enabled: the button
    // goes by the entry's state, not by the file on disk.
    const quint64 id = list->started(filePath(QStringLiteral("a.zip")), false, {});
    // An entry starts out running, so that state needs no further call; the others are reached by
    // one report each.
    switch (GetParam().state) {
    case DownloadEntry::State::Running:
        break;
    case DownloadEntry::State::Finished:
        list->finished(id);
        break;
    case DownloadEntry::State::Cancelled:
        list->cancelled(id);
        break;
    case DownloadEntry::State::Failed:
        list->failed(id, QStringLiteral("无法写入文件"));
        break;
    }
    pressCtrlJ();
    ASSERT_TRUE(downloadsShown());
    const DownloadsWindow* shown = downloadsWindow();
    EXPECT_EQ(shown->openButton()->isEnabled(), GetParam().open);
    EXPECT_EQ(shown->openFolderButton()->isEnabled(), GetParam().folder);
    EXPECT_EQ(shown->cancelButton()->isEnabled(), GetParam().cancel);
    EXPECT_EQ(shown->removeButton()->isEnabled(), GetParam().remove);
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, DownloadButtons,
    ::testing::Values(ButtonsCase{"Running", DownloadEntry::State::Running, false, true, true, false},
                      ButtonsCase{"Finished", DownloadEntry::State::Finished, true, true, false, true},
                      ButtonsCase{"Cancelled", DownloadEntry::State::Cancelled, false, true, false, true},
                      ButtonsCase{"Failed", DownloadEntry::State::Failed, false, true, false, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(DownloadsWindowTest, OpenAndOpenFolderHandTheSelectedEntryToTheDesktop) {
    finishedDownload(QStringLiteral("old.zip"));
    finishedDownload(QStringLiteral("新.zip"));
    pressCtrlJ();
    clickRow(1);
    click(downloadsWindow()->openButton());
    click(downloadsWindow()->openFolderButton());
    // Enter on the newest entry opens it as 打开 does.
    clickRow(0);
    QTest::keyClick(downloadsWindow()->view(), Qt::Key_Return);
    // The shell records its calls in order: the file of row 1, the directory holding it, then the
    // newest file.
    EXPECT_EQ(shell.opened, QList<QUrl>({QUrl::fromLocalFile(filePath(QStringLiteral("old.zip"))),
                                         QUrl::fromLocalFile(dir.path()),
                                         QUrl::fromLocalFile(filePath(QStringLiteral("新.zip")))}));
    // What the opener tells comes from the event loop.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << boxes().toStdString();
}

struct NotOpenedCase {
    const char* name;
    // The fake shell's answer, used for the file and for the folder alike.
    Shell::Opening opening;
    const char* fileText;   // before the file's path
    const char* folderText; // before the folder's path
};

void PrintTo(const NotOpenedCase& row, std::ostream* os) {
    *os << row.name;
}

class NotOpened : public DownloadsWindowTest, public ::testing::WithParamInterface<NotOpenedCase> {};

// What the desktop's opener says once it has ended, not only that it started.
TEST_P(NotOpened, IsToldInABoxNamingThePath) {
    shell.localOpening = GetParam().opening;
    finishedDownload(QStringLiteral("a.zip"));
    pressCtrlJ();
    click(downloadsWindow()->openButton());
    // The answer arrives through the event loop after the click has returned. Waiting for the
    // first box before the second click keeps the two in a fixed order.
    QTRY_COMPARE(dialogs.shown.size(), 1);
    click(downloadsWindow()->openFolderButton());
    QTRY_COMPARE(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown,
              QStringList(
                  {QStringLiteral("information ") + QString::fromUtf8(GetParam().fileText) +
                       filePath(QStringLiteral("a.zip")),
                   QStringLiteral("information ") + QString::fromUtf8(GetParam().folderText) + dir.path()}));
}

INSTANTIATE_TEST_SUITE_P(MainWindow, NotOpened,
                         ::testing::Values(NotOpenedCase{"NoProgram", Shell::Opening::NoProgram,
                                                         "桌面上没有可以打开这个文件的程序。文件在：",
                                                         "桌面上没有可以打开文件夹的程序。文件夹在："},
                                           NotOpenedCase{
                                               "OpenerFailed", Shell::Opening::Failed,
                                               "打开这个文件的程序报告失败，文件没有打开。文件在：",
                                               "打开文件夹的程序报告失败，文件夹没有打开。文件夹在："}),
                         [](const auto& row) { return std::string(row.param.name); });

// The list outlives the files it names: a file deleted or moved since stays listed, and both 打开 and
// 打开所在文件夹 say it is gone rather than open what no longer holds it.
TEST_F(DownloadsWindowTest, AFileGoneSinceItsDownloadIsToldAndStaysListed) {
    finishedDownload(QStringLiteral("a.zip"));
    // The entry stays finished in the list, so both buttons are still enabled for the clicks
    // below.
    ASSERT_TRUE(QFile::remove(filePath(QStringLiteral("a.zip"))));
    pressCtrlJ();
    click(downloadsWindow()->openButton());
    click(downloadsWindow()->openFolderButton());
    const QString gone = QStringLiteral("information 文件已不在：") + filePath(QStringLiteral("a.zip")) +
                         QStringLiteral("\n它已被删除或移到了别处。");
    EXPECT_EQ(dialogs.shown, QStringList({gone, gone}));
    // The missing file is noticed before the shell is asked, even for the folder, which still
    // exists.
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_EQ(list->count(), 1);
}

// Gone while the opener looked for a program: the opener's failure is told as the file gone.
TEST_F(DownloadsWindowTest, AFileGoneWhileItOpensIsToldAsGone) {
    shell.localOpening = Shell::Opening::Failed;
    finishedDownload(QStringLiteral("a.zip"));
    pressCtrlJ();
    click(downloadsWindow()->openButton());
    // The order matters: the file is there at the click, so the opening begins, and it is gone
    // before the event loop delivers the failure. Removed earlier, it would repeat the test above.
    ASSERT_TRUE(QFile::remove(filePath(QStringLiteral("a.zip"))));
    QTRY_COMPARE(dialogs.shown,
                 QStringList(QStringLiteral("information 文件已不在：") + filePath(QStringLiteral("a.zip")) +
                             QStringLiteral("\n它已被删除或移到了别处。")));
}

TEST_F(DownloadsWindowTest, CancelAsksTheBrowserAndRemoveTakesAnEndedEntryOff) {
    int cancels = 0;
    finishedDownload(QStringLiteral("done.zip"));
    // Started second, so it is row 0. The callback stands for the browser's own cancel and only
    // counts.
    const quint64 running = list->started(filePath(QStringLiteral("running.zip")), false, [&] { ++cancels; });
    pressCtrlJ();
    DownloadsWindow* shown = downloadsWindow();
    clickRow(0);
    click(shown->cancelButton());
    // The click runs the callback once; that the download has ended is reported separately, by the
    // call below.
    EXPECT_EQ(cancels, 1);
    list->cancelled(running); // as the browser reports it
    EXPECT_FALSE(shown->cancelButton()->isEnabled());
    EXPECT_EQ(list->data(list->index(0, DownloadList::StateColumn)).toString(), QStringLiteral("已取消"));

    // Takes the cancelled entry off row 0, so done.zip moves up from row 1 to row 0.
    click(shown->removeButton());
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->at(0).path, filePath(QStringLiteral("done.zip")));
    // The entry after it is selected, and Delete removes it as the button does.
    EXPECT_TRUE(shown->removeButton()->isEnabled());
    QTest::keyClick(shown->view(), Qt::Key_Delete);
    EXPECT_EQ(list->count(), 0);
    // With the list empty nothing is selected, so even this button, enabled for an entry in each
    // state, is off.
    EXPECT_FALSE(shown->openFolderButton()->isEnabled());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << boxes().toStdString();
}

} // namespace
