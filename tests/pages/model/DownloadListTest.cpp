/*
 * Downloads are driven here as a browser would drive them: started gives an id, later reports name
 * that id, and the table is read back by row and column. The list puts the newest entry on top, so
 * a row number changes as entries come and go while an id does not. Other tests check the texts
 * for byte counts and interruption reasons, and which path may be opened for an entry in each
 * state, using real files in a temporary directory.
 */
#include "pages/model/DownloadList.h"
#include "support/QtPrinting.h"
#include "support/TempWorkDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// One report of the browser about a download.
struct Report {
    // The kind has no default, so each report names it; the fields after it matter only to some
    // kinds.
    enum Kind { Progress, Finish, Cancel, Fail, Resume } kind;
    qint64 received = 0;
    // -1 stands for a size the browser does not know.
    qint64 total = -1;
    const char* reason = "";
};

struct EntryCase {
    const char* name;
    QList<Report> reports;
    const char* row; // 文件名 | 大小 | 进度 | 状态, as the table shows them
};

void PrintTo(const EntryCase& row, std::ostream* os) {
    *os << row.name;
}

// Reads the cells through the model interface, as a view would. An empty cell still takes its
// place, so a missing percentage appears as two spaces between the bars.
QString shownRow(const DownloadList& list, int row) {
    QStringList cells;
    for (int column = 0; column < DownloadList::ColumnCount; ++column)
        cells.append(list.data(list.index(row, column)).toString());
    return cells.join(QStringLiteral(" | "));
}

// Only Progress uses the byte counts and only Fail uses the reason, which is UTF-8 in the tables.
void report(DownloadList& list, quint64 id, const Report& r) {
    switch (r.kind) {
    case Report::Progress:
        list.progressed(id, r.received, r.total);
        break;
    case Report::Finish:
        list.finished(id);
        break;
    case Report::Cancel:
        list.cancelled(id);
        break;
    case Report::Fail:
        list.failed(id, QString::fromUtf8(r.reason));
        break;
    case Report::Resume:
        list.resumed(id);
        break;
    }
}

class DownloadEntries : public ::testing::TestWithParam<EntryCase> {};

TEST_P(DownloadEntries, ShowTheirNameSizeProgressAndState) {
    DownloadList list;
    // The empty last argument is the callback that asks the browser to cancel; these rows never
    // call cancel, so none is needed.
    const quint64 id = list.started(QStringLiteral("/home/u/下载/报告.pdf"), false, {});
    for (const Report& r : GetParam().reports)
        report(list, id, r);
    // An assertion rather than an expectation, because the checks below read row 0.
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(shownRow(list, 0), QString::fromUtf8(GetParam().row));
    // The name column shows only the file name, so the tooltip is where the folder can be seen,
    // and it must be the same in each state.
    EXPECT_EQ(list.data(list.index(0, DownloadList::NameColumn), Qt::ToolTipRole).toString(),
              QStringLiteral("/home/u/下载/报告.pdf"));
}

constexpr qint64 MB = 1024 * 1024;

// The size cell shows the total when it is known: a quarter of a megabyte out of one reads 1.0 MB
// and 25%. With a total of -1 it shows what has arrived, and the percentage stays empty. Once an
// entry has ended the percentage goes, and a cancelled one of unknown size shows no size either.
// Received bytes beyond the total still read 100%.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadEntries,
    ::testing::Values(
        EntryCase{"JustStarted", {}, "报告.pdf | 0 字节 |  | 下载中"},
        EntryCase{
            "RunningOfAKnownSize", {{Report::Progress, MB / 4, MB}}, "报告.pdf | 1.0 MB | 25% | 下载中"},
        EntryCase{"RunningOfAnUnknownSizeShowsWhatCame",
                  {{Report::Progress, 300 * 1024, -1}},
                  "报告.pdf | 300 KB |  | 下载中"},
        EntryCase{"Finished",
                  {{Report::Progress, 3 * MB / 2, 3 * MB / 2}, {Report::Finish}},
                  "报告.pdf | 1.5 MB |  | 已完成"},
        EntryCase{"FinishedOfAnUnknownSizeShowsWhatWasWritten",
                  {{Report::Progress, 2048, -1}, {Report::Finish}},
                  "报告.pdf | 2.0 KB |  | 已完成"},
        EntryCase{"CancelledOfAKnownSize",
                  {{Report::Progress, 100, 20 * MB}, {Report::Cancel}},
                  "报告.pdf | 20 MB |  | 已取消"},
        EntryCase{"CancelledOfAnUnknownSizeShowsNone",
                  {{Report::Progress, 100, -1}, {Report::Cancel}},
                  "报告.pdf |  |  | 已取消"},
        EntryCase{"FailedWithItsReason",
                  {{Report::Progress, 4000, MB}, {Report::Fail, 0, -1, "服务器出错或文件不完整"}},
                  "报告.pdf | 1.0 MB |  | 失败：服务器出错或文件不完整"},
        EntryCase{"ResumedAfterAFailureRunsAgain",
                  {{Report::Fail, 0, -1, "网络连接出错"}, {Report::Resume}, {Report::Progress, MB / 2, MB}},
                  "报告.pdf | 1.0 MB | 50% | 下载中"},
        EntryCase{"ReportsAfterTheEndChangeNothing",
                  {{Report::Progress, MB, MB},
                   {Report::Finish},
                   {Report::Progress, 5, 10},
                   {Report::Fail, 0, -1, "无法写入文件"},
                   {Report::Cancel}},
                  "报告.pdf | 1.0 MB |  | 已完成"},
        EntryCase{"ProgressBeyondTheSizeStopsAtAHundred",
                  {{Report::Progress, 2 * MB, MB}},
                  "报告.pdf | 1.0 MB | 100% | 下载中"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(DownloadList, ListsTheNewestFirstAndKeepsEachEntryToItsId) {
    DownloadList list;
    const quint64 first = list.started(QStringLiteral("/d/a.zip"), false, {});
    const quint64 second = list.started(QStringLiteral("/d/新闻.mhtml"), true, {});
    const quint64 third = list.started(QStringLiteral("/d/c.iso"), false, {});
    // Reports arrive out of row order on purpose: the first download is now the bottom row and the
    // third the top one.
    list.finished(first);
    list.failed(third, QStringLiteral("网络连接出错"));
    ASSERT_EQ(list.rowCount(), 3);
    // It failed before any progress, with no known size, so its size cell is empty. The finished
    // entry two rows down, equally without progress, reads 0 字节.
    EXPECT_EQ(shownRow(list, 0), QStringLiteral("c.iso |  |  | 失败：网络连接出错"));
    EXPECT_EQ(shownRow(list, 1), QStringLiteral("新闻.mhtml | 0 字节 |  | 下载中"));
    EXPECT_EQ(shownRow(list, 2), QStringLiteral("a.zip | 0 字节 |  | 已完成"));
    EXPECT_TRUE(list.at(1).savedPage);
    EXPECT_EQ(list.rowOf(second), 1);

    // A running entry stays; an ended one goes, and the others keep their ids.
    EXPECT_FALSE(list.remove(1));
    // Removing the top row moves the others up: the second download goes from row 1 to row 0 and
    // the first from row 2 to row 1. The progress report below must still reach the second by its
    // id.
    EXPECT_TRUE(list.remove(0));
    EXPECT_FALSE(list.rowOf(third).has_value());
    list.progressed(second, 10, 20);
    EXPECT_EQ(shownRow(list, 0), QStringLiteral("新闻.mhtml | 20 字节 | 50% | 下载中"));
    EXPECT_EQ(list.rowOf(first), 1);
    // The removed one's later reports are ignored.
    list.resumed(third);
    EXPECT_EQ(list.rowCount(), 2);
}

TEST(DownloadList, CancelAsksTheBrowserOnlyWhileTheEntryRuns) {
    DownloadList list;
    int asked = 0;
    // The callback stands for the request to the browser, and the counter tells how often it was
    // made.
    const quint64 id = list.started(QStringLiteral("/d/a.zip"), false, [&] { ++asked; });
    // cancel takes a row, as the user picks one, while cancelled takes the id, as the browser
    // reports it.
    list.cancel(0);
    EXPECT_EQ(asked, 1);
    // The state follows the browser's report, not the asking.
    EXPECT_EQ(downloadStateText(list.at(0)), QStringLiteral("下载中"));
    list.cancelled(id);
    // The entry has ended, so this must not reach the callback again.
    list.cancel(0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(downloadStateText(list.at(0)), QStringLiteral("已取消"));
}

TEST(DownloadList, HeadersNameTheColumns) {
    DownloadList list;
    QStringList headers;
    for (int column = 0; column < DownloadList::ColumnCount; ++column)
        headers.append(list.headerData(column, Qt::Horizontal).toString());
    EXPECT_EQ(headers, QStringList({QStringLiteral("文件名"), QStringLiteral("大小"), QStringLiteral("进度"),
                                    QStringLiteral("状态")}));
}

struct BytesCase {
    const char* name;
    qint64 bytes;
    const char* text;
};

void PrintTo(const BytesCase& row, std::ostream* os) {
    *os << row.name;
}

class ByteCounts : public ::testing::TestWithParam<BytesCase> {};

TEST_P(ByteCounts, ReadAsBytesUpToAKilobyteThenOneDecimalBelowTen) {
    EXPECT_EQ(byteCountText(GetParam().bytes), QString::fromUtf8(GetParam().text));
}

// The unit is chosen from the exact count, before rounding. One byte less than a megabyte is
// 1023.999 KB, which rounds to 1024 KB and does not become 1.0 MB. 9728 bytes are 9.5 times 1024
// and keep their decimal, while 10240 give exactly 10 and lose it.
INSTANTIATE_TEST_SUITE_P(Cases, ByteCounts,
                         ::testing::Values(BytesCase{"Nothing", 0, "0 字节"},
                                           BytesCase{"JustBelowAKilobyte", 1023, "1023 字节"},
                                           BytesCase{"AKilobyte", 1024, "1.0 KB"},
                                           BytesCase{"NineAndAHalfKilobytes", 9728, "9.5 KB"},
                                           BytesCase{"TenKilobytesLoseTheDecimal", 10240, "10 KB"},
                                           BytesCase{"JustBelowAMegabyte", MB - 1, "1024 KB"},
                                           BytesCase{"AMegabyte", MB, "1.0 MB"},
                                           BytesCase{"FourGigabytes", 4 * 1024 * MB, "4.0 GB"}),
                         [](const auto& row) { return std::string(row.param.name); });

struct ReasonCase {
    const char* name;
    int reason;
    const char* text;
};

void PrintTo(const ReasonCase& row, std::ostream* os) {
    *os << row.name;
}

class InterruptReasons : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(InterruptReasons, ReadByTheirRange) {
    EXPECT_EQ(interruptionText(GetParam().reason), QString::fromUtf8(GetParam().text));
}

// The rows sit where the wording changes: 19 is still a file error and 20 a network one, 39 still
// a server error and 40 a stopped download. Codes outside the known ranges, here 0 and 50, read as
// unknown.
INSTANTIATE_TEST_SUITE_P(Cases, InterruptReasons,
                         ::testing::Values(ReasonCase{"NoReason", 0, "原因不明"},
                                           ReasonCase{"FileFailed", 1, "无法写入文件"},
                                           ReasonCase{"FileLast", 19, "无法写入文件"},
                                           ReasonCase{"NetworkFailed", 20, "网络连接出错"},
                                           ReasonCase{"ServerFailed", 30, "服务器出错或文件不完整"},
                                           ReasonCase{"ServerLast", 39, "服务器出错或文件不完整"},
                                           ReasonCase{"UserCanceled", 40, "下载被中止"},
                                           ReasonCase{"Newer", 50, "原因不明"}),
                         [](const auto& row) { return std::string(row.param.name); });

// A file deleted or moved after its download, and its folder too, is told as gone, by 打开所在文件夹 too.
TEST(DownloadOpenings, NameThePathOrSayWhyNot) {
    // The directory must exist before the write below, which names its file only by a relative
    // path that is then looked up under dir.path().
    TempWorkDir dir;
    TempWorkDir::write(QStringLiteral("saved/报告.pdf"), "%PDF-");
    DownloadEntry entry;
    entry.path = QDir(dir.path()).filePath(QStringLiteral("saved/报告.pdf"));
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("saved"));

    // A new entry counts as still running, so its file is refused, but its folder can already be
    // opened.
    EXPECT_EQ(fileToOpen(entry).refusal, QStringLiteral("文件还没有下载完：") + entry.path);
    EXPECT_EQ(folderToOpen(entry).path, folder);
    entry.state = DownloadEntry::State::Failed;
    EXPECT_EQ(fileToOpen(entry).refusal, QStringLiteral("下载没有完成，没有文件可以打开：") + entry.path);
    entry.state = DownloadEntry::State::Finished;
    EXPECT_EQ(fileToOpen(entry).path, entry.path);
    EXPECT_EQ(fileToOpen(entry).refusal, QString());

    // The file moves out of the folder and the folder stays, so only the file is missing. For a
    // finished entry, opening the folder is then refused too, in the same words as opening the
    // file.
    ASSERT_TRUE(QFile::rename(entry.path, QDir(dir.path()).filePath(QStringLiteral("moved.pdf"))));
    EXPECT_EQ(fileToOpen(entry).path, QString());
    EXPECT_EQ(fileToOpen(entry).refusal,
              QStringLiteral("文件已不在：") + entry.path + QStringLiteral("\n它已被删除或移到了别处。"));
    EXPECT_EQ(folderToOpen(entry).refusal, fileToOpen(entry).refusal);
    // A download that did not finish has no file to miss: its folder opens.
    entry.state = DownloadEntry::State::Cancelled;
    EXPECT_EQ(folderToOpen(entry).path, folder);

    // With the folder gone, even an entry that never had a file is refused, and the message names
    // the folder instead of the file.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_EQ(folderToOpen(entry).path, QString());
    EXPECT_EQ(folderToOpen(entry).refusal,
              QStringLiteral("文件夹已不在：") + folder + QStringLiteral("\n它已被删除或移到了别处。"));
}

} // namespace
