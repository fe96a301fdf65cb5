#include "pages/browser/WebProfiles.h"

#include "pages/browser/WebEngineBrowser.h"
#include "pages/browser/WebPolicy.h"
#include "pages/model/AcceptLanguage.h"
#include "pages/model/PageSet.h"
#include "pages/model/ProfileName.h"
#include "pages/model/ProfileSiteData.h"

#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <cstdio>

namespace {

const QString BaseName = QStringLiteral("tobrin");

QString dataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// The persistent profile of the working folder (the current one).
QString persistentName() {
    return profileNameFor(QDir::currentPath(), dataFolder(), BaseName);
}

void configure(QWebEngineProfile* profile) {
    // Old Chinese pages often declare no character set; they were written in GB2312.
    profile->settings()->setDefaultTextEncoding(QStringLiteral("GB18030"));
    // Search engines serve an "outdated browser" page to a product they do not know.
    profile->setHttpUserAgent(userAgentWithoutEngineToken(profile->httpUserAgent()));
    // Sites answer in the language asked for first; the process locale may well be English.
    profile->setHttpAcceptLanguage(acceptLanguageFor(QLocale::system().uiLanguages()));
}

void removeSiteDataMarkedLastRun(const QString& folder) {
    const SiteDataRemoval removal = removeMarkedSiteData(folder);
    if (!removal.failed.isEmpty())
        std::fprintf(stderr,
                     "tobrin: warning: cannot remove the site data %s in %s; trying again next start\n",
                     qPrintable(removal.failed.join(QStringLiteral(", "))), qPrintable(folder));
}

} // namespace

WebProfiles::~WebProfiles() {
    delete m_offTheRecord;
    delete m_persistent;
}

QString WebProfiles::persistentFolder() {
    // Where the engine keeps a named profile unless told otherwise; set on the profile as well, so the
    // removal above and the engine always agree.
    return QDir(dataFolder()).filePath(QStringLiteral("QtWebEngine/") + persistentName());
}

QWebEngineProfile* WebProfiles::persistent() {
    if (m_persistent)
        return m_persistent;
    const QString folder = persistentFolder();
    removeSiteDataMarkedLastRun(folder);
    auto* profile = new QWebEngineProfile(persistentName());
    if (profile->persistentStoragePath() != folder)
        profile->setPersistentStoragePath(folder);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    configure(profile);
    m_persistent = profile;
    announce(profile);
    return profile;
}

QWebEngineProfile* WebProfiles::current() {
    if (!m_private)
        return persistent();
    if (!m_offTheRecord) {
        m_offTheRecord = new QWebEngineProfile;
        configure(m_offTheRecord);
        announce(m_offTheRecord);
    }
    return m_offTheRecord;
}

void WebProfiles::whenReady(QObject* context, std::function<void(QWebEngineProfile*)> ready) {
    for (QWebEngineProfile* profile : {m_persistent, m_offTheRecord})
        if (profile)
            ready(profile);
    m_waiters.append({context, std::move(ready)});
}

void WebProfiles::beforeDiscarding(QObject* context, std::function<void(QWebEngineProfile*)> leaving) {
    m_leaving.append({context, std::move(leaving)});
}

void WebProfiles::announce(QWebEngineProfile* profile) {
    m_waiters.removeIf([](const Waiter& waiter) { return !waiter.context; });
    // A copy: a handler may register another.
    const QList<Waiter> now = m_waiters;
    for (const Waiter& waiter : now)
        if (waiter.context)
            waiter.ready(profile);
}

void WebProfiles::setPrivate(PageSet& pages, bool on) {
    if (on == m_private)
        return;
    // A page cannot change its profile: each web page lets go of its view, and the off-the-record profile
    // can go only once no page of it is left.
    for (int page = 0; page < PageSet::PageCount; ++page)
        if (auto* browser = dynamic_cast<WebEngineBrowser*>(pages.browser(page)))
            browser->dropView();
    m_private = on;
    if (!on && m_offTheRecord) {
        m_leaving.removeIf([](const Waiter& waiter) { return !waiter.context; });
        for (const Waiter& waiter : std::as_const(m_leaving))
            waiter.ready(m_offTheRecord);
        delete std::exchange(m_offTheRecord, nullptr);
    }
    // The numbered pages are all closed now, and the next search or 群开 may use any of them: each gets its
    // renderer again, in the profile now current.
    for (int page = 1; page <= PageSet::NumberedPages; ++page)
        if (BrowserControl* browser = pages.browser(page))
            browser->prepare();
}

void WebProfiles::clear(const ProfileClearing& clearing) {
    for (QWebEngineProfile* profile : {m_persistent, m_offTheRecord}) {
        if (!profile)
            continue;
        if (clearing.httpCache)
            profile->clearHttpCache();
        if (clearing.cookies)
            profile->cookieStore()->deleteAllCookies();
        if (clearing.visitedLinks)
            profile->clearAllVisitedLinks();
    }
}
