/*
 * Answers HTTP requests from a table of prepared responses, one request to a connection. A socket
 * is read until its request head is complete; the head is then recorded, the path is cut out of
 * it, and the request is answered at once or parked until release() is called for its path.
 * Reading is driven by Qt's signals, so requests are taken in only while the event loop runs.
 */
#include "HttpTestServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

HttpTestServer::HttpTestServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        }
    });
}

HttpTestServer::~HttpTestServer() = default;

bool HttpTestServer::listen() {
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QString HttpTestServer::url(const QByteArray& path) const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort()) + QString::fromLatin1(path);
}

void HttpTestServer::serveHtml(const QByteArray& path, const QByteArray& html) {
    serve(path, {"Content-Type: text/html; charset=utf-8\r\n", html});
}

void HttpTestServer::release(const QByteArray& path) {
    m_responses[path].held = false;
    // The list is emptied and built anew: requests for this path are answered, those for other
    // paths go back in, and those whose socket is gone are dropped.
    const auto waiting = m_waiting;
    m_waiting.clear();
    for (const auto& [socket, waitingPath] : waiting) {
        if (!socket)
            continue;
        if (waitingPath == path)
            answer(socket, path);
        else
            m_waiting.append({socket, waitingPath});
    }
}

void HttpTestServer::readRequest(QTcpSocket* socket) {
    // Peeking leaves the bytes in the socket, so a head that arrives in pieces is looked at again,
    // whole, on a later readyRead.
    const QByteArray pending = socket->peek(64 * 1024);
    if (!pending.contains("\r\n\r\n"))
        return;
    const QByteArray head = socket->read(pending.indexOf("\r\n\r\n") + 4);
    m_heads.append(head);
    QByteArray path = head.left(head.indexOf("\r\n")).split(' ').value(1);
    // The query is cut off for the lookup: "/a?x=1" is answered as "/a", while the recorded head
    // keeps it.
    path = path.left(path.indexOf('?') < 0 ? path.size() : path.indexOf('?'));
    if (m_responses.value(path).held)
        m_waiting.append({socket, path});
    else
        answer(socket, path);
}

void HttpTestServer::answer(QTcpSocket* socket, const QByteArray& path) {
    const auto found = m_responses.constFind(path);
    const QByteArray status = found == m_responses.constEnd() ? "404 Not Found" : "200 OK";
    const Response response =
        found == m_responses.constEnd() ? Response{"Content-Type: text/plain\r\n", "not here"} : *found;
    // With the default declaredLength of -1 the body's size wins; 1000000 declared over a
    // 4000-byte body is sent as 1000000.
    socket->write("HTTP/1.1 " + status + "\r\n" + response.fields +
                  "Cache-Control: no-store\r\nConnection: close\r\nContent-Length: " +
                  QByteArray::number(std::max(response.declaredLength, response.body.size())) + "\r\n\r\n" +
                  response.body);
    // Bytes still waiting to be written go out before the connection closes.
    socket->disconnectFromHost();
}
