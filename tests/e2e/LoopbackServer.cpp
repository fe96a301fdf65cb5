#include "LoopbackServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// A request head larger than this is not one of ours; the connection is dropped.
constexpr qsizetype MaxHeadSize = 64 * 1024;

QByteArray pathOf(const QByteArray& target) {
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

} // namespace

LoopbackServer::LoopbackServer(std::chrono::milliseconds lifetime, QObject* parent)
    : QObject(parent), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackServer::accept);
    m_lifetime.setSingleShot(true);
    m_lifetime.setInterval(lifetime);
    connect(&m_lifetime, &QTimer::timeout, m_server, &QTcpServer::close);
}

LoopbackServer::~LoopbackServer() = default;

bool LoopbackServer::listen() {
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return false;
    m_lifetime.start();
    return true;
}

quint16 LoopbackServer::port() const {
    return m_server->serverPort();
}

QByteArray LoopbackServer::origin() const {
    return "http://127.0.0.1:" + QByteArray::number(port());
}

void LoopbackServer::clearRecord() {
    m_targets.clear();
    m_requestLines.clear();
}

QByteArray LoopbackServer::defaultPage(const QByteArray& target) {
    QByteArray escaped = target;
    escaped.replace('&', "&amp;").replace('<', "&lt;");
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><link rel=\"icon\" href=\"data:,\">"
           "<title>page " +
           escaped + "</title></head><body><p>" + escaped + "</p></body></html>";
}

void LoopbackServer::accept() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
    }
}

void LoopbackServer::readRequest(QTcpSocket* socket) {
    // The head stays in the socket's buffer until it is complete; pages are asked for with GET, no body.
    const QByteArray pending = socket->peek(MaxHeadSize);
    if (!pending.contains("\r\n\r\n")) {
        if (pending.size() >= MaxHeadSize)
            socket->abort();
        return;
    }
    const QByteArray head = socket->read(pending.indexOf("\r\n\r\n") + 4);
    const QByteArray requestLine = head.left(head.indexOf("\r\n"));
    const QList<QByteArray> parts = requestLine.split(' ');
    if (parts.size() != 3) {
        socket->abort();
        return;
    }
    m_requestLines.append(requestLine);
    m_targets.append(parts.at(1));
    answer(socket, parts.at(1));
    Q_EMIT requestReceived(parts.at(1));
}

void LoopbackServer::answer(QTcpSocket* socket, const QByteArray& target) {
    const auto page = m_pages.constFind(pathOf(target));
    const QByteArray body = page != m_pages.constEnd() ? *page
                            : m_defaultPage            ? m_defaultPage(target)
                                                       : defaultPage(target);
    socket->write("HTTP/1.1 200 OK\r\n"
                  "Content-Type: text/html; charset=utf-8\r\n"
                  "Cache-Control: no-store\r\n"
                  "Connection: close\r\n"
                  "Content-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
}
