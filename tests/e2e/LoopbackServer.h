#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;

// A small HTTP server on 127.0.0.1 for the browser tests, the end-to-end tests and the benchmarks: it
// listens on a port the system picks, keeps the head of every request, and answers each path with the
// response it was given or else a small HTML page. It stops listening by itself when its lifetime has passed,
// so a forgotten server never outlives its run. What is not an HTTP request (the start of a TLS handshake,
// when an https address leads here) gets 400 Bad Request, as from any plain-HTTP server.
//
// Every default page declares an empty icon, so the browser asks for no /favicon.ico and the recorded
// requests are exactly the pages loaded. Like a search engine's result page, it lists result links that open
// in a new window (target=_blank), with ids "r1".. and addresses resultLinkPath(n, its own path).
class LoopbackServer final : public QObject {
    Q_OBJECT
public:
    struct Response {
        QByteArray body;
        // Head fields, each ending in "\r\n"; Content-Length, caching and no keep-alive are added.
        QByteArray fields = "Content-Type: text/html; charset=utf-8\r\n";
        // Kept in the browser's cache for an hour; otherwise never.
        bool cacheable = false;
        // Its requests wait until release(), so a test can look at a page while it loads.
        bool held = false;
        // A Content-Length longer than the body cuts the response short.
        qsizetype declaredLength = -1;
        // The status line's code and reason.
        QByteArray status = "200 OK";
        // The connection stays open after the body: with a longer declared length, a download runs until
        // the browser gives up on it.
        bool staysOpen = false;
        // Answered this long after the request came, as a slow engine answers.
        std::chrono::milliseconds delay{0};
        // The connection is closed on the request without a byte of answer.
        bool unanswered = false;
    };
    using PageMaker = std::function<QByteArray(const QByteArray& target)>;

    explicit LoopbackServer(std::chrono::milliseconds lifetime = std::chrono::minutes(5),
                            QObject* parent = nullptr);
    ~LoopbackServer() override;

    // Listens on 127.0.0.1 at a free port; false when no socket could be opened.
    bool listen();
    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QByteArray origin() const;
    // The origin followed by the path.
    QString url(const QByteArray& path) const { return QString::fromLatin1(origin() + path); }

    // The response for a path (the target up to "?"); other paths get defaultPage(target).
    void serve(const QByteArray& path, const Response& response) { m_responses.insert(path, response); }
    void setDefaultPage(PageMaker maker) { m_defaultPage = std::move(maker); }
    // Every answer waits this long more after its request, as a server across the internet answers.
    void setLatency(std::chrono::milliseconds latency) { m_latency = latency; }
    static QByteArray defaultPage(const QByteArray& target);
    static constexpr int ResultLinks = 5;
    // "/r<n>?from=<the path, percent-encoded>"
    static QByteArray resultLinkPath(int n, const QByteArray& fromPath);

    // Answers the requests that wait for this path and every later one.
    void release(const QByteArray& path);
    // Held requests the browser has not given up on.
    int waiting() const;

    // Request heads, request line included, in the order they arrived.
    const QList<QByteArray>& requestHeads() const { return m_heads; }
    // Their targets ("/e1?q=..."), in the same order.
    QList<QByteArray> targets() const;

Q_SIGNALS:
    void requestReceived(const QByteArray& target);

private:
    void accept();
    void readRequest(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Response& response);

    QTcpServer* m_server = nullptr;
    QTimer m_lifetime;
    QHash<QByteArray, Response> m_responses;
    PageMaker m_defaultPage;
    std::chrono::milliseconds m_latency{0};
    QList<QByteArray> m_heads;
    QMultiHash<QByteArray, QPointer<QTcpSocket>> m_held; // by path; the browser may close one meanwhile
};

// The keyword's bytes in the query of a request to the path, once its percent-encoding is undone.
inline std::optional<QByteArray> keywordSentTo(const QList<QByteArray>& targets, const QByteArray& path) {
    const QByteArray start = path + "?q=";
    for (const QByteArray& target : targets)
        if (target.startsWith(start))
            return QByteArray::fromPercentEncoding(target.mid(start.size()));
    return std::nullopt;
}
