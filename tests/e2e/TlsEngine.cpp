/*
 * Answers a browser over TLS on connections that stay open, and keeps a record of the requests and
 * the connections they came on. A connection gets its number when its handshake begins; once
 * encrypted, its bytes collect in a buffer of its own until a whole request head is there, which
 * is then recorded and answered. listen() must succeed before origin() gives a usable address.
 */
#include "TlsEngine.h"

#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

namespace {

// A request head larger than this is no request of a browser's: the connection is closed.
constexpr qsizetype MaxHeadBytes = 16 * 1024;
constexpr char ConnectionNumber[] = "tlsEngineConnection";

// A missing file gives empty bytes, from which listen() gets a null certificate or key and returns
// false.
QByteArray readFixture(const char* name) {
    QFile file(QStringLiteral(TOBRIN_TEST_DATA "/tls/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The target is encoded again for the title, so it cannot turn into markup: "/s?q=a%20b" becomes
// "/s?q=a%2520b". The inline icon keeps the browser from asking for /favicon.ico.
QByteArray resultPage(const QByteArray& target) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><link rel=\"icon\" href=\"data:,\"><title>" +
           target.toPercentEncoding("/?=&") +
           "</title><link rel=\"stylesheet\" href=\"/style.css\"></head><body><p>结果</p>"
           "<script src=\"/app.js\"></script></body></html>";
}

} // namespace

TlsEngine::TlsEngine(std::chrono::milliseconds lifetime, QObject* parent) : QObject(parent) {
    m_lifetime.setSingleShot(true);
    m_lifetime.setInterval(lifetime);
    // Closing the server ends listening; connections already accepted stay open.
    connect(&m_lifetime, &QTimer::timeout, &m_server, &QTcpServer::close);
    connect(&m_server, &QSslServer::startedEncryptionHandshake, this,
            [this](QSslSocket* socket) { socket->setProperty(ConnectionNumber, ++m_connections); });
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        // One signal may stand for several waiting connections, so they are taken until none is
        // left.
        while (QTcpSocket* next = m_server.nextPendingConnection()) {
            auto* socket = static_cast<QSslSocket*>(next);
            connect(socket, &QIODevice::readyRead, this, [this, socket] { readRequests(socket); });
            connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
                ++m_closed;
                m_unread.remove(socket);
                socket->deleteLater();
            });
            // Data may have arrived before readyRead was connected, and no signal would come for
            // it again.
            readRequests(socket);
        }
    });
}

TlsEngine::~TlsEngine() {
    // The server takes its sockets with it, after the members their handlers use are gone.
    for (QSslSocket* socket : m_unread.keys())
        socket->disconnect(this);
}

bool TlsEngine::listen() {
    if (!QSslSocket::supportsSsl())
        return false;
    const QSslCertificate certificate(readFixture("engine-cert.pem"), QSsl::Pem);
    const QSslKey key(readFixture("engine-key.pem"), QSsl::Ec, QSsl::Pem);
    if (certificate.isNull() || key.isNull())
        return false;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    configuration.setProtocol(QSsl::TlsV1_3OrLater);
    m_server.setSslConfiguration(configuration);
    if (!m_server.listen(QHostAddress::LocalHost))
        return false;
    // The lifetime runs from here, not from construction.
    m_lifetime.start();
    return true;
}

QByteArray TlsEngine::origin() const {
    return "https://127.0.0.1:" + QByteArray::number(m_server.serverPort());
}

// A read may bring part of a head or several heads. Whole ones are answered in order and the rest
// waits: "GET /s?q=a HTTP/1.1" gives the target "/s?q=a".
void TlsEngine::readRequests(QSslSocket* socket) {
    QByteArray& unread = m_unread[socket];
    unread += socket->readAll();
    // Browsers send GET requests without a body here; each head ends with an empty line.
    for (qsizetype end = unread.indexOf("\r\n\r\n"); end >= 0; end = unread.indexOf("\r\n\r\n")) {
        const QByteArray requestLine = unread.left(unread.indexOf("\r\n"));
        unread.remove(0, end + 4);
        const QList<QByteArray> parts = requestLine.split(' ');
        answer(socket, parts.value(1));
    }
    // Checked on what is left after the whole heads are taken. abort() can run the disconnected
    // handler at once, which removes this buffer, so unread must not be used after it.
    if (unread.size() > MaxHeadBytes)
        socket->abort();
}

// The path is compared without its query, while the record keeps the full target. Content-Length
// tells the browser where the body ends, as the connection is not closed after it.
void TlsEngine::answer(QSslSocket* socket, const QByteArray& target) {
    m_requests.append({target, socket->property(ConnectionNumber).toInt()});
    const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    QByteArray type = "text/html; charset=utf-8";
    QByteArray body;
    if (path == "/style.css") {
        type = "text/css";
        body = "body{margin:8px;color:#222}p{font-size:14px}";
    } else if (path == "/app.js") {
        type = "text/javascript";
        body = "document.body.dataset.ready='1';";
    } else {
        body = resultPage(target);
    }
    // Never cached: each load asks the engine again, on a connection it keeps.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nCache-Control: no-store\r\n\r\n" + body);
}
