/*
 * Holds the run's downloads as table rows and turns the browser's reports into model signals.
 * started() hands out an id, and later reports look up their row by it, because rows shift
 * whenever a newer entry goes in at the front. Reports change an entry through find() and announce
 * it through rowChanged(). The free functions at the end work from the values passed to them, some
 * also checking the disk, and give the texts for the columns and for opening a file or folder.
 */
#include "pages/model/DownloadList.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

DownloadList::DownloadList(QObject* parent) : QAbstractTableModel(parent) {}

quint64 DownloadList::started(const QString& path, bool savedPage, CancelHandler cancel) {
    Item item;
    item.entry.id = m_nextId++;
    item.entry.path = path;
    item.entry.savedPage = savedPage;
    item.cancel = std::move(cancel);
    // Announces row 0 before the list changes, as the model contract asks; attached views then
    // move their selections and persistent indexes down by one.
    beginInsertRows({}, 0, 0);
    m_items.prepend(std::move(item));
    endInsertRows();
    return m_items.first().entry.id;
}

void DownloadList::progressed(quint64 id, qint64 received, qint64 total) {
    DownloadEntry* entry = find(id);
    // A report that repeats the same figures emits nothing, which spares the views a needless
    // repaint.
    if (!entry || (entry->received == received && entry->total == total))
        return;
    entry->received = received;
    entry->total = total;
    rowChanged(id);
}

void DownloadList::resumed(quint64 id) {
    // Looks among ended entries too, so a cancelled or failed download can run again under its old
    // id and row. Its received and total figures stay until the next progress report.
    DownloadEntry* entry = find(id, true);
    if (!entry || entry->state == DownloadEntry::State::Running)
        return;
    entry->state = DownloadEntry::State::Running;
    entry->failure.clear();
    rowChanged(id);
}

void DownloadList::finished(quint64 id) {
    end(id, DownloadEntry::State::Finished);
}

void DownloadList::cancelled(quint64 id) {
    end(id, DownloadEntry::State::Cancelled);
}

void DownloadList::failed(quint64 id, const QString& reason) {
    end(id, DownloadEntry::State::Failed, reason);
}

void DownloadList::end(quint64 id, DownloadEntry::State state, const QString& failure) {
    // Finds running entries only, so the first end wins: a failure reported after a cancellation
    // changes neither the state nor the text.
    DownloadEntry* entry = find(id);
    if (!entry)
        return;
    entry->state = state;
    entry->failure = failure;
    rowChanged(id);
}

void DownloadList::cancel(int row) {
    // Only passes the wish on. The entry stays Running until the browser reports through
    // cancelled() or another end, so a second call before that runs the handler again.
    if (row < 0 || row >= count() || at(row).state != DownloadEntry::State::Running)
        return;
    // A copy: the handler may report the end at once, which changes the list.
    const CancelHandler handler = m_items.at(row).cancel;
    if (handler)
        handler();
}

bool DownloadList::remove(int row) {
    // A running entry has to stay, because its cancel handler lives in the row and later reports
    // look the row up by id.
    if (row < 0 || row >= count() || at(row).state == DownloadEntry::State::Running)
        return false;
    beginRemoveRows({}, row, row);
    m_items.removeAt(row);
    endRemoveRows();
    return true;
}

std::optional<int> DownloadList::rowOf(quint64 id) const {
    const auto found = std::find_if(m_items.cbegin(), m_items.cend(),
                                    [id](const Item& item) { return item.entry.id == id; });
    if (found == m_items.cend())
        return std::nullopt;
    return int(found - m_items.cbegin());
}

// The pointer leads into m_items, so use it before anything adds or removes a row.
DownloadEntry* DownloadList::find(quint64 id, bool orEnded) {
    const std::optional<int> row = rowOf(id);
    if (!row)
        return nullptr;
    DownloadEntry& entry = m_items[*row].entry;
    return orEnded || entry.state == DownloadEntry::State::Running ? &entry : nullptr;
}

void DownloadList::rowChanged(quint64 id) {
    // Covers the whole row, since a change of state also changes the size text and empties or
    // fills the progress column.
    if (const std::optional<int> row = rowOf(id))
        Q_EMIT dataChanged(index(*row, 0), index(*row, ColumnCount - 1));
}

int DownloadList::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children; only the root has rows.
    return parent.isValid() ? 0 : count();
}

int DownloadList::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DownloadList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    const DownloadEntry& entry = at(index.row());
    // Answered for any column, and before the display role is singled out. An invalid QVariant
    // means the share is unknown, which a progress bar can tell apart from 0.
    if (role == PercentRole) {
        if (const std::optional<int> percent = downloadPercent(entry))
            return *percent;
        return {};
    }
    if (role == Qt::ToolTipRole)
        return QDir::toNativeSeparators(entry.path);
    if (role == Qt::TextAlignmentRole && index.column() == SizeColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case NameColumn:
        return QFileInfo(entry.path).fileName();
    case SizeColumn:
        return downloadSizeText(entry);
    case ProgressColumn:
        if (const std::optional<int> percent = downloadPercent(entry))
            return QStringLiteral("%1%").arg(*percent);
        return QString();
    case StateColumn:
        return downloadStateText(entry);
    default:
        return {};
    }
}

QVariant DownloadList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("文件名");
    case SizeColumn:
        return QStringLiteral("大小");
    case ProgressColumn:
        return QStringLiteral("进度");
    case StateColumn:
        return QStringLiteral("状态");
    default:
        return {};
    }
}

QString downloadStateText(const DownloadEntry& entry) {
    switch (entry.state) {
    case DownloadEntry::State::Running:
        return QStringLiteral("下载中");
    case DownloadEntry::State::Finished:
        return QStringLiteral("已完成");
    case DownloadEntry::State::Cancelled:
        return QStringLiteral("已取消");
    case DownloadEntry::State::Failed:
        return entry.failure.isEmpty() ? QStringLiteral("失败") : QStringLiteral("失败：") + entry.failure;
    }
    return {};
}

// While it runs, the whole size when the server told it, else what has come; once complete, what was
// written. An ended one that is not complete has its whole size only when that was told.
QString downloadSizeText(const DownloadEntry& entry) {
    switch (entry.state) {
    case DownloadEntry::State::Running:
        // A total of 0 counts as told. With total -1 and 2048 bytes received, the text is "2.0
        // KB".
        return byteCountText(entry.total >= 0 ? entry.total : entry.received);
    case DownloadEntry::State::Finished:
        // The larger figure covers both an unknown total, which is negative, and a last progress
        // report that fell short of the total.
        return byteCountText(std::max(entry.received, entry.total));
    default:
        return entry.total >= 0 ? byteCountText(entry.total) : QString();
    }
}

std::optional<int> downloadPercent(const DownloadEntry& entry) {
    // Leaving out a total of 0 also keeps the division below from dividing by zero.
    if (entry.state != DownloadEntry::State::Running || entry.total <= 0)
        return std::nullopt;
    // Whole-number division rounds down, so 999 of 1000 bytes gives 99, and 100 appears only when
    // everything has come. More bytes than announced are held at 100.
    return int(std::clamp<qint64>(entry.received * 100 / entry.total, 0, 100));
}

QString byteCountText(qint64 bytes) {
    if (bytes < 1024)
        return QStringLiteral("%1 字节").arg(bytes);
    const char* const units[] = {"KB", "MB", "GB", "TB"};
    // Starts at KB, as smaller counts have returned already. 1536 bytes give 1.5 and "1.5 KB";
    // 12,582,912 bytes give 12288, then 12 after one more division, and "12 MB".
    double value = double(bytes) / 1024;
    int unit = 0;
    // Stops at index 3, the last unit, so larger counts stay in TB and simply grow.
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    // One decimal for small figures, where it tells; none beyond.
    return QStringLiteral("%1 %2").arg(QString::number(value, 'f', value < 10 ? 1 : 0),
                                       QLatin1String(units[unit]));
}

QString interruptionText(int reason) {
    // The ranges follow on without gaps from 1 to 40; 0, negative codes and those above 40 get the
    // unknown-reason text at the end.
    if (reason >= 1 && reason < 20)
        return QStringLiteral("无法写入文件");
    if (reason >= 20 && reason < 30)
        return QStringLiteral("网络连接出错");
    if (reason >= 30 && reason < 40)
        return QStringLiteral("服务器出错或文件不完整");
    if (reason == 40)
        return QStringLiteral("下载被中止");
    return QStringLiteral("原因不明");
}

namespace {

QString goneText(const QString& path) {
    return QStringLiteral("文件已不在：%1\n它已被删除或移到了别处。").arg(QDir::toNativeSeparators(path));
}

} // namespace

// Fills exactly one of path and refusal. The state is checked before the disk, so a file that is
// still partial is refused even though it may already exist.
DownloadOpening fileToOpen(const DownloadEntry& entry) {
    const QString shown = QDir::toNativeSeparators(entry.path);
    if (entry.state == DownloadEntry::State::Running)
        return {{}, QStringLiteral("文件还没有下载完：%1").arg(shown)};
    if (entry.state != DownloadEntry::State::Finished)
        return {{}, QStringLiteral("下载没有完成，没有文件可以打开：%1").arg(shown)};
    if (!QFileInfo(entry.path).isFile())
        return {{}, goneText(entry.path)};
    return {entry.path, {}};
}

// Shares goneText() with fileToOpen(), but a missing file matters only for a finished entry: a
// running, cancelled or failed one still opens its folder.
DownloadOpening folderToOpen(const DownloadEntry& entry) {
    const QString folder = QFileInfo(entry.path).absolutePath();
    if (!QFileInfo(folder).isDir())
        return {{},
                QStringLiteral("文件夹已不在：%1\n它已被删除或移到了别处。")
                    .arg(QDir::toNativeSeparators(folder))};
    // Its folder would show the file missing without a word.
    if (entry.state == DownloadEntry::State::Finished && !QFileInfo(entry.path).isFile())
        return {{}, goneText(entry.path)};
    return {folder, {}};
}

QString fileNotOpenedText(const QString& path, Shell::Opening opening) {
    const QString shown = QDir::toNativeSeparators(path);
    // Any other value gets the text for a program that failed, so call this only once opening has
    // not succeeded.
    if (opening == Shell::Opening::NoProgram)
        return QStringLiteral("桌面上没有可以打开这个文件的程序。文件在：%1").arg(shown);
    return QStringLiteral("打开这个文件的程序报告失败，文件没有打开。文件在：%1").arg(shown);
}

QString folderNotOpenedText(const QString& folder, Shell::Opening opening) {
    const QString shown = QDir::toNativeSeparators(folder);
    if (opening == Shell::Opening::NoProgram)
        return QStringLiteral("桌面上没有可以打开文件夹的程序。文件夹在：%1").arg(shown);
    return QStringLiteral("打开文件夹的程序报告失败，文件夹没有打开。文件夹在：%1").arg(shown);
}
