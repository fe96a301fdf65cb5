/*
 * Hands numbered pages out and takes them back, keeping the tab set and the slot table in step:
 * slot n belongs to page n + 1. A new-window link looks for a slot first, then goes through
 * openIntoSlot, or falls back to the page that asked.
 */
#include "pages/model/PageActions.h"

#include "core/GbText.h"
#include "pages/model/PageSet.h"
#include "pages/model/PageSlotTable.h"

void closeCurrentPage(PageSet& pages, PageSlotTable& slots) {
    if (const std::optional<int> k = pages.currentNumbered())
        closePage(pages, slots, *k);
}

void closePage(PageSet& pages, PageSlotTable& slots, int page) {
    // The range test comes first, so isShown is asked only about numbered pages.
    if (page < 1 || page > PageSet::NumberedPages || !pages.isShown(page))
        return;
    // Freed outside the guarded calls, so a browser error cannot leave the slot taken.
    slots.setInUse(page - 1, false);
    // Guarded apart from the stop: if hiding throws, the browser is still stopped.
    ignoringBrowserErrors([&] { pages.hide(page); });
    ignoringBrowserErrors([&] { pages.browser(page)->stop(); });
}

void closeAllPages(PageSet& pages, PageSlotTable& slots) {
    for (int k = 1; k <= PageSet::NumberedPages; ++k) {
        pages.browser(k)->stop();
        pages.hide(k);
    }
    slots.freeAll();
}

void openIntoSlot(PageSet& pages, PageSlotTable& slots, int slot, const QByteArray& tabCaption,
                  const QByteArray& address, bool makeCurrent) {
    const int page = PageSlotTable::pageOf(slot);
    // Must precede forgetHistory and navigate, which discard what the page held.
    pages.noteLeaving(page);
    pages.setWindowCaptionFor(address);
    pages.show(page);
    pages.setCaption(page, tabCaption);
    if (makeCurrent)
        pages.makeCurrent(page);
    // Marked before the browser is called, so the page stays taken even if navigation throws.
    slots.setInUse(slot, true);
    ignoringBrowserErrors([&] {
        pages.browser(page)->forgetHistory();
        pages.browser(page)->navigate(fromGb(address));
    });
}

std::optional<int> slotForNewWindow(const PageSet& pages, const PageSlotTable& slots) {
    for (int slot = 0; slot < PageSlotTable::SlotCount; ++slot)
        if (!slots.inUse(slot) && !pages.isShown(PageSlotTable::pageOf(slot)))
            return slot;
    return std::nullopt;
}

void openNewWindowLink(PageSet& pages, PageSlotTable& slots, int requestingPage, const QString& address) {
    if (const std::optional<int> slot = slotForNewWindow(pages, slots)) {
        const QByteArray text = toGb(address);
        openIntoSlot(pages, slots, *slot, text, text, true);
        return;
    }
    ignoringBrowserErrors([&] { pages.browser(requestingPage)->navigate(address); });
}
