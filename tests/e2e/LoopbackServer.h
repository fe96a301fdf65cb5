#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

class QTcpServer;
class QTcpSocket;

// A small HTTP server on 127.0.0.1 for the end-to-end tests and the benchmarks: it listens on a port the
// system picks, records the request line of every request, and answers each with a small HTML page. It
// stops listening by itself when its lifetime has passed, so a forgotten server never outlives its run.
//
// Every page declares an empty icon, so the browser asks for no /favicon.ico and the recorded requests are
// exactly the pages loaded.
class LoopbackServer final : public QObject {
    Q_OBJECT
public:
    using PageMaker = std::function<QByteArray(const QByteArray& target)>;

    explicit LoopbackServer(std::chrono::milliseconds lifetime = std::chrono::minutes(5),
                            QObject* parent = nullptr);
    ~LoopbackServer() override;

    // Listens on 127.0.0.1 at a free port; false when no socket could be opened.
    bool listen();
    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QByteArray origin() const;

    // The body served for a path (the target up to "?"); other paths get defaultPage(target).
    void setPage(const QByteArray& path, const QByteArray& html) { m_pages.insert(path, html); }
    void setDefaultPage(PageMaker maker) { m_defaultPage = std::move(maker); }
    static QByteArray defaultPage(const QByteArray& target);

    // Request targets ("/e1?q=..."), in the order their requests arrived.
    const QList<QByteArray>& targets() const { return m_targets; }
    // Whole request lines ("GET /e1?q=... HTTP/1.1"), in the same order.
    const QList<QByteArray>& requestLines() const { return m_requestLines; }
    void clearRecord();

Q_SIGNALS:
    void requestReceived(const QByteArray& target);

private:
    void accept();
    void readRequest(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& target);

    QTcpServer* m_server = nullptr;
    QTimer m_lifetime;
    QHash<QByteArray, QByteArray> m_pages;
    PageMaker m_defaultPage;
    QList<QByteArray> m_targets;
    QList<QByteArray> m_requestLines;
};
