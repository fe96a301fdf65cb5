#pragma once

#include "core/Shell.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One download or saved page of this run, as the downloads list holds it.
struct DownloadEntry {
    enum class State { Running, Finished, Cancelled, Failed };

    quint64 id = 0; // the list's own, unique in the run
    QString path;   // where the file goes, as the user chose it
    bool savedPage = false;
    State state = State::Running;
    qint64 received = 0;
    qint64 total = -1; // unknown while negative
    QString failure;   // why it failed
};

// This run's downloads and saved pages, the newest first, as a table of 文件名, 大小, 进度 and 状态. The
// browser reports each one's start, progress and end; the user's 取消 goes back to the browser through the
// handler given at the start, and the state follows the browser's report. An entry stays when its file is
// deleted or moved (opening it then says so), and leaves the list only when the user removes it, which a
// running one cannot be.
class DownloadList final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, SizeColumn, ProgressColumn, StateColumn, ColumnCount };
    // The share done of a running entry, 0 to 100, for its progress bar; no value when it is not known.
    static constexpr int PercentRole = Qt::UserRole + 1;
    using CancelHandler = std::function<void()>;

    explicit DownloadList(QObject* parent = nullptr);

    // What the browser reports, by the id started() gave; ids of entries removed or ended are ignored,
    // except that an ended one may be resumed.
    quint64 started(const QString& path, bool savedPage, CancelHandler cancel);
    void progressed(quint64 id, qint64 received, qint64 total);
    void resumed(quint64 id);
    void finished(quint64 id);
    void cancelled(quint64 id);
    void failed(quint64 id, const QString& reason);

    // What the user asks of a row: cancel asks the browser, for a running entry; remove takes an entry that
    // no longer runs off the list, false for a running one.
    void cancel(int row);
    bool remove(int row);

    int count() const { return int(m_items.size()); }
    const DownloadEntry& at(int row) const { return m_items.at(row).entry; }
    std::optional<int> rowOf(quint64 id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Item {
        DownloadEntry entry;
        CancelHandler cancel;
    };
    // The running entry of the id, else null; `orEnded` takes an ended one too.
    DownloadEntry* find(quint64 id, bool orEnded = false);
    void end(quint64 id, DownloadEntry::State state, const QString& failure = {});
    void rowChanged(quint64 id);

    QList<Item> m_items; // the newest first
    quint64 m_nextId = 1;
};

// The texts of the list's columns.
QString downloadStateText(const DownloadEntry& entry);
QString downloadSizeText(const DownloadEntry& entry);
std::optional<int> downloadPercent(const DownloadEntry& entry);
// "512 字节", "1.5 KB", "12 MB", ...
QString byteCountText(qint64 bytes);
// Why the engine interrupted a download, from its reason code. The engine's reasons come in ranges (file,
// network, server, user); its own texts are English and, for reasons newer than Qt's list, wrong.
QString interruptionText(int reason);

// What 打开 and 打开所在文件夹 hand to the desktop: the local path, or the box text saying why there is
// nothing to open. A file is opened once it is complete; its folder at any time, unless the download is
// complete and its file gone from there.
struct DownloadOpening {
    QString path;
    QString refusal;
};
DownloadOpening fileToOpen(const DownloadEntry& entry);
DownloadOpening folderToOpen(const DownloadEntry& entry);
// The box when the desktop's opener did not open the path, by how it fared.
QString fileNotOpenedText(const QString& path, Shell::Opening opening);
QString folderNotOpenedText(const QString& folder, Shell::Opening opening);
