#pragma once

#include <QString>

class QUrl;
class QWebEnginePage;

// What a page may do without the user: it gets no feature it asks for (location, camera, microphone,
// notifications, screen capture, mouse lock) and no certificate error is waved through.
//
// Left unanswered, a permission request stays pending for the page's lifetime; refusing it at once lets
// the page go on. A refused certificate shows the engine's own error page instead of the site.
void applyPagePolicy(QWebEnginePage* page);

// The user agent with the engine's own product token ("QtWebEngine/6.4.2 ") taken out, so sites see the
// Chromium it is built on, as its "Chrome/<version>" token says, and serve their ordinary pages.
QString userAgentWithoutEngineToken(const QString& userAgent);

// Whether a page showing `opener` may have `url` opened as a new top-level page (a link with target=_blank,
// window.open). The engine refuses a page's own top-level navigation to data: documents, scripts and its own
// internal pages, and to local files from a page that is not local itself; a new window for them is refused
// the same way. Addresses the user types are not asked about.
bool pageMayOpenInNewWindow(const QUrl& url, const QUrl& opener);
