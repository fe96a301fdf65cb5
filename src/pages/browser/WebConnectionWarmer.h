#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QWebEnginePage;
class QWebEngineProfile;

// Opens connections to the engines a search is about to load, so that its requests find them ready: name
// resolved, TCP and TLS done. Qt WebEngine 6.4 has no preconnect call, a <link rel="preconnect"> in a
// document of ours opens nothing, and a request from a document of another site opens a connection the
// search cannot use: the engine keeps connections apart by the site of the page that asked. So for each
// engine a hidden page of the search's profile holds an empty document of our own with the engine's origin
// (setHtml with the origin as its base), and a script of the application's world asks the engine for its
// icon, /favicon.ico, twice at once from there: requests that carry the engine's cookies as a visit would
// and nothing of the keyword. The engines are asked side by side, each page going once its request ended; the
// connection stays open in the profile's pool, where the search's page of that engine takes it.
//
// An origin warmed less than half of RenewMs ago is not asked again; idle connections close after a while
// (the engines' servers keep them for a minute or so), so the caller asks again every RenewMs while the user
// is still about to search.
class WebConnectionWarmer final : public QObject {
    Q_OBJECT
public:
    static constexpr int RenewMs = 30000;
    static constexpr int RequestTimeoutMs = 10000;

    explicit WebConnectionWarmer(QObject* parent = nullptr);
    ~WebConnectionWarmer() override;

    // Warms the origins in the profile; a new profile ends what goes on in the old one.
    void warm(QWebEngineProfile* profile, const QStringList& origins);
    // Lets go of the profile, which is about to go: its pages go now.
    void forget(QWebEngineProfile* profile);

Q_SIGNALS:
    // The origin's request ended, answered or not.
    void warmed(const QString& origin);

private:
    void start(const QString& origin);
    void done(QWebEnginePage* page);

    QPointer<QWebEngineProfile> m_profile;
    QHash<QWebEnginePage*, QString> m_asking; // each page and the origin it asks
    QList<QWebEnginePage*> m_ended;           // pages whose request ended, deleted from the event loop
    QHash<QString, qint64> m_warmedAt;        // ms since the epoch, per origin, in the profile
};
