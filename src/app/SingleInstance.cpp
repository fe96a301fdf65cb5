/*
 * Settles which start runs on a folder by asking at the folder's socket and trying for its lock in
 * turn. The start that gets the lock listens and answers later ones from its event loop; a start
 * that gets an answer has handed over its request. The asking side uses blocking waits and needs
 * no event loop. The request must be set before start(), which sends it.
 */
#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Both sides use this line: the asking start takes any other reply as no answer.
const QByteArray ShownReply = "shown\n";

// The runtime folder and the socket's mode keep other users out already; the peer's credentials make sure
// of it wherever the runtime folder is shared (no XDG_RUNTIME_DIR, a temporary folder instead).
bool fromThisUser(const QLocalSocket& socket) {
    // A failed query counts as another user's socket.
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), m_lock(folder), m_socketPath(socketPathFor(folder)) {}

SingleInstance::~SingleInstance() {
    if (m_server)
        m_server->close();
}

QString SingleInstance::socketPathFor(const QString& folder) {
    // The canonical path gives one socket for every spelling of the folder, symbolic links
    // included; it is empty for a folder that does not exist. The digest is cut to 24 digits
    // because the system limits a socket path to about a hundred bytes.
    const QByteArray canonical = QFile::encodeName(QDir(folder).canonicalPath());
    const QByteArray digest =
        QCryptographicHash::hash(canonical, QCryptographicHash::Sha256).toHex().left(24);
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/tobrin-") +
           QString::fromLatin1(digest);
}

SingleInstance::Start SingleInstance::start(int patienceMs) {
    // Bounds the rounds, not the last question: each gets at least 500 ms, so even a patience of 0
    // asks once.
    const QDeadlineTimer deadline(patienceMs);
    for (;;) {
        // Asked first: a holder whose lock file was removed, or that is starting and not listening yet,
        // answers all the same.
        if (askHolderToShow(int(qMax<qint64>(deadline.remainingTime(), 500))))
            return Start::Handed;
        switch (m_lock.acquire()) {
        case WorkingFolderLock::Outcome::Held:
            // Failing to listen is only a warning, since the lock still keeps others off the
            // folder; later starts then end with NoAnswer.
            if (!listen())
                std::fprintf(stderr,
                             "tobrin: warning: later starts on this folder cannot reach this one (%s)\n",
                             qPrintable(m_server->errorString()));
            return Start::First;
        case WorkingFolderLock::Outcome::OtherHost:
            return Start::OtherHost;
        case WorkingFolderLock::Outcome::Unavailable:
            return Start::Unlocked;
        case WorkingFolderLock::Outcome::HeldElsewhere:
            // The holder may be starting and not listen yet, or may just have ended.
            if (deadline.hasExpired())
                return Start::NoAnswer;
            // The next round asks and tries the lock again, so this start takes over if the holder
            // has ended meanwhile.
            QThread::msleep(100);
            break;
        }
    }
}

QString SingleInstance::refusal(Start start) const {
    switch (start) {
    case Start::First:
    case Start::Handed:
        break;
    case Start::NoAnswer:
        return m_lock.whyNotHeld(WorkingFolderLock::Outcome::HeldElsewhere);
    case Start::OtherHost:
        return m_lock.whyNotHeld(WorkingFolderLock::Outcome::OtherHost);
    case Start::Unlocked:
        return m_lock.whyNotHeld(WorkingFolderLock::Outcome::Unavailable);
    }
    return {};
}

bool SingleInstance::listen() {
    m_server = new QLocalServer(this);
    // Takes effect only if set before listen().
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the folder's lock, this program owns the name: a socket file under it is a killed program's.
    QLocalServer::removeServer(m_socketPath);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!fromThisUser(*socket)) {
                socket->abort();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { answer(socket); });
        }
    });
    return m_server->listen(m_socketPath);
}

void SingleInstance::answer(QLocalSocket* socket) {
    // A line may arrive in pieces: this returns and the next readyRead tries again. A sender that
    // passes the limit without a line end is cut off, which bounds the buffer.
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > MaxRequestBytes)
            socket->abort();
        return;
    }
    const std::optional<ProgramRequest> request = decodeRequest(socket->readLine(MaxRequestBytes + 1));
    // A line that does not decode gets no reply, only the close, so its sender does not take the
    // request as handed over.
    if (request) {
        socket->write(ShownReply);
        socket->flush();
        if (m_handler)
            QMetaObject::invokeMethod(
                this, [this, request = *request] { m_handler(request); }, Qt::QueuedConnection);
    }
    // Closes only after the pending reply is written, unlike abort().
    socket->disconnectFromServer();
}

bool SingleInstance::askHolderToShow(int timeoutMs) const {
    // One deadline covers connecting, sending and the reply, so the three waits together stay
    // within the timeout.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(m_request);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    while (!socket.canReadLine())
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    return socket.readLine(64) == ShownReply;
}

void bringToFront(QWidget& window) {
    // Clears only the minimized bit, so a maximized window stays maximized.
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}
