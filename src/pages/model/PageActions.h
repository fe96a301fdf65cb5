#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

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

// Closes a shown numbered page as close current closes the current one: its slot freed, its tab hidden (the
// tab set picks the new current page if it was current) and its browser stopped, errors of the last two
// dropped. The home page and hidden pages are left alone.
void closePage(PageSet& pages, PageSlotTable& slots, int page);

// Close all: stops and hides the numbered pages in order, then frees every slot. A browser's error ends
// it there.
void closeAllPages(PageSet& pages, PageSlotTable& slots);

// Hands slot i's page out for an address: window caption, tab shown and captioned, made current when asked,
// slot marked in use, then the browser's history forgotten (what it held was kept as it left) and the
// browser navigated (its errors dropped).
void openIntoSlot(PageSet& pages, PageSlotTable& slots, int slot, const QByteArray& tabCaption,
                  const QByteArray& address, bool makeCurrent);

// Where a link that asks for a new window opens: the slot of the first numbered page that is neither shown
// nor in use, or none, and then the link opens in the page that asked. A shown page is never taken, in use
// or not: after a search the result pages are shown but free, and a link on one must not replace another.
std::optional<int> slotForNewWindow(const PageSet& pages, const PageSlotTable& slots);

// Opens such a link: in that slot's page as the address bar's new page takes one (window caption, tab shown,
// captioned and made current, slot marked in use), else in the page that asked, which keeps its caption.
void openNewWindowLink(PageSet& pages, PageSlotTable& slots, int requestingPage, const QString& address);
