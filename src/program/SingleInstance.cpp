/*
 * Settles whether this start runs on the folder or hands its request to the program already there.
 * start() tries the folder's socket, then the lock, in turn until one of them decides or the
 * patience runs out. The start that gets the lock listens; a connection let in by admit() is read
 * by answer(), and its request ends in carryOut(), which calls the handler or keeps the request
 * until setRequestHandler() brings one. Requests are posted to the event loop, so none is carried
 * out before it runs.
 */
#include "program/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <utility>

namespace {

// Without a known process id a single blank takes the place of the id in the sentence.
QString holderNamed(const WorkingFolderLock& lock) {
    return lock.holderProcess() > 0 ? QStringLiteral("（进程 %1）").arg(lock.holderProcess())
                                    : QStringLiteral(" ");
}

} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), m_lock(folder), m_folder(folder) {}

SingleInstance::~SingleInstance() {
    // Null unless this start got the lock. The body runs before m_lock is destroyed, so listening
    // stops before the folder is given up.
    if (m_server)
        m_server->close();
}

SingleInstance::Start SingleInstance::start(int patienceMs) {
    const QDeadlineTimer deadline(patienceMs);
    // Each round gives deliver() the time left but at least 500: with 120 ms left it still gets
    // 500, so one delivery is tried even with no patience at all.
    for (;;) {
        // Asked first: a holder whose lock file was removed, or that is starting and not listening yet,
        // answers all the same.
        m_lastDelivery =
            FolderSocket::deliver(m_folder, m_request, int(qMax<qint64>(deadline.remainingTime(), 500)));
        if (m_lastDelivery.outcome == FolderSocket::Delivery::Outcome::Answered)
            return Start::Handed;
        switch (m_lock.acquire()) {
        case WorkingFolderLock::Outcome::Held:
            // The lock alone makes this start First; a failed listen() costs a warning, not the
            // start.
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
                return m_lastDelivery.outcome == FolderSocket::Delivery::Outcome::Silent ? Start::NoAnswer
                                                                                         : Start::Unreachable;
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
    case Start::Unreachable:
        return unreachableReason();
    case Start::OtherHost:
        return m_lock.whyNotHeld(WorkingFolderLock::Outcome::OtherHost);
    case Start::Unlocked:
        return m_lock.whyNotHeld(WorkingFolderLock::Outcome::Unavailable);
    }
    return {};
}

// The holder may work well where this start cannot see it, so ending it is advised only for a holder
// whose window does not work either.
QString SingleInstance::unreachableReason() const {
    using Outcome = FolderSocket::Delivery::Outcome;
    QString why;
    switch (m_lastDelivery.outcome) {
    case Outcome::OtherUser:
        why =
            QStringLiteral("这个文件夹的连接名称被另一个用户（用户号 %1）的程序占用了，这次启动没有把请求交给"
                           "那个程序。请在正在运行的 Tobrin 窗口里操作。")
                .arg(m_lastDelivery.otherUser);
        break;
    case Outcome::Closed:
        why = QStringLiteral("它没有接受请求就关闭了连接，也许同时有太多程序在联系它。请稍后再试。");
        break;
    default:
        why =
            QStringLiteral("没有程序在这个文件夹的连接名称上等待。它也许还在启动，也许运行在这次启动看不到的"
                           "环境里（例如另一个容器中），也许是较早的版本。如果它的窗口可以使用，请在那里"
                           "操作；如果这个文件夹上没有能用的 Tobrin 窗口，再结束那个进程。");
        break;
    }
    // One arg() call fills all three places, so a "%1" in the folder's name is not itself
    // replaced.
    return QStringLiteral("另一个 Tobrin%1正在使用工作文件夹 %2，但这次启动联系不上它：%3")
        .arg(holderNamed(m_lock), QDir::toNativeSeparators(m_folder), why);
}

bool SingleInstance::listen() {
    // Stays set even when listening fails, because start() then reads its errorString().
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            admit(socket);
    });
    return m_server->listen(FolderSocket::nameFor(m_folder));
}

void SingleInstance::admit(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Anyone on the host can connect to an abstract name; only the user's own programs are answered.
    if (m_open >= m_openAtOnce || !FolderSocket::peerIsThisUser(*socket)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++m_open;
    connect(socket, &QObject::destroyed, this, [this] { --m_open; });
    // Runs from admission and is not renewed by arriving bytes, so a slow trickle does not prolong
    // it. With the socket as context it lapses once the socket is deleted.
    QTimer::singleShot(m_idleMs, socket, [socket] { socket->abort(); });
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { answer(socket); });
}

void SingleInstance::setRequestHandler(std::function<void(const ProgramRequest&)> handler) {
    m_handler = std::move(handler);
    if (!m_handler)
        return;
    // The list is emptied first, then its requests are posted in the order they came, so the
    // handler is not called from inside this setter.
    for (const ProgramRequest& request : std::exchange(m_waiting, {}))
        QMetaObject::invokeMethod(
            this, [this, request] { carryOut(request); }, Qt::QueuedConnection);
}

// The later start was told its request was taken: it is kept until there is someone to carry it out. A
// caller that repeats itself meanwhile cannot pile them up.
void SingleInstance::carryOut(const ProgramRequest& request) {
    constexpr qsizetype MaxWaiting = 16;
    // Only a repeat of the last request is dropped: show, show, search keeps two, while show,
    // search, show keeps three.
    if (m_handler)
        m_handler(request);
    else if (m_waiting.size() < MaxWaiting && (m_waiting.isEmpty() || m_waiting.back() != request))
        m_waiting.append(request);
}

void SingleInstance::answer(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        // An unfinished line waits for the next readyRead, unless it already exceeds the longest
        // valid one.
        if (socket->bytesAvailable() > MaxRequestBytes)
            socket->abort();
        return;
    }
    const std::optional<ProgramRequest> request = decodeRequest(socket->readLine(MaxRequestBytes + 1));
    if (request) {
        socket->write(FolderSocket::TakenReply);
        socket->flush();
        QMetaObject::invokeMethod(
            this, [this, request = *request] { carryOut(request); }, Qt::QueuedConnection);
    }
    // Closes only after pending bytes are written, so the reply still goes out; a line that does
    // not decode gets no reply.
    socket->disconnectFromServer();
}

void bringToFront(QWidget& window) {
    // Other state bits pass through: minimized plus maximized becomes maximized plus active.
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}
