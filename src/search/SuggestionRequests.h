#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

// What asks a suggestion service, one request at a time: a new fetch or cancel() ends the one before,
// whose answer then never comes.
class SuggestionFetcher {
public:
    using Answer = std::function<void(const QByteArray& body, const QByteArray& contentType)>;
    virtual ~SuggestionFetcher() = default;
    // A failed request answers with an empty body.
    virtual void fetch(const QString& address, Answer answer) = 0;
    virtual void cancel() = 0;
};

// When the suggestions of the typed text are asked and which answer is shown. A request goes out once the
// typing pauses, at most one is in flight, and it ends at a time-out; typing on drops the one in flight, so
// no answer to an older text is ever shown.
class SuggestionRequests final : public QObject {
    Q_OBJECT
public:
    static constexpr int PauseMs = 200;
    static constexpr int TimeoutMs = 3000;

    // The address that asks about a text, or an empty one for none (suggestions off, private browsing, no
    // engine of the category that publishes a service).
    using AddressFor = std::function<QString(const QString& text)>;
    // The words of the answer for the text as it stands.
    using Shower = std::function<void(const QStringList& words)>;

    SuggestionRequests(SuggestionFetcher& fetcher, AddressFor addressFor, Shower show, int maxCharacters,
                       QObject* parent = nullptr);

    void textEdited(const QString& text);
    // Drops what waits for the pause or is in flight.
    void stop();

    // Whether a text waits for the pause or for its answer.
    bool isBusy() const { return m_pause.isActive() || m_request != 0; }

Q_SIGNALS:
    // An answer was read, whether or not it held words, or a request ended without one.
    void answered();

private:
    void ask();
    void take(int request, const QByteArray& body, const QByteArray& contentType);

    SuggestionFetcher& m_fetcher;
    AddressFor m_addressFor;
    Shower m_show;
    int m_maxCharacters = 0;
    QString m_text;
    int m_request = 0; // the number of the request whose answer counts; 0 while none is in flight
    int m_lastRequest = 0;
    QTimer m_pause;
    QTimer m_timeout;
};
