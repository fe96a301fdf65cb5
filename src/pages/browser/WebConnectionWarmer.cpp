#include "pages/browser/WebConnectionWarmer.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

namespace {

// The icon link keeps the document from asking for its icon on its own: the script's request is the one.
const QString Document = QStringLiteral("<!DOCTYPE html><title></title><link rel=\"icon\" href=\"data:,\">");

// No cache, so the request reaches the engine; same origin, so it carries the cookies a visit sends and
// goes on the connections the engine's pages use. The answer is read to its end: a connection whose answer
// was left half read is closed, not kept.
constexpr char16_t WarmScript[] = uR"(
fetch('/favicon.ico', {cache: 'no-store', credentials: 'same-origin', redirect: 'manual'})
    .then((response) => response.arrayBuffer())
    .catch(() => null)
    .then(() => { document.title = 'warm %1'; });
)";

} // namespace

WebConnectionWarmer::WebConnectionWarmer(QObject* parent) : QObject(parent) {
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(RequestTimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, &WebConnectionWarmer::done);
}

WebConnectionWarmer::~WebConnectionWarmer() {
    delete m_page;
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
        if ((at != m_warmedAt.constEnd() && now - *at < RenewMs / 2) || origin == m_current ||
            m_waiting.contains(origin))
            continue;
        m_waiting.append(origin);
    }
    if (m_current.isEmpty())
        next();
}

void WebConnectionWarmer::forget(QWebEngineProfile* profile) {
    if (profile != m_profile)
        return;
    delete std::exchange(m_page, nullptr);
    m_profile = nullptr;
    m_waiting.clear();
    m_current.clear();
    m_warmedAt.clear();
    m_timeout.stop();
}

void WebConnectionWarmer::next() {
    if (m_waiting.isEmpty() || !m_profile)
        return;
    m_current = m_waiting.takeFirst();
    m_warmedAt.insert(m_current, QDateTime::currentMSecsSinceEpoch());
    if (!m_page) {
        m_page = new QWebEnginePage(m_profile);
        connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            if (m_current.isEmpty())
                return;
            if (!ok) {
                done();
                return;
            }
            m_page->runJavaScript(QString::fromUtf16(WarmScript).arg(m_request),
                                  QWebEngineScript::ApplicationWorld);
        });
        connect(m_page, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
            if (!m_current.isEmpty() && title == QStringLiteral("warm %1").arg(m_request))
                done();
        });
    }
    ++m_request;
    m_timeout.start();
    m_page->setHtml(Document, QUrl(m_current + u'/'));
}

void WebConnectionWarmer::done() {
    m_timeout.stop();
    const QString origin = std::exchange(m_current, QString());
    if (!origin.isEmpty())
        Q_EMIT warmed(origin);
    next();
}
