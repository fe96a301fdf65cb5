#pragma once

#include "program/FolderSocket.h"
#include "program/ProgramRequest.h"
#include "program/WorkingFolderLock.h"

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;
class QWidget;

// The working folder's one program, found by later starts on the same folder: the program that holds the
// folder's lock listens on a local socket named after the user and the folder (FolderSocket), and a later
// start hands it its request (to show its main window, to search, ...), then ends. The socket answers the
// user's own programs only. A program that answers there owns the folder, whatever became of its lock file.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Start {
        First,       // this program holds the folder and answers later starts
        Handed,      // the program that holds the folder was asked to come to the front
        NoAnswer,    // a program holds the folder, takes the connection, but does not answer
        Unreachable, // a program holds the folder, but this start cannot reach it
        OtherHost,   // the folder's lock was made on another host
        Unlocked,    // no program answers and no lock can be made: this program must not run on the folder
    };

    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Waits up to `patienceMs` for a holder that is still starting to answer.
    Start start(int patienceMs = 10000);
    // What this start asks of a program that holds the folder; by default to show its window.
    void setRequest(const ProgramRequest& request) { m_request = encodeRequest(request); }
    // Carries out what a later start on the folder asks for; called from the event loop once the answer is
    // on its way, so a slow request never keeps the later start waiting. Requests taken before there is a
    // handler (while the windows are being made) wait for it.
    void setRequestHandler(std::function<void(const ProgramRequest&)> handler);
    // Why this program does not run on the folder, after NoAnswer, Unreachable, OtherHost or Unlocked.
    QString refusal(Start start) const;
    const WorkingFolderLock& lock() const { return m_lock; }

    // Connections that have not sent their request within `idleMs` are closed, and no more than `openAtOnce`
    // are kept: callers that send nothing cannot use up the program's descriptors.
    void setConnectionLimits(int idleMs, int openAtOnce) {
        m_idleMs = idleMs;
        m_openAtOnce = openAtOnce;
    }

private:
    QString unreachableReason() const;
    bool listen();
    void admit(QLocalSocket* socket);
    void answer(QLocalSocket* socket);
    void carryOut(const ProgramRequest& request);

    WorkingFolderLock m_lock;
    QString m_folder;
    QLocalServer* m_server = nullptr;
    QByteArray m_request = encodeRequest({});
    std::function<void(const ProgramRequest&)> m_handler;
    QList<ProgramRequest> m_waiting; // taken before there was a handler
    FolderSocket::Delivery m_lastDelivery;
    int m_idleMs = 5000;
    int m_openAtOnce = 32;
    int m_open = 0;
};

// The window leaves the task bar or its place behind other windows, keeps maximized if it was, and takes
// the focus.
void bringToFront(QWidget& window);
