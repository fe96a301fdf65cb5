/*
 * Waits for a pause in typing, fetches suggestions for the latest text and shows them. An edit
 * ends what came before and starts the pause again; when the pause ends, a numbered request goes
 * out and the time-out starts. The answer or the time-out, whichever comes first, sets the number
 * back to 0.
 */
#include "search/SuggestionRequests.h"

#include "search/SearchSuggestions.h"

SuggestionRequests::SuggestionRequests(SuggestionFetcher& fetcher, AddressFor addressFor, Shower show,
                                       int maxCharacters, QObject* parent)
    : QObject(parent), m_fetcher(fetcher), m_addressFor(std::move(addressFor)), m_show(std::move(show)),
      m_maxCharacters(maxCharacters) {
    m_pause.setSingleShot(true);
    m_pause.setInterval(PauseMs);
    connect(&m_pause, &QTimer::timeout, this, &SuggestionRequests::ask);
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(TimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        m_request = 0;
        m_fetcher.cancel();
        Q_EMIT answered();
    });
}

void SuggestionRequests::textEdited(const QString& text) {
    stop();
    m_text = text;
    if (!text.trimmed().isEmpty())
        m_pause.start();
}

void SuggestionRequests::stop() {
    m_pause.stop();
    m_timeout.stop();
    if (m_request != 0)
        m_fetcher.cancel();
    m_request = 0;
}

void SuggestionRequests::ask() {
    const QString address = m_addressFor(m_text);
    if (address.isEmpty())
        return;
    // Set before fetch(), so an answer that comes within that call is taken.
    const int request = m_request = ++m_lastRequest;
    m_timeout.start();
    m_fetcher.fetch(address, [this, request](const QByteArray& body, const QByteArray& contentType) {
        take(request, body, contentType);
    });
}

void SuggestionRequests::take(int request, const QByteArray& body, const QByteArray& contentType) {
    // Numbers start at 1, so a late answer matches neither the idle 0 nor a newer request.
    if (request != m_request)
        return;
    m_request = 0;
    m_timeout.stop();
    m_show(readSuggestionAnswer(body, contentType, m_maxCharacters));
    Q_EMIT answered();
}
