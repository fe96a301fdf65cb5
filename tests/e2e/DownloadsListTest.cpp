#include "E2eFixture.h"

#include "pages/model/DownloadList.h"
#include "window/downloads/DownloadsWindow.h"

#include <QAction>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

#include <deque>

namespace {

// Answers each save dialog as the user does, with the next file name in a folder of its own; records the
// paths the dialogs proposed.
class SaveDialogAnswers final {
public:
    QTemporaryDir folder;
    std::deque<QString> names;
    QStringList proposed;

    SaveDialogAnswers() {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { answer(); });
        m_poll.start(10);
    }
    QString path(const QString& name) const { return folder.filePath(name); }

private:
    void answer() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || names.empty())
            return;
        proposed.append(dialog->selectedFiles().value(0));
        // Typed into the name field, as the user does: selectFile leaves a field that has the focus alone.
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!field)
            return;
        field->setText(path(names.front()));
        names.pop_front();
        static_cast<QDialog*>(dialog)->accept(); // the file dialog checks the answer as its OK does
    }
    QTimer m_poll;
};

QByteArray attachment(const char* name) {
    return QByteArray(
               "Content-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"") +
           name + "\"\r\n";
}

class DownloadsList : public EndToEnd {
protected:
    SaveDialogAnswers answers;
    DownloadList* list = nullptr;
    int page = -1;

    void SetUp() override {
        EndToEnd::SetUp();
        writeCatalogue({server.origin() + "/e1?q="}, {});
        start();
        list = window->findChild<DownloadList*>();
        ASSERT_NE(list, nullptr);
        page = openInNewPage("/site");
        ASSERT_GT(page, 0) << "the page never loaded";
    }
    // The page's link leads to a file the user saves under the name.
    void download(const QByteArray& path, const char* savedName) {
        answers.names.push_back(QString::fromUtf8(savedName));
        browser(page)->navigate(server.url(path));
    }
    QString state(int row) const {
        return list->data(list->index(row, DownloadList::StateColumn)).toString();
    }
    QString rows() const {
        QStringList lines;
        for (int row = 0; row < list->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < DownloadList::ColumnCount; ++column)
                cells.append(list->data(list->index(row, column)).toString());
            lines.append(cells.join(QStringLiteral(" | ")));
        }
        return lines.join(u'\n');
    }
    DownloadsWindow* downloadsWindow() const { return window->findChild<DownloadsWindow*>(); }
    void pressCtrlJ() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(target, Qt::Key_J, Qt::ControlModifier);
        ASSERT_TRUE(runEventsUntil([&] { return downloadsWindow() && downloadsWindow()->isVisible(); }));
    }
    static QByteArray bytesOf(int size) {
        QByteArray bytes;
        for (int i = 0; i < size; ++i)
            bytes.append(char(i * 7 % 251));
        return bytes;
    }
};

// Three downloads from the loopback server: one finishes, one the user cancels from the list while it runs,
// one the server cuts short. The list shows them the newest first with their states; the status line and the
// failure's box say what they said before the list was there.
TEST_F(DownloadsList, ShowsADownloadFinishedOneCancelledAndOneFailed) {
    const QByteArray done = bytesOf(200 * 1024);
    server.serve("/done", {.body = done, .fields = attachment("report.bin")});
    server.serve("/slow", {.body = QByteArray(64 * 1024, 's'),
                           .fields = attachment("movie.bin"),
                           .declaredLength = 50 * 1024 * 1024,
                           .staysOpen = true});
    server.serve("/cut",
                 {.body = QByteArray(4000, 'c'), .fields = attachment("cut.bin"), .declaredLength = 1000000});

    download("/done", "报告.bin");
    ASSERT_TRUE(runEventsUntil([&] { return list->rowCount() == 1 && state(0) == QStringLiteral("已完成"); },
                               LoadTimeoutMs))
        << rows().toStdString();
    EXPECT_EQ(window->statusText(), QStringLiteral("下载完成：") + answers.path(QStringLiteral("报告.bin")));
    // The dialog proposed the server's name in the download folder.
    ASSERT_EQ(answers.proposed.size(), 1);
    EXPECT_TRUE(answers.proposed.first().endsWith(QStringLiteral("/report.bin")))
        << answers.proposed.first().toStdString();
    // Finishing leaves the list closed.
    EXPECT_EQ(downloadsWindow(), nullptr);

    download("/slow", "movie.bin");
    ASSERT_TRUE(runEventsUntil(
        [&] {
            return list->rowCount() == 2 && state(0) == QStringLiteral("下载中") && list->at(0).received > 0;
        },
        LoadTimeoutMs))
        << rows().toStdString();
    EXPECT_EQ(list->data(list->index(0, DownloadList::SizeColumn)).toString(), QStringLiteral("50 MB"));
    EXPECT_TRUE(
        list->data(list->index(0, DownloadList::ProgressColumn), DownloadList::PercentRole).isValid());

    // The user opens the list, the running download selected at the top, and cancels it.
    pressCtrlJ();
    DownloadsWindow* shown = downloadsWindow();
    ASSERT_TRUE(shown->cancelButton()->isEnabled());
    QTest::mouseClick(shown->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(runEventsUntil([&] { return state(0) == QStringLiteral("已取消"); }, LoadTimeoutMs))
        << rows().toStdString();
    EXPECT_EQ(window->statusText(),
              QStringLiteral("下载已取消：") + answers.path(QStringLiteral("movie.bin")));
    EXPECT_FALSE(shown->cancelButton()->isEnabled());

    download("/cut", "cut.bin");
    ASSERT_TRUE(runEventsUntil(
        [&] { return list->rowCount() == 3 && state(0).startsWith(QStringLiteral("失败")); }, LoadTimeoutMs))
        << rows().toStdString();
    EXPECT_EQ(rows(), QStringLiteral("cut.bin | 977 KB |  | 失败：服务器出错或文件不完整\n"
                                     "movie.bin | 50 MB |  | 已取消\n"
                                     "报告.bin | 200 KB |  | 已完成"));
    EXPECT_EQ(window->statusText(), QStringLiteral("下载失败：") + answers.path(QStringLiteral("cut.bin")));
    ASSERT_EQ(boxesShown().size(), 1) << boxesShown().join(u'\n').toStdString();
    EXPECT_TRUE(boxesShown().first().startsWith(QStringLiteral("information 下载失败：") +
                                                answers.path(QStringLiteral("cut.bin"))));

    // The finished one opens on the desktop, and holds what the server sent.
    QTreeView* view = shown->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(list->index(2, DownloadList::NameColumn)).center());
    QTest::mouseClick(shown->openButton(), Qt::LeftButton);
    EXPECT_EQ(program->shell.opened,
              QList<QUrl>({QUrl::fromLocalFile(answers.path(QStringLiteral("报告.bin")))}));
    QFile saved(answers.path(QStringLiteral("报告.bin")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll() == done) << "the saved file differs from the one served";
}

// Pages saved with 保存当前页 are listed beside the downloads, private browsing's too: they belong to the
// run.
TEST_F(DownloadsList, ListsSavedPagesAndPrivateDownloads) {
    answers.names.push_back(QStringLiteral("网页.mhtml"));
    window->command(MainWindow::Command::SavePage)->trigger();
    ASSERT_TRUE(runEventsUntil([&] { return list->rowCount() == 1 && state(0) == QStringLiteral("已完成"); },
                               LoadTimeoutMs))
        << rows().toStdString();
    EXPECT_TRUE(list->at(0).savedPage);
    EXPECT_EQ(list->at(0).path, answers.path(QStringLiteral("网页.mhtml")));
    EXPECT_GT(QFileInfo(list->at(0).path).size(), 0);
    EXPECT_EQ(list->data(list->index(0, DownloadList::SizeColumn)).toString(),
              byteCountText(QFileInfo(list->at(0).path).size()));

    window->action(QStringLiteral("privateBrowsing"))->trigger();
    page = openInNewPage("/private");
    ASSERT_GT(page, 0) << "the private page never loaded";
    server.serve("/done", {.body = bytesOf(1000), .fields = attachment("private.bin")});
    download("/done", "private.bin");
    ASSERT_TRUE(runEventsUntil([&] { return list->rowCount() == 2 && state(0) == QStringLiteral("已完成"); },
                               LoadTimeoutMs))
        << rows().toStdString();
    EXPECT_EQ(list->at(0).path, answers.path(QStringLiteral("private.bin")));

    // Ending private browsing keeps what it listed; what still runs is cancelled with the private profile.
    server.serve("/slow", {.body = QByteArray(64 * 1024, 's'),
                           .fields = attachment("slow.bin"),
                           .declaredLength = 50 * 1024 * 1024,
                           .staysOpen = true});
    download("/slow", "slow.bin");
    ASSERT_TRUE(
        runEventsUntil([&] { return list->rowCount() == 3 && list->at(0).received > 0; }, LoadTimeoutMs))
        << rows().toStdString();
    window->action(QStringLiteral("privateBrowsing"))->trigger();
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_TRUE(runEventsUntil([&] { return state(0) == QStringLiteral("已取消"); }, LoadTimeoutMs))
        << rows().toStdString();
    EXPECT_EQ(state(1), QStringLiteral("已完成"));
    EXPECT_TRUE(boxesShown().isEmpty()) << boxesShown().join(u'\n').toStdString();
}

} // namespace
