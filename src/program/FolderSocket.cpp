/*
 * Hands one request line to the process that listens under a name made from the user and the
 * folder. deliver connects, checks the peer's user, writes and waits for the reply line, in that
 * order and against one deadline; after a failed wait the socket's state tells a silent program
 * from one that hung up.
 */
#include "program/FolderSocket.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace FolderSocket {

QString nameFor(const QString& folder) {
    // Symbolic links to one folder give one name. canonicalPath is empty for a folder that does
    // not exist, so the folder has to be there first.
    const QByteArray canonical = QFile::encodeName(QDir(folder).canonicalPath());
    const QByteArray digest =
        QCryptographicHash::hash(canonical, QCryptographicHash::Sha256).toHex().left(24);
    return QStringLiteral("tobrin-%1-%2").arg(::geteuid()).arg(QString::fromLatin1(digest));
}

void connect(QLocalSocket& socket, const QString& folder) {
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(nameFor(folder));
}

qint64 peerUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    // The kernel fills in these credentials, not the other process.
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return -1;
    return peer.uid;
}

bool peerIsThisUser(const QLocalSocket& socket) {
    return peerUser(socket) == qint64(::geteuid());
}

Delivery deliver(const QString& folder, const QByteArray& line, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    connect(socket, folder);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return {Delivery::Outcome::NoProgram};
    // A request may hold a keyword, which is not for other users' eyes.
    if (!peerIsThisUser(socket))
        return {Delivery::Outcome::OtherUser, peerUser(socket)};
    socket.write(line);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return {socket.state() == QLocalSocket::ConnectedState ? Delivery::Outcome::Silent
                                                               : Delivery::Outcome::Closed};
    // The reply may come in pieces, so a whole line is waited for.
    while (!socket.canReadLine()) {
        if (deadline.hasExpired())
            return {Delivery::Outcome::Silent};
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return {socket.state() == QLocalSocket::ConnectedState ? Delivery::Outcome::Silent
                                                                   : Delivery::Outcome::Closed};
    }
    // The comparison includes the newline; any other line counts as Closed.
    return {socket.readLine(64) == TakenReply ? Delivery::Outcome::Answered : Delivery::Outcome::Closed};
}

} // namespace FolderSocket
