#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

class QWebEnginePage;
class QWebEngineView;

// The search engine a page declares, <link rel="search" type="application/opensearchdescription+xml"
// href=…>, as the page's context menu offers it.

// Adds 添加为搜索引擎… to the view's context menu whenever its page declares a description; `add` gets the
// description's address. The page is asked as the menu opens, so a link a script added counts too.
void offerDeclaredSearchEngine(QWebEngineView* view, std::function<void(const QUrl& description)> add);

struct PageFetch {
    QByteArray bytes;
    QString error; // why nothing came, in words for the user; empty when bytes came
};

// Fetches an address from inside the page, so the request goes the page's own way: its profile's cookies,
// proxy and certificates, and its origin, which a site's own description shares. The program itself opens
// no connection. At most `limit` + 1 bytes are kept, so that a larger file shows as larger. `done` runs
// once, also when the page does not answer in time; never when the page is gone.
void fetchThroughPage(QWebEnginePage* page, const QUrl& address, qsizetype limit,
                      std::function<void(const PageFetch&)> done);
