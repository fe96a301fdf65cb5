#include "pages/browser/WebProfiles.h"

#include "pages/browser/AcceptLanguage.h"
#include "pages/browser/ProfileSiteData.h"
#include "pages/browser/WebEngineBrowser.h"
#include "pages/browser/WebPolicy.h"
#include "pages/model/PageSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <cstdio>

namespace {

const QString PersistentName = QStringLiteral("tobrin");

struct ProfileWaiter {
    QPointer<QObject> context;
    std::function<void(QWebEngineProfile*)> ready;
};

QWebEngineProfile* g_persistent = nullptr;
QWebEngineProfile* g_private = nullptr;

QList<ProfileWaiter>& profileWaiters() {
    static QList<ProfileWaiter> waiters;
    return waiters;
}

void configure(QWebEngineProfile* profile) {
    // Old Chinese pages often declare no character set; they were written in GB2312.
    profile->settings()->setDefaultTextEncoding(QStringLiteral("GB18030"));
    // Search engines serve an "outdated browser" page to a product they do not know.
    profile->setHttpUserAgent(userAgentWithoutEngineToken(profile->httpUserAgent()));
    // Sites answer in the language asked for first; the process locale may well be English.
    profile->setHttpAcceptLanguage(acceptLanguageFor(QLocale::system().uiLanguages()));
}

void announce(QWebEngineProfile* profile) {
    QList<ProfileWaiter>& waiters = profileWaiters();
    waiters.removeIf([](const ProfileWaiter& waiter) { return !waiter.context; });
    // A copy: a handler may register another.
    const QList<ProfileWaiter> now = waiters;
    for (const ProfileWaiter& waiter : now)
        if (waiter.context)
            waiter.ready(profile);
}

void removeSiteDataMarkedLastRun(const QString& folder) {
    const SiteDataRemoval removal = removeMarkedSiteData(folder);
    if (!removal.failed.isEmpty())
        std::fprintf(stderr,
                     "tobrin: warning: cannot remove the site data %s in %s; trying again next start\n",
                     qPrintable(removal.failed.join(QStringLiteral(", "))), qPrintable(folder));
}

} // namespace

QString tobrinProfileFolder() {
    // Where the engine keeps a named profile unless told otherwise; set on the profile as well, so the
    // removal above and the engine always agree.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("QtWebEngine/") + PersistentName);
}

QWebEngineProfile* tobrinWebProfile() {
    if (g_persistent)
        return g_persistent;
    const QString folder = tobrinProfileFolder();
    removeSiteDataMarkedLastRun(folder);
    auto* profile = new QWebEngineProfile(PersistentName, QCoreApplication::instance());
    if (profile->persistentStoragePath() != folder)
        profile->setPersistentStoragePath(folder);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    configure(profile);
    g_persistent = profile;
    announce(profile);
    return profile;
}

QWebEngineProfile* currentWebProfile() {
    return g_private ? g_private : tobrinWebProfile();
}

bool isBrowsingPrivately() {
    return g_private != nullptr;
}

void whenWebProfileReady(QObject* context, std::function<void(QWebEngineProfile*)> ready) {
    for (QWebEngineProfile* profile : {g_persistent, g_private})
        if (profile)
            ready(profile);
    profileWaiters().append({context, std::move(ready)});
}

void usePrivateWebProfile(PageSet& pages, bool on) {
    QList<WebEngineBrowser*> browsers;
    for (int page = 0; page < PageSet::PageCount; ++page)
        if (auto* browser = dynamic_cast<WebEngineBrowser*>(pages.browser(page)))
            browsers.append(browser);
    if (browsers.isEmpty() || on == isBrowsingPrivately())
        return;
    // A page cannot change its profile: each web page lets go of its view, and the off-the-record profile
    // can go only once no page of it is left.
    for (WebEngineBrowser* browser : browsers)
        browser->dropView();
    if (on) {
        g_private = new QWebEngineProfile(QCoreApplication::instance());
        configure(g_private);
        announce(g_private);
    } else {
        delete std::exchange(g_private, nullptr);
    }
}

void clearWebProfiles(const ProfileClearing& clearing) {
    for (QWebEngineProfile* profile : {g_persistent, g_private}) {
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

void discardWebProfiles() {
    delete std::exchange(g_private, nullptr);
    delete std::exchange(g_persistent, nullptr);
}
