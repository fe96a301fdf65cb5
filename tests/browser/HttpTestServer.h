#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <algorithm>

class QTcpServer;
class QTcpSocket;

// An HTTP server on 127.0.0.1 for the browser tests. Each path answers with the head fields and body it was
// given; a held path keeps its requests waiting until it is released, so a test can look at a page while it
// loads. The head of every request is kept.
class HttpTestServer final : public QObject {
    Q_OBJECT
public:
    struct Response {
        QByteArray fields; // head fields, each ending in "\r\n"; Content-Length is added
        QByteArray body;
        bool held = false;
        qsizetype declaredLength = -1; // a Content-Length longer than the body cuts the response short
    };

    explicit HttpTestServer(QObject* parent = nullptr);
    ~HttpTestServer() override;

    bool listen();
    // "http://127.0.0.1:<port>" followed by the path.
    QString url(const QByteArray& path) const;

    void serve(const QByteArray& path, const Response& response) { m_responses.insert(path, response); }
    // An HTML page declaring its character set as UTF-8.
    void serveHtml(const QByteArray& path, const QByteArray& html);
    // Answers the requests that wait for this path and every later one.
    void release(const QByteArray& path);

    // Request heads, request line included, in the order they arrived.
    const QList<QByteArray>& requestHeads() const { return m_heads; }
    int waiting() const {
        return int(std::count_if(m_waiting.begin(), m_waiting.end(),
                                 [](const auto& w) { return !w.first.isNull(); }));
    }

private:
    void readRequest(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& path);

    QTcpServer* m_server = nullptr;
    QHash<QByteArray, Response> m_responses;
    QList<QByteArray> m_heads;
    QList<QPair<QPointer<QTcpSocket>, QByteArray>> m_waiting; // the browser may give up on a request
};
