/*
 * Turns a web profile's download requests into save questions, list entries and status texts. A
 * new request goes through requested, which settles its path and accepts it, and then to follow,
 * which hooks up its signals; progressed and ended pass those on to the list and the status line.
 * Three maps keyed by download id hold the chosen path, the request being followed and the list
 * entry. They share one lifetime: ended clears the id from all of them, so a later request with
 * that id starts afresh.
 */
#include "pages/browser/Downloads.h"

#include "core/Dialogs.h"
#include "pages/model/DownloadList.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

namespace {

QString savedPath(const QWebEngineDownloadRequest* request) {
    return QDir(request->downloadDirectory()).filePath(request->downloadFileName());
}

QString verb(const QWebEngineDownloadRequest* request) {
    return request->isSavePageDownload() ? QStringLiteral("保存") : QStringLiteral("下载");
}

} // namespace

Downloads::Downloads(QWebEngineProfile* profile, Dialogs& dialogs, DownloadList& list, SaveDialog saveDialog,
                     StatusHandler status, QObject* parent)
    : QObject(parent), m_dialogs(dialogs), m_list(list), m_saveDialog(std::move(saveDialog)),
      m_status(std::move(status)) {
    connect(profile, &QWebEngineProfile::downloadRequested, this, &Downloads::requested);
}

QString Downloads::suggestedPath(const QString& fileName) {
    return QDir(downloadFolder()).filePath(fileName);
}

void Downloads::requested(QWebEngineDownloadRequest* request) {
    // A page saved with the save command arrives already accepted, its place chosen.
    if (request->state() == QWebEngineDownloadRequest::DownloadRequested) {
        // The engine resumes a download cut off by the network as a new request with the same id; the
        // user has already said where it goes.
        const QString path = m_chosen.contains(request->id())
                                 ? m_chosen.value(request->id())
                                 : m_saveDialog(suggestedPath(request->downloadFileName()));
        // A declined request returns before follow, so it never gets a list entry or a place in
        // the maps.
        if (path.isEmpty()) {
            request->cancel();
            m_status(QStringLiteral("下载已取消：%1").arg(request->downloadFileName()));
            return;
        }
        m_chosen.insert(request->id(), path);
        const QFileInfo target(path);
        // Folder and name are set separately and before accept, since the engine takes no change
        // of place afterwards: "/home/u/a.zip" becomes "/home/u" and "a.zip".
        request->setDownloadDirectory(target.absolutePath());
        request->setDownloadFileName(target.fileName());
        request->accept();
    }
    follow(request);
}

void Downloads::follow(QWebEngineDownloadRequest* request) {
    // A resumed download takes over from the request it resumes, which hears no more.
    if (QWebEngineDownloadRequest* previous = m_followed.value(request->id());
        previous && previous != request)
        disconnect(previous, nullptr, this, nullptr);
    m_followed.insert(request->id(), request);
    // An entry is still here only if the earlier request with this id has not been through ended;
    // its row is then reused instead of a second one being added.
    if (const auto entry = m_entries.constFind(request->id()); entry != m_entries.cend())
        m_list.resumed(*entry);
    else
        m_entries.insert(request->id(),
                         m_list.started(savedPath(request), request->isSavePageDownload(),
                                        [self = QPointer<Downloads>(this), id = request->id()] {
                                            // The list can outlive this object and still hold the
                                            // callback, hence the guarded pointer. It captures the
                                            // id, not the request, so after a resumption it
                                            // reaches the newer request.
                                            if (self)
                                                self->cancel(id);
                                        }));
    connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this,
            [this, request] { progressed(request); });
    // An interrupted download can still be resumed, so it never counts as finished; its state tells.
    connect(request, &QWebEngineDownloadRequest::stateChanged, this, [this, request] {
        if (request->state() != QWebEngineDownloadRequest::DownloadInProgress)
            ended(request);
    });
    m_status(QStringLiteral("正在%1 %2 ...").arg(verb(request), request->downloadFileName()));
    // A request that left the in-progress state before the connections were made sends no further
    // signal for it, so its end is handled here.
    if (request->state() != QWebEngineDownloadRequest::DownloadInProgress)
        ended(request);
}

void Downloads::progressed(QWebEngineDownloadRequest* request) {
    const qint64 total = request->totalBytes();
    const qint64 received = request->receivedBytes();
    m_list.progressed(m_entries.value(request->id()), received, total);
    // Without a known total the amount is whole kilobytes: 512 of 2048 bytes shows 25%, while 5000
    // bytes of an unknown total show 4 KB.
    const QString amount = total > 0 ? QStringLiteral("%1%").arg(received * 100 / total)
                                     : QStringLiteral("%1 KB").arg(received / 1024);
    m_status(QStringLiteral("正在%1 %2 (%3) ...").arg(verb(request), request->downloadFileName(), amount));
}

void Downloads::ended(QWebEngineDownloadRequest* request) {
    // Comes first so that no later signal from this request finds its id already gone from the
    // maps.
    disconnect(request, nullptr, this, nullptr);
    m_followed.remove(request->id());
    m_chosen.remove(request->id());
    const quint64 entry = m_entries.take(request->id());
    const QString path = QDir::toNativeSeparators(savedPath(request));
    const int reason = int(request->interruptReason());
    m_list.progressed(entry, request->receivedBytes(), request->totalBytes());
    switch (request->state()) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        m_list.finished(entry);
        m_status(QStringLiteral("%1完成：%2").arg(verb(request), path));
        break;
    case QWebEngineDownloadRequest::DownloadCancelled:
        m_list.cancelled(entry);
        m_status(QStringLiteral("%1已取消：%2").arg(verb(request), path));
        break;
    default:
        m_list.failed(entry, interruptionText(reason));
        m_status(QStringLiteral("%1失败：%2").arg(verb(request), path));
        m_dialogs.information(QStringLiteral("%1失败：%2\n%3（%4）")
                                  .arg(verb(request), path, interruptionText(reason))
                                  .arg(reason));
        break;
    }
}

void Downloads::cancel(quint32 id) {
    // An unknown or finished id yields a null pointer, so a late cancel does nothing. Otherwise
    // the list is updated through ended, once the state changes.
    if (QWebEngineDownloadRequest* request = m_followed.value(id))
        request->cancel();
}

QString downloadFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QDir().mkpath(folder);
    return folder;
}

Downloads::SaveDialog fileSaveDialog(QWidget* parent) {
    // The returned function may run after the window is gone; the pointer is then null and the
    // dialog opens without a parent.
    QPointer<QWidget> owner(parent);
    return [owner](const QString& suggestedPath) {
        return QFileDialog::getSaveFileName(owner, QStringLiteral("保存文件"), suggestedPath);
    };
}
