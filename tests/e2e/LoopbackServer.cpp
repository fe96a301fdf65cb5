/*
 * Answers loopback HTTP requests from a table of prepared responses, on Qt's event loop. Each
 * accepted socket feeds its bytes to readRequest(), which records a complete head and then closes,
 * parks, delays or answers the request. Parked sockets wait in m_held until release() sends them
 * their response through the same answer() that serves the others. Responses are looked up when a
 * request arrives, so a path has to be set up before the browser asks for it.
 */
#include "LoopbackServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>

namespace {

// A request head larger than this is not one of ours; the connection is dropped.
constexpr qsizetype MaxHeadSize = 64 * 1024;

// "/e1?q=a" has its "?" at index 3 and gives "/e1"; a target without a query comes back whole.
QByteArray pathOf(const QByteArray& target) {
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

// The ampersand goes first: replaced later, it would turn the "&lt;" made from "<" into
// "&amp;lt;".
QByteArray htmlEscaped(QByteArray text) {
    return text.replace('&', "&amp;").replace('<', "&lt;").replace('"', "&quot;");
}

QList<QByteArray> requestLineOf(const QByteArray& head) {
    return head.left(head.indexOf("\r\n")).split(' ');
}

} // namespace

LoopbackServer::LoopbackServer(std::chrono::milliseconds lifetime, QObject* parent)
    : QObject(parent), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackServer::accept);
    m_lifetime.setSingleShot(true);
    m_lifetime.setInterval(lifetime);
    // Closing the server only ends listening; connections already accepted are still answered.
    connect(&m_lifetime, &QTimer::timeout, m_server, &QTcpServer::close);
}

LoopbackServer::~LoopbackServer() = default;

bool LoopbackServer::listen() {
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return false;
    // The lifetime counts from a successful listen, not from construction.
    m_lifetime.start();
    return true;
}

quint16 LoopbackServer::port() const {
    return m_server->serverPort();
}

QByteArray LoopbackServer::origin() const {
    return "http://127.0.0.1:" + QByteArray::number(port());
}

// Does nothing for a path that was never served. Parked requests are answered at once, without the
// response's delay or the latency.
void LoopbackServer::release(const QByteArray& path) {
    const auto response = m_responses.find(path);
    if (response == m_responses.end())
        return;
    // Cleared in the stored response itself, so that later requests for the path are no longer
    // parked.
    response->held = false;
    for (const QPointer<QTcpSocket>& socket : m_held.values(path))
        if (socket)
            answer(socket, *response);
    m_held.remove(path);
}

// A socket deletes itself after disconnecting, which nulls its QPointer; the entry stays in m_held
// until release(), so only the non-null ones count.
int LoopbackServer::waiting() const {
    return int(
        std::count_if(m_held.cbegin(), m_held.cend(), [](const auto& socket) { return !socket.isNull(); }));
}

QList<QByteArray> LoopbackServer::targets() const {
    QList<QByteArray> targets;
    for (const QByteArray& head : m_heads)
        targets.append(requestLineOf(head).at(1)); // kept only when the line had its three parts
    return targets;
}

QByteArray LoopbackServer::defaultPage(const QByteArray& target) {
    const QByteArray escaped = htmlEscaped(target);
    QByteArray results;
    for (int n = 1; n <= ResultLinks; ++n) {
        const QByteArray number = QByteArray::number(n);
        results += "<li><a id=\"r" + number + "\" href=\"" + resultLinkPath(n, pathOf(target)) +
                   "\" target=\"_blank\" style=\"display:block;padding:6px\">结果 " + number + "</a></li>";
    }
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><link rel=\"icon\" href=\"data:,\">"
           "<title>page " +
           escaped + "</title></head><body><p>" + escaped + "</p><ol>" + results + "</ol></body></html>";
}

// For n = 2 and "/e1" this gives "/r2?from=%2Fe1".
QByteArray LoopbackServer::resultLinkPath(int n, const QByteArray& fromPath) {
    return "/r" + QByteArray::number(n) + "?from=" + QUrl::toPercentEncoding(QString::fromLatin1(fromPath));
}

void LoopbackServer::accept() {
    // One newConnection signal may stand for several pending connections, so the queue is emptied.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
    }
}

void LoopbackServer::readRequest(QTcpSocket* socket) {
    // The head stays in the socket's buffer until it is complete; pages are asked for with GET, no body.
    const QByteArray pending = socket->peek(MaxHeadSize);
    // A request line starts with a method's capital letters.
    if (!pending.isEmpty() && (pending.front() < 'A' || pending.front() > 'Z')) {
        // Read, or the close would reset the connection.
        socket->readAll();
        socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    if (!pending.contains("\r\n\r\n")) {
        // peek() returns at most MaxHeadSize bytes, so reaching that size without the blank line
        // means the head is too large. A shorter one waits for the next readyRead.
        if (pending.size() >= MaxHeadSize)
            socket->abort();
        return;
    }
    const QByteArray head = socket->read(pending.indexOf("\r\n\r\n") + 4);
    const QList<QByteArray> requestLine = requestLineOf(head);
    if (requestLine.size() != 3) {
        socket->abort();
        return;
    }
    // Recorded before the answer is chosen, so held and unanswered requests count too; targets()
    // relies on the three-part check above.
    m_heads.append(head);
    const QByteArray& target = requestLine.at(1);
    const auto response = m_responses.constFind(pathOf(target));
    if (response != m_responses.constEnd() && response->unanswered) {
        socket->disconnectFromHost();
    } else if (response != m_responses.constEnd() && response->held) {
        m_held.insert(response.key(), socket);
    } else {
        const Response reply = response == m_responses.constEnd()
                                   ? Response{m_defaultPage ? m_defaultPage(target) : defaultPage(target)}
                                   : *response;
        // The two waits add up: a latency of 50 ms and a delay of 12 s answer after 12050 ms.
        const std::chrono::milliseconds wait = m_latency + reply.delay;
        // The socket is the timer's context, so a connection deleted meanwhile cancels its answer.
        // The reply is captured by value because it has to outlive this call.
        if (wait.count() > 0)
            QTimer::singleShot(wait, socket, [this, socket, reply] { answer(socket, reply); });
        else
            answer(socket, reply);
    }
    Q_EMIT requestReceived(target);
}

void LoopbackServer::answer(QTcpSocket* socket, const Response& response) {
    // The larger length is declared: the default -1 yields the body's size, while 4000 over a
    // shorter body promises bytes that never come.
    socket->write("HTTP/1.1 " + response.status + "\r\n" + response.fields +
                  (response.cacheable ? "Cache-Control: max-age=3600\r\n" : "Cache-Control: no-store\r\n") +
                  "Connection: close\r\n"
                  "Content-Length: " +
                  QByteArray::number(std::max(response.declaredLength, response.body.size())) + "\r\n\r\n" +
                  response.body);
    if (!response.staysOpen)
        socket->disconnectFromHost();
}
