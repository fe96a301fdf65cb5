#pragma once

#include <QByteArray>
#include <QString>

class PageSet;
class PageSlotTable;

// Commands on the page set that more than one window uses.

inline const QString NoFreePageMessage = QStringLiteral("没有空闲的浏览页可以使用");

// Runs one call into a browser and drops whatever it throws: single browser calls are best effort.
template <typename Call> void ignoringBrowserErrors(Call&& call) {
    try {
        call();
    } catch (...) {
    }
}

// Close current: frees, hides and stops the current numbered page; nothing when the home page is current.
void closeCurrentPage(PageSet& pages, PageSlotTable& slots);

// Close all: stops and hides T1..T10 in order, then frees every slot. A browser's error ends it there.
void closeAllPages(PageSet& pages, PageSlotTable& slots);

// Hands slot i's page out for an address: window caption, tab shown and captioned, made current when asked,
// slot marked in use, then the browser navigated (its errors dropped).
void openIntoSlot(PageSet& pages, PageSlotTable& slots, int slot, const QByteArray& tabCaption,
                  const QByteArray& address, bool makeCurrent);
