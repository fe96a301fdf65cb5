/*
 * Fetches suggestion answers through a script in a hidden page and gives them to the handler
 * passed with the address. A request first makes sure the page holds a document of the address's
 * origin; once that has loaded, the script runs and signals its end by changing the page title,
 * upon which the answer is read from the script's world. A new request cancels the one before, and
 * the request number, 0 when none is in flight, keeps late answers from the wrong handler.
 */
#include "pages/browser/WebSuggestionFetcher.h"

#include "search/SearchSuggestions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariantMap>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

namespace {

// Fills in the request number, the size cap and the address (a JSON string). The title carries only the
// number: the answer itself is read from the script's world afterwards.
constexpr char16_t FetchScript[] = uR"(
(function () {
    const request = %1, cap = %2;
    if (window.tobrinSuggest) window.tobrinSuggest.abort();
    const control = new AbortController();
    window.tobrinSuggest = control;
    const done = (answer) => {
        if (window.tobrinSuggest !== control) return;
        window.tobrinSuggestAnswer = answer;
        document.title = 'answer ' + request;
    };
    fetch(%3, {signal: control.signal, credentials: 'same-origin', cache: 'no-store'})
        .then(async (response) => {
            if (!response.ok || !response.body) throw new Error();
            const reader = response.body.getReader();
            const parts = [];
            let size = 0;
            for (;;) {
                const part = await reader.read();
                if (part.done) break;
                size += part.value.length;
                if (size > cap) { reader.cancel(); throw new Error(); }
                parts.push(part.value);
            }
            let binary = '';
            for (const value of parts)
                for (let at = 0; at < value.length; at += 8192)
                    binary += String.fromCharCode.apply(null, value.subarray(at, at + 8192));
            done({request: request, type: response.headers.get('content-type') || '', body: btoa(binary)});
        })
        .catch(() => done({request: request, type: '', body: ''}));
})();
)";

// Clearing the variable matters as much as the abort: the aborted fetch ends in its catch branch,
// where done() sees another controller and leaves answer and title alone.
constexpr char16_t CancelScript[] =
    u"if (window.tobrinSuggest) { window.tobrinSuggest.abort(); window.tobrinSuggest = null; }";

// The text goes into a one-element array, which a JSON document can hold, and the brackets are cut
// off: a"b becomes ["a\"b"], then "a\"b".
QString jsString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

WebSuggestionFetcher::WebSuggestionFetcher(std::function<QWebEngineProfile*()> profile)
    : m_profile(std::move(profile)) {}

// Handler and number go first, so a script callback that still runs while the page is deleted
// matches no request (numbers start at 1) and calls nobody.
WebSuggestionFetcher::~WebSuggestionFetcher() {
    m_answer = {};
    m_sent = 0;
    delete m_page;
}

void WebSuggestionFetcher::fetch(const QString& address, Answer answer) {
    cancel();
    const QUrl url(address);
    const QUrl origin =
        url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
            .adjusted(QUrl::StripTrailingSlash);
    m_address = address;
    m_answer = std::move(answer);
    if (!m_page)
        makePage();
    // A document of the same origin is used again; for another one the address waits in m_address
    // until loadFinished calls run().
    if (origin != m_origin) {
        m_origin = origin;
        m_ready = false;
        m_page->setHtml(QStringLiteral("<!DOCTYPE html><title></title>"), QUrl(origin.toString() + u'/'));
        return;
    }
    if (m_ready)
        run();
}

void WebSuggestionFetcher::cancel() {
    m_address.clear();
    m_answer = {};
    if (m_page && m_ready && m_sent != 0)
        m_page->runJavaScript(QString::fromUtf16(CancelScript), QWebEngineScript::ApplicationWorld);
    m_sent = 0;
}

void WebSuggestionFetcher::makePage() {
    m_page = new QWebEnginePage(m_profile());
    QObject::connect(m_page, &QWebEnginePage::loadFinished, m_page, [this](bool) {
        m_ready = true;
        if (!m_address.isEmpty())
            run();
    });
    // A renderer that went away takes the document with it; the next request sets it again.
    QObject::connect(m_page, &QWebEnginePage::renderProcessTerminated, m_page, [this] {
        m_origin = QUrl();
        m_ready = false;
        m_sent = 0;
    });
    QObject::connect(m_page, &QWebEnginePage::titleChanged, m_page,
                     [this](const QString& title) { collect(title); });
}

void WebSuggestionFetcher::run() {
    m_sent = ++m_lastRequest;
    // The address is filled in last: put in before the cap, an escape in it such as %2F would be
    // taken for the placeholder %2.
    m_page->runJavaScript(
        QString::fromUtf16(FetchScript).arg(m_sent).arg(MaxSuggestionAnswerBytes).arg(jsString(m_address)),
        QWebEngineScript::ApplicationWorld);
}

void WebSuggestionFetcher::collect(const QString& title) {
    if (m_sent == 0 || title != QStringLiteral("answer %1").arg(m_sent))
        return;
    const int request = m_sent;
    m_page->runJavaScript(
        QStringLiteral("window.tobrinSuggestAnswer"), QWebEngineScript::ApplicationWorld,
        [this, request](const QVariant& result) {
            const QVariantMap answer = result.toMap();
            // The script's value comes back later, when the request may have been cancelled or
            // replaced, so both m_sent and the number inside the answer must still match.
            if (request != m_sent || answer.value(QStringLiteral("request")).toInt() != request)
                return;
            const QByteArray body =
                QByteArray::fromBase64(answer.value(QStringLiteral("body")).toString().toLatin1());
            const QByteArray type = answer.value(QStringLiteral("type")).toString().toLatin1().left(200);
            // The state is cleared before the handler is called, so that a fetch() made from
            // inside it is not wiped afterwards.
            m_sent = 0;
            m_address.clear();
            const Answer take = std::exchange(m_answer, {});
            if (take)
                take(body.size() <= MaxSuggestionAnswerBytes ? body : QByteArray(), type);
        });
}
