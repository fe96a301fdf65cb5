#pragma once

#include "search/SuggestionRequests.h"

#include <QPointer>
#include <QUrl>

#include <functional>

class QWebEnginePage;
class QWebEngineProfile;

// Asks suggestion services from inside the web profile of the search, so that a request uses the
// profile's proxy, cookies and kept connections, as the pages do. Qt WebEngine 6.4 offers no request
// outside a page, and a QNetworkAccessManager would have none of the three; so a hidden page holds an
// empty document of our own whose origin is the service's (setHtml with the service's origin as the base),
// and a script in the application's world fetch()es the address from there: same origin, so the answer
// can be read, and first-party cookies. The script reads at most MaxSuggestionAnswerBytes and hands the
// bytes over base64-encoded; they are never run or shown as a page. The document's own /favicon.ico
// request goes to the same server and keeps the connection open for the requests that follow.
class WebSuggestionFetcher final : public SuggestionFetcher {
public:
    // The profile is asked for at the first request only: making it starts the engine.
    explicit WebSuggestionFetcher(std::function<QWebEngineProfile*()> profile);
    ~WebSuggestionFetcher() override;
    WebSuggestionFetcher(const WebSuggestionFetcher&) = delete;
    WebSuggestionFetcher& operator=(const WebSuggestionFetcher&) = delete;

    void fetch(const QString& address, Answer answer) override;
    void cancel() override;

private:
    void makePage();
    void run();
    void collect(const QString& title);

    std::function<QWebEngineProfile*()> m_profile;
    QWebEnginePage* m_page = nullptr;
    QUrl m_origin; // of the document the page holds
    bool m_ready = false;
    QString m_address; // the request waiting for the document, or in flight
    Answer m_answer;
    int m_sent = 0; // the number of the request in flight, which its answer names
    int m_lastRequest = 0;
};
