#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class Dialogs;
class DownloadList;
class QWebEngineDownloadRequest;
class QWebEngineProfile;
class QWidget;

// Files the pages lead to. Each download asks where to save the file, starting in the user's download
// folder, and is cancelled unless a place is chosen; its progress and end go to the status line and a
// failure to an information box. Pages saved with the save command report their progress the same way.
// Each one given a place, saved pages too, is an entry of the downloads list, whose 取消 cancels it; the
// list must outlive this object (be its parent).
class Downloads final : public QObject {
    Q_OBJECT
public:
    // Asks where to save, proposing a full path; an empty answer means the user declined.
    using SaveDialog = std::function<QString(const QString& suggestedPath)>;
    using StatusHandler = std::function<void(const QString&)>;

    Downloads(QWebEngineProfile* profile, Dialogs& dialogs, DownloadList& list, SaveDialog saveDialog,
              StatusHandler status, QObject* parent = nullptr);

    // The file name in the user's download folder, made when missing.
    static QString suggestedPath(const QString& fileName);

private:
    void requested(QWebEngineDownloadRequest* request);
    void follow(QWebEngineDownloadRequest* request);
    void progressed(QWebEngineDownloadRequest* request);
    void ended(QWebEngineDownloadRequest* request);
    void cancel(quint32 id);

    Dialogs& m_dialogs;
    DownloadList& m_list;
    SaveDialog m_saveDialog;
    StatusHandler m_status;
    QHash<quint32, QString> m_chosen; // download id to the path the user chose
    QHash<quint32, QPointer<QWebEngineDownloadRequest>> m_followed;
    QHash<quint32, quint64> m_entries; // download id to its entry in the list
};

// The user's download folder, where every save dialog starts. Made when missing, as it is in a new account:
// a dialog pointed at a missing folder opens in the working folder instead, among the data files.
QString downloadFolder();

// The desktop's save dialog, over the given window.
Downloads::SaveDialog fileSaveDialog(QWidget* parent);
