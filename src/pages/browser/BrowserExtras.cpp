#include "pages/browser/BrowserExtras.h"

#include "core/CommandGuard.h"
#include "core/Dialogs.h"
#include "pages/browser/Downloads.h"
#include "pages/browser/WebEngineBrowser.h"
#include "pages/browser/WebProfiles.h"
#include "pages/model/DownloadList.h"
#include "pages/model/PageSet.h"

#include <QPointer>
#include <QWebEngineProfile>

void installBrowserExtras(PageSet& pages, WebProfiles& profiles, Dialogs& dialogs, QWidget& window,
                          const std::function<void(const QString&)>& status, DownloadList& downloads) {
    pages.followBrowsers();
    // Recording browsers in the window tests have no profile; the program's pages share one.
    if (!dynamic_cast<WebEngineBrowser*>(pages.browser(PageSet::HomePage)))
        return;
    Dialogs* d = &dialogs;
    // A failed print is told in a box, as a failed save is.
    for (int page = 0; page < PageSet::PageCount; ++page)
        if (auto* browser = dynamic_cast<WebEngineBrowser*>(pages.browser(page)))
            browser->setPrintFailureHandler(
                [d](const QString& text) { runGuarded(*d, [&] { d->information(text); }); });
    QWidget* w = &window;
    // The private profile of each spell of private browsing gets its own, which goes with it.
    DownloadList* list = &downloads;
    profiles.whenReady(w, [w, d, status, list](QWebEngineProfile* profile) {
        auto* handler = new Downloads(profile, *d, *list, fileSaveDialog(w), status, list);
        QObject::connect(profile, &QObject::destroyed, handler, &QObject::deleteLater);
    });
}
