#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslServer>
#include <QTimer>

#include <chrono>

class QSslSocket;

// A small HTTPS engine on 127.0.0.1 for the tests that count connections: TLS with keep-alive, every
// request answered on the connection it came on, which then stays open as an engine's server keeps it. Its
// result page asks for a style sheet and a script of its own, so a page load uses more than one request, as
// an engine's page does. It numbers its connections from 1 in the order they came, and records on which
// each request came and which the browser closed. It stops listening by itself when its lifetime has passed.
class TlsEngine final : public QObject {
public:
    explicit TlsEngine(std::chrono::milliseconds lifetime = std::chrono::minutes(5),
                       QObject* parent = nullptr);
    ~TlsEngine() override;

    // Listens at a free port with the test certificate; false without TLS support or a socket.
    bool listen();
    // "https://127.0.0.1:<port>"
    QByteArray origin() const;
    struct Request {
        QByteArray target;
        int connection = 0;
    };

    // Connections accepted so far, each counted as its handshake begins.
    int connections() const { return m_connections; }
    // Connections the browser closed.
    int closed() const { return m_closed; }
    // The requests, in the order they came.
    const QList<Request>& requests() const { return m_requests; }

private:
    void readRequests(QSslSocket* socket);
    void answer(QSslSocket* socket, const QByteArray& target);

    QSslServer m_server;
    QTimer m_lifetime;
    QHash<QSslSocket*, QByteArray> m_unread;
    QList<Request> m_requests;
    int m_connections = 0;
    int m_closed = 0;
};
