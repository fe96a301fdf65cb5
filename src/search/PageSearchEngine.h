#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

class QWebEnginePage;
class QWebEngineView;

// What a page's context menu offers for searching, beside the engine's own entries: the search engine the
// page declares (<link rel="search" type="application/opensearchdescription+xml" href=…>) and the text
// selected in it.
struct PageMenuOffers {
    // 添加为搜索引擎… whenever the page declares a description; gets the description's address. The page is
    // asked as the menu opens, so a link a script added counts too.
    std::function<void(const QUrl& description)> addSearchEngine;
    // 用Tobrin搜索“…” whenever the click was on selected text; gets the keyword the selection gives.
    std::function<void(const QString& keyword)> searchSelection;
    // As the menu offers the selection, which the user is then likely to search.
    std::function<void()> selectionOffered;
};

// Gives the view the context menu that makes these offers.
void installPageContextMenu(QWebEngineView* view, PageMenuOffers offers);

struct PageFetch {
    QByteArray bytes;
    QString error; // why nothing came, in words for the user; empty when bytes came
};

// Fetches an address in the profile of the source page, so the request goes the user's own way: the
// profile's cookies, proxy and certificates. A hidden page of the profile, holding an empty document of the
// address's own origin, fetches it, so the origin of the page that named it does not matter. The program
// itself opens no connection. At most `limit` + 1 bytes are kept, so that a larger file shows as larger.
// `done` runs once, also when nothing comes in time, with every failure in words for the user; never when
// the source page is gone.
void fetchInProfile(QWebEnginePage* source, const QUrl& address, qsizetype limit,
                    std::function<void(const PageFetch&)> done);
