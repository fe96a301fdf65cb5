#include "search/EngineEditorDialog.h"
#include "search/EngineFigures.h"
#include "search/EngineStatusDialog.h"
#include "search/EngineTable.h"
#include "window/MainWindowFixture.h"
#include "window/engines/EngineEditing.h"
#include "window/privacy/ClearBrowsingDataDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QIcon>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds the record lines of one engine in the file's own form, folder, kind, milliseconds and
// name, ended by CRLF, in the order of the list, which is oldest first. For "ty", "ty-1" and
// {"ok", 900} it gives "ty ok 900 ty-1\r\n".
QByteArray lines(const char* folder, const char* name, const QList<std::pair<const char*, int>>& searches) {
    QByteArray bytes;
    for (const auto& [kind, ms] : searches)
        bytes += QByteArray(folder) + ' ' + kind + ' ' + QByteArray::number(ms) + ' ' + name + "\r\n";
    return bytes;
}

// A default-made outcome is a successful load, which the file writes as "ok".
const LoadOutcome Loaded{};
// The status number becomes part of the kind in the file: this one is written "http503".
const LoadOutcome Http503{LoadFailure::HttpStatus, 503};

// The main window on the fixture's catalogue (category i lists "<folder>-1".."<folder>-4") and a record
// file, with a data home of its own so that private browsing can make its profile.
class EngineRecordWindow : public MainWindowWithDataHome {
protected:
    // The file has to be there before start(), so that the window comes up with it.
    void startWithRecord(const QByteArray& bytes) {
        TempWorkDir::write(EngineRecord::DefaultPath, bytes);
        start();
    }
    QByteArray recordFile() const { return TempWorkDir::read(EngineRecord::DefaultPath); }
};

TEST_F(EngineRecordWindow, PageLoadsOfASearchGoIntoTheRecordFile) {
    start();
    window->recordEngineLoad(QStringLiteral("ty"), "ty-1", Loaded, 1200);
    window->recordEngineLoad(QStringLiteral("news"), "news-2", Http503, 80);
    window->recordEngineLoad(QStringLiteral("ty"), "ty-1", {LoadFailure::TimedOut, 0}, 30000);
    // The lines of one engine stand together: the timeout recorded third is second here, before
    // news-2, which was recorded earlier. Kinds without a status number are written as the kind
    // alone.
    EXPECT_EQ(recordFile(), "ty ok 1200 ty-1\r\nty timeout 30000 ty-1\r\nnews http503 80 news-2\r\n");
    EXPECT_EQ(window->statusBar()->currentMessage(), QString());
}

// A write waits on the disk in the thread that serves the pages: the files a search changes are written
// once its pages have ended, each once.
TEST_F(EngineRecordWindow, ASearchWritesTheRecordAndTheHistoryOnceItsPagesHaveEnded) {
    start();
    window->keywordField()->setText(QStringLiteral("天气"));
    window->command(MainWindow::Command::Search)->trigger();
    EXPECT_FALSE(QFile::exists(KeywordHistory::DefaultPath)) << "the pages wait their turn to load";
    // Three of the four pages end, one of them with a failure, while page 4 has not even started.
    // None of these ends may cause a write on its own, as the search still has a page to come.
    for (int page = 1; page <= 3; ++page) {
        browsers[page].sendLoadStarted();
        browsers[page].sendLoadEnded(page == 2 ? Http503 : Loaded);
    }
    browsers[4].sendLoadStarted();
    EXPECT_FALSE(QFile::exists(KeywordHistory::DefaultPath));
    EXPECT_FALSE(QFile::exists(EngineRecord::DefaultPath)) << "page 4 still loads";
    const QList<EngineLoad> held = window->engineRecord().loads({QStringLiteral("ty"), "ty-2"});
    ASSERT_EQ(held.size(), 1) << "what is held is read as recorded";
    EXPECT_EQ(held.first().outcome, Http503);
    browsers[4].sendLoadEnded();
    EXPECT_EQ(TempWorkDir::read(KeywordHistory::DefaultPath),
              KeywordHistory::toFileBytes({QStringLiteral("天气")}));
    const QByteArray record = recordFile();
    // One line for each page. The lines are counted, not compared, because their milliseconds come
    // from a real clock.
    EXPECT_EQ(record.count("\r\n"), 4) << record.toStdString();
    EXPECT_TRUE(record.contains(" http503 ")) << record.toStdString();
}

// The window ends with a page still loading: what it holds is written all the same.
TEST_F(EngineRecordWindow, WritesHeldForLoadingPagesAreDoneWhenTheWindowCloses) {
    start();
    window->keywordField()->setText(QStringLiteral("天气"));
    window->command(MainWindow::Command::Search)->trigger();
    browsers[1].sendLoadStarted();
    browsers[1].sendLoadEnded();
    ASSERT_FALSE(QFile::exists(EngineRecord::DefaultPath));
    // Destroys the window while pages 2 to 4 have not ended, so the held writes must be done on
    // the way out; the files are read after that.
    window.reset();
    // Page 1 alone had ended. The pages cut off by the closing add no line of their own.
    EXPECT_EQ(recordFile().count("\r\n"), 1);
    EXPECT_EQ(TempWorkDir::read(KeywordHistory::DefaultPath),
              KeywordHistory::toFileBytes({QStringLiteral("天气")}));
}

// An unknown encoding in the user's own d.txt stops that engine's search: its page shows a notice, which is
// no load of the engine's, and the box says where to mend it.
TEST_F(EngineRecordWindow, UnknownEncodingIsToldWithItsRemedyAndChargesNoEngine) {
    // The lines of the file go by engine: the empty first line leaves ty-1 as it is, and the
    // second concerns ty-2, so page 2 is the one that gets the notice below.
    TempWorkDir::write(QStringLiteral("ty/d.txt"), "\r\nXYZ\r\n");
    start();
    window->keywordField()->setText(QStringLiteral("天气"));
    window->command(MainWindow::Command::Search)->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown.front().contains(QStringLiteral("设置 → 搜索引擎设置…")))
        << dialogs.shown.front().toStdString();
    // The notice's page is started and ended like the others, so that its failed end does reach
    // the window and could be charged to ty-2 if it were taken for the engine's answer.
    for (int page = 1; page <= 4; ++page) {
        browsers[page].sendLoadStarted();
        // The notice ends as the browser ends a page of the program's own.
        browsers[page].sendLoadEnded(page == 2 ? LoadOutcome{LoadFailure::Other} : Loaded);
    }
    EXPECT_TRUE(window->engineRecord().loads({QStringLiteral("ty"), "ty-2"}).isEmpty());
    // The engines beside it are still recorded, so the empty list for ty-2 does not come from a
    // record that took nothing at all.
    EXPECT_EQ(window->engineRecord().loads({QStringLiteral("ty"), "ty-1"}).size(), 1);
}

// The window starts on a record file of 100 MB and records into it; the file comes back to its size.
TEST_F(EngineRecordWindow, HugeRecordFileStopsNeitherTheStartNorTheRecord) {
    {
        // The inner block closes the file before the window starts on it.
        QFile file(EngineRecord::DefaultPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ty ok 700 ty-1\r\n");
        // Growing the file past its 16 written bytes fills the rest with zero bytes, so one good
        // line stands before 104,857,584 bytes that are no record.
        ASSERT_TRUE(file.resize(100LL * 1024 * 1024));
    }
    start();
    ASSERT_TRUE(window->isVisible());
    window->recordEngineLoad(QStringLiteral("ty"), "ty-1", Loaded, 900);
    // The line from before the padding is kept and the new one follows it: 32 bytes in all, with
    // nothing left of the filler.
    EXPECT_EQ(recordFile(), "ty ok 700 ty-1\r\nty ok 900 ty-1\r\n");
}

TEST_F(EngineRecordWindow, UnwritableRecordIsToldOnceInTheStatusLine) {
    // A folder of the same name makes the write fail on every platform, without relying on file
    // permissions.
    ASSERT_TRUE(QDir().mkdir(EngineRecord::DefaultPath));
    start();
    window->recordEngineLoad(QStringLiteral("ty"), "ty-1", Loaded, 1200);
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("搜索引擎记录无法保存到 yq.qor（这是一个文件夹）"));
    // The first message is cleared so that a second one would be seen: an empty line after the
    // next failed write means it was not told again.
    window->statusBar()->clearMessage();
    window->recordEngineLoad(QStringLiteral("ty"), "ty-2", Loaded, 1300);
    EXPECT_EQ(window->statusBar()->currentMessage(), QString());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
}

TEST_F(EngineRecordWindow, PrivateBrowsingRecordsNothing) {
    startWithRecord("ty ok 1 ty-1\r\n");
    QAction* privateItem = window->action(QStringLiteral("privateBrowsing"));
    privateItem->trigger();
    ASSERT_TRUE(profiles.isPrivate());
    // The loads carry 1, 2 and 3 ms so that the file shows which were kept. The 2 is dropped for
    // good: it is absent from loads() now, and from the file after private browsing has ended,
    // where 1 and 3 stand.
    window->recordEngineLoad(QStringLiteral("ty"), "ty-1", Http503, 2);
    EXPECT_EQ(recordFile(), "ty ok 1 ty-1\r\n");
    EXPECT_EQ(window->engineRecord().loads({QStringLiteral("ty"), "ty-1"}).size(), 1);
    privateItem->trigger();
    ASSERT_FALSE(profiles.isPrivate());
    window->recordEngineLoad(QStringLiteral("ty"), "ty-1", Http503, 3);
    EXPECT_EQ(recordFile(), "ty ok 1 ty-1\r\nty http503 3 ty-1\r\n");
}

TEST_F(EngineRecordWindow, ClearBrowsingDataOffersTheRecordWhileItHoldsASearchAndClearsIt) {
    start();
    window->action(QStringLiteral("clearBrowsingData"))->trigger();
    QPointer<ClearBrowsingDataDialog> dialog = window->findChild<ClearBrowsingDataDialog*>();
    ASSERT_TRUE(dialog);
    // With nothing recorded the dialog has no such box at all, so a caller has to expect nullptr
    // here.
    EXPECT_EQ(dialog->checkBox(BrowsingData::EngineRecord), nullptr);
    dialog->cancelButton()->click();
    // Pending events run before the dialog is looked for again: findChild goes by type alone and
    // could return the closed one if it still existed.
    QCoreApplication::processEvents();

    window->recordEngineLoad(QStringLiteral("ty"), "ty-1", Loaded, 1200);
    window->action(QStringLiteral("clearBrowsingData"))->trigger();
    dialog = window->findChild<ClearBrowsingDataDialog*>();
    ASSERT_TRUE(dialog);
    QCheckBox* box = dialog->checkBox(BrowsingData::EngineRecord);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("搜索引擎记录"));
    EXPECT_FALSE(box->isChecked()) << "the user's to choose";
    // Unticked so that OK is not also a request to clear the cache; the test is about the record.
    dialog->checkBox(BrowsingData::Cache)->setChecked(false);
    box->setChecked(true);
    dialog->okButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(recordFile(), QByteArray(""));
    EXPECT_TRUE(window->engineRecord().isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
}

// ty-1: 9 of 10 loaded, the median 1.2 s; ty-2 failed its last five; ty-3 has none; ty-4 failed four.
const QByteArray EditorRecord =
    lines("ty", "ty-1",
          {{"ok", 1100},
           {"ok", 1150},
           {"ok", 1200},
           {"ok", 1200},
           {"noconn", 20},
           {"ok", 1200},
           {"ok", 1300},
           {"ok", 900},
           {"ok", 4000},
           {"ok", 1250}}) +
    lines("ty", "ty-2",
          {{"ok", 500}, {"http500", 1}, {"timeout", 30000}, {"refused", 1}, {"nodns", 1}, {"http404", 1}}) +
    lines("ty", "ty-4", {{"http503", 1}, {"http503", 1}, {"http503", 1}, {"http503", 1}}) +
    lines("news", "ty-3", {{"ok", 100}}); // another category's engine of that name

TEST_F(EngineRecordWindow, EditorShowsEachEnginesFiguresAndMarksTheFailingOnes) {
    startWithRecord(EditorRecord);
    window->action(QStringLiteral("EngineSettings"))->trigger();
    // The QPointer turns null when the editor is deleted, which is how the end of this test knows
    // that OK closed it for good.
    QPointer<EngineEditorDialog> editor = window->findChild<EngineEditing*>()->editor();
    ASSERT_TRUE(editor);
    auto* table = editor->findChild<QTableView*>(QStringLiteral("engineTable"));
    const auto figures = [table](int row, int role = Qt::DisplayRole) {
        return table->model()->index(row, EngineTableModel::FiguresColumn).data(role);
    };
    EXPECT_EQ(table->model()->headerData(EngineTableModel::FiguresColumn, Qt::Horizontal),
              QStringLiteral("记录"));
    // Nine times count, those of the successful loads: 900, 1100, 1150, 1200, 1200, 1200, 1250,
    // 1300 and 4000. The fifth is 1200, shown as 1.2 s. An average would be pulled up by the 4000,
    // and the 20 ms of the failed load is left out.
    EXPECT_EQ(figures(0).toString(), QStringLiteral("9/10 成功，1.2 秒"));
    // The time is that of the one success, 500 ms; the 30000 of the timeout does not enter it. The
    // words in brackets come from the five failures that follow that success.
    EXPECT_EQ(figures(1).toString(), QStringLiteral("1/6 成功，0.5 秒（最近 5 次都失败）"));
    // The record does hold a "ty-3", but under news. Figures are looked up by folder and name
    // together, so that line does not count here.
    EXPECT_EQ(figures(2).toString(), QStringLiteral("无记录"));
    // Four failures and no success: no time to show, and one short of the five in a row that bring
    // the words and the mark.
    EXPECT_EQ(figures(3).toString(), QStringLiteral("0/4 成功"));
    EXPECT_FALSE(figures(1, Qt::DecorationRole).value<QIcon>().isNull()) << "a mark beside the words";
    EXPECT_FALSE(figures(0, Qt::DecorationRole).isValid());
    EXPECT_FALSE(figures(3, Qt::DecorationRole).isValid());
    // The tooltip adds how the newest load ended, here the http404 that stands last among the
    // lines of ty-2.
    EXPECT_EQ(figures(1, Qt::ToolTipRole).toString(),
              QStringLiteral("最近 6 次搜索：1/6 成功，0.5 秒（最近 5 次都失败）；最近一次：失败：HTTP 404"));
    EXPECT_FALSE(table->model()->flags(table->model()->index(0, EngineTableModel::FiguresColumn)) &
                 Qt::ItemIsEditable);

    // A new name is a new engine for the record, as the name's cell sets it.
    ASSERT_TRUE(table->model()->setData(table->model()->index(0, EngineTableModel::NameColumn),
                                        QStringLiteral("新名字"), Qt::EditRole));
    // The figures follow the name in the table at once, before OK has written anything.
    EXPECT_EQ(figures(0).toString(), QStringLiteral("无记录"));
    // Once written, the records of engines no category lists go: the old name's, and news's "ty-3".
    editor->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor);
    // Cuts the expected bytes out of the starting record: from the first line of ty-2 on, which
    // drops the ten lines of ty-1, and up to "news ", which drops the last line. What is left,
    // ty-2 and ty-4, must come through unchanged.
    const QByteArray kept = EditorRecord.sliced(EditorRecord.indexOf("ty ok 500 ty-2"));
    EXPECT_EQ(recordFile(), kept.first(kept.indexOf("news ")));
}

// Every engine of every category, sorted by a click on a column's header; numbers sort as numbers.
TEST_F(EngineRecordWindow, EngineStatusListsEveryEngineAndSortsByEachColumn) {
    // The columns order these engines differently: by time ty-1 (0.9 s), news-3 (1.5 s), ty-2
    // (12.0 s); by success news-3 (3/3), ty-1 (1/1), ty-2 (1/2), mp3-1 (0/5). A sort by the wrong
    // column therefore shows.
    startWithRecord(lines("ty", "ty-1", {{"ok", 900}}) +
                    lines("ty", "ty-2", {{"ok", 12000}, {"http500", 1}}) +
                    lines("news", "news-3", {{"ok", 1500}, {"ok", 1500}, {"ok", 1500}}) +
                    lines("mp3", "mp3-1", QList<std::pair<const char*, int>>(5, {"timeout", 30000})));
    auto* settings = window->menuBar()->findChild<QMenu*>(QStringLiteral("N7"));
    ASSERT_TRUE(settings->actions().contains(window->action(QStringLiteral("engineStatus"))));
    window->action(QStringLiteral("engineStatus"))->trigger();
    QPointer<EngineStatusDialog> dialog = window->findChild<EngineStatusDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("引擎状态"));
    QTableView* table = dialog->table();
    // The header is clicked by position further down, so the window must be on screen and laid out
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QAbstractItemModel* model = table->model();
    ASSERT_EQ(model->rowCount(), SearchCategoryCount * 4);
    const auto text = [model](int row, int column) { return model->index(row, column).data().toString(); };
    // Joins the names of the first rows as the table shows them at that moment. It reads the model
    // the view itself uses, so the result follows each sort.
    const auto names = [&](int count) {
        QStringList result;
        for (int row = 0; row < count; ++row)
            result.append(text(row, EngineStatusModel::NameColumn));
        return result.join(u' ');
    };
    // As the categories and their engines stand.
    EXPECT_EQ(names(5), QStringLiteral("ty-1 ty-2 ty-3 ty-4 rj-1"));
    EXPECT_EQ(text(0, EngineStatusModel::CategoryColumn), QStringLiteral("综合搜索"));
    EXPECT_EQ(text(1, EngineStatusModel::SuccessColumn), QStringLiteral("1/2 成功"));
    // The time of the one load that succeeded, 12000 ms; the failed one took 1 ms and does not
    // lower it.
    EXPECT_EQ(text(1, EngineStatusModel::TimeColumn), QStringLiteral("12.0 秒"));
    EXPECT_EQ(text(1, EngineStatusModel::StateColumn), QStringLiteral("正常"));
    EXPECT_EQ(text(2, EngineStatusModel::SuccessColumn), QStringLiteral("无记录"));

    // Clicks the middle of a column's header. The position is relative to the header's viewport,
    // which is also the widget that gets the click. The first click on a column sorts it upwards,
    // the second turns it round.
    const auto clickHeader = [table](int column) {
        QHeaderView* header = table->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                 header->height() / 2));
    };
    clickHeader(EngineStatusModel::TimeColumn);
    // 0.9 s, 1.5 s, 12.0 s: as numbers, where their texts would put 12.0 before 1.5 and 0.9 after both.
    EXPECT_EQ(names(3), QStringLiteral("ty-1 news-3 ty-2"));
    EXPECT_EQ(text(3, EngineStatusModel::TimeColumn), QString()) << "engines without a time after those with";

    clickHeader(EngineStatusModel::SuccessColumn);
    clickHeader(EngineStatusModel::SuccessColumn);
    ASSERT_EQ(table->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // 3/3 before 1/1: of two rates of 100 %, the one over more searches first; then 1/2, then 0/5.
    EXPECT_EQ(names(4), QStringLiteral("news-3 ty-1 ty-2 mp3-1"));

    // Two clicks again, for the descending order: the engine in trouble comes to the top, ahead of
    // those in the normal state.
    clickHeader(EngineStatusModel::StateColumn);
    clickHeader(EngineStatusModel::StateColumn);
    EXPECT_EQ(names(1), QStringLiteral("mp3-1"));
    EXPECT_EQ(text(0, EngineStatusModel::StateColumn), QStringLiteral("最近 5 次都失败"));
    EXPECT_FALSE(
        model->index(0, EngineStatusModel::StateColumn).data(Qt::DecorationRole).value<QIcon>().isNull());

    // Positions count within a category, from 1 to 4, so several rows share the highest one. The
    // number on top is checked and not whose it is.
    clickHeader(EngineStatusModel::PositionColumn);
    clickHeader(EngineStatusModel::PositionColumn);
    EXPECT_EQ(text(0, EngineStatusModel::PositionColumn), QStringLiteral("4"));
    dialog->findChild<QPushButton*>(QStringLiteral("closeButton"))->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog);
}

} // namespace
