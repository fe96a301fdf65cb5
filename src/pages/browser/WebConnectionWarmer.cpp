#include "pages/browser/WebConnectionWarmer.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

namespace {

// The icon link keeps the document from asking for its icon on its own: the script's requests are the ones.
const QString Document = QStringLiteral("<!DOCTYPE html><title></title><link rel=\"icon\" href=\"data:,\">");

// No cache, so the requests reach the engine; same origin, so they carry the cookies a visit sends and go
// on the connections the engine's pages use. Two at once: a result page asks for its style sheet and its
// script side by side, and over HTTP/1.1 the second waits for a connection of its own, a round trip or two
// late; over HTTP/2 both go on one. Each answer is read to its end: a connection whose answer was left half
// read is closed, not kept.
constexpr char16_t WarmScript[] = uR"(
(function () {
    const ask = () => fetch('/favicon.ico', {cache: 'no-store', credentials: 'same-origin', redirect: 'manual'})
        .then((response) => response.arrayBuffer())
        .catch(() => null);
    Promise.all([ask(), ask()]).then(() => { document.title = 'warmed'; });
})();
)";

} // namespace

WebConnectionWarmer::WebConnectionWarmer(QObject* parent) : QObject(parent) {}

WebConnectionWarmer::~WebConnectionWarmer() {
    forget(m_profile);
}

void WebConnectionWarmer::warm(QWebEngineProfile* profile, const QStringList& origins) {
    if (profile != m_profile) {
        forget(m_profile);
        m_profile = profile;
    }
    if (!profile)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const QString& origin : origins) {
        const auto at = m_warmedAt.constFind(origin);
        if ((at != m_warmedAt.constEnd() && now - *at < RenewMs / 2) || m_asking.key(origin))
            continue;
        m_warmedAt.insert(origin, now);
        start(origin);
    }
}

void WebConnectionWarmer::forget(QWebEngineProfile* profile) {
    if (profile != m_profile)
        return;
    qDeleteAll(m_asking.keys());
    m_asking.clear();
    qDeleteAll(std::exchange(m_ended, {}));
    m_profile = nullptr;
    m_warmedAt.clear();
}

void WebConnectionWarmer::start(const QString& origin) {
    auto* page = new QWebEnginePage(m_profile);
    m_asking.insert(page, origin);
    connect(page, &QWebEnginePage::loadFinished, this, [this, page](bool ok) {
        if (!m_asking.contains(page))
            return;
        if (ok)
            page->runJavaScript(QString::fromUtf16(WarmScript), QWebEngineScript::ApplicationWorld);
        else
            done(page);
    });
    connect(page, &QWebEnginePage::titleChanged, this, [this, page](const QString& title) {
        if (title == QLatin1String("warmed"))
            done(page);
    });
    QTimer::singleShot(RequestTimeoutMs, page, [this, page] { done(page); });
    page->setHtml(Document, QUrl(origin + u'/'));
}

void WebConnectionWarmer::done(QWebEnginePage* page) {
    const QString origin = m_asking.take(page);
    if (origin.isEmpty())
        return;
    // Not from inside the page's own signal.
    m_ended.append(page);
    QTimer::singleShot(0, this, [this, page] {
        if (m_ended.removeOne(page))
            delete page;
    });
    Q_EMIT warmed(origin);
}
