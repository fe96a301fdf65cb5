#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class PageSet;
class QWebEngineProfile;

// What the clear command clears at once, in every profile there is; site data waits for the next start.
struct ProfileClearing {
    bool httpCache = false;
    bool cookies = false;
    bool visitedLinks = false;
};

// The profiles the pages browse in, and whether browsing is private. The persistent profile of the working
// folder (ProfileName.h) keeps cookies, logins and site data across runs; while private browsing is on, every
// page uses one off-the-record profile instead, which keeps everything in memory and is discarded when
// private browsing ends. Every run starts in the persistent one.
//
// Pages without a declared character set read as GB18030, and the user agent names Chromium, not the
// engine, in either profile. The profiles go with this object: every page of them must be gone by then.
class WebProfiles final {
public:
    WebProfiles() = default;
    ~WebProfiles();
    WebProfiles(const WebProfiles&) = delete;
    WebProfiles& operator=(const WebProfiles&) = delete;

    // The folder the persistent profile stores its data in; its cache lives elsewhere (cachePath()).
    static QString persistentFolder();

    // The persistent profile. Made when the first page needs it, not with the windows: making it starts the
    // engine, which takes a while, and the window should be on screen by then. Site data marked for removal
    // (markSiteDataForRemoval in ProfileSiteData.h) is removed just before.
    QWebEngineProfile* persistent();
    // The profile a page that makes its view now gets: the off-the-record one while browsing privately.
    QWebEngineProfile* current();
    bool isPrivate() const { return m_private; }

    // Runs `ready` for each profile as it is made: at once for those there already, later for the persistent
    // one and for each private one, as long as `context` lives.
    void whenReady(QObject* context, std::function<void(QWebEngineProfile*)> ready);
    // Runs `leaving` with the off-the-record profile just before it is discarded, as long as `context` lives:
    // pages of it that are no numbered page's go then.
    void beforeDiscarding(QObject* context, std::function<void(QWebEngineProfile*)> leaving);

    // Turns private browsing on or off for the pages: each web page drops its view, and with it its document,
    // so that its next load makes one in the profile now in use. Turning it off discards the off-the-record
    // profile with everything it held.
    void setPrivate(PageSet& pages, bool on);

    void clear(const ProfileClearing& clearing);

private:
    struct Waiter {
        QPointer<QObject> context;
        std::function<void(QWebEngineProfile*)> ready;
    };
    void announce(QWebEngineProfile* profile);

    QWebEngineProfile* m_persistent = nullptr;
    QWebEngineProfile* m_offTheRecord = nullptr; // made when the first private page needs it
    bool m_private = false;
    QList<Waiter> m_waiters;
    QList<Waiter> m_leaving;
};
