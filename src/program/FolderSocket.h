#pragma once

#include <QByteArray>
#include <QString>

class QLocalSocket;

// Where the program that works in a folder takes the requests of later starts: a name in the abstract
// socket namespace made of the user id and the folder's canonical path. No environment variable goes into
// it, so every start of the user on the folder finds the same name, and no file stands for it to be left
// behind, cleaned away or linked elsewhere. Anyone on the host may connect to or bind such a name, so both
// ends check the other's user id.
namespace FolderSocket {

QString nameFor(const QString& folder);
void connect(QLocalSocket& socket, const QString& folder);
// The user id of the process at the other end of a connected socket; -1 when the system does not say.
qint64 peerUser(const QLocalSocket& socket);
bool peerIsThisUser(const QLocalSocket& socket);

// What became of a request line handed to the folder's program.
struct Delivery {
    enum class Outcome {
        Answered,  // the program took the request
        NoProgram, // nothing takes connections under the folder's name
        Silent,    // connected, but no answer came in time
        Closed,    // the program closed the connection without taking the request
        OtherUser, // another user's process holds the folder's name; nothing was sent to it
    };
    Outcome outcome = Outcome::NoProgram;
    qint64 otherUser = -1; // after OtherUser
};
// Waits up to `timeoutMs`.
Delivery deliver(const QString& folder, const QByteArray& line, int timeoutMs);

// The line the program answers a request it took with.
inline const QByteArray TakenReply = "shown\n";

} // namespace FolderSocket
