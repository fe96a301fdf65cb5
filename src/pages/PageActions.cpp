/*
 * Keeps a page's visibility and its slot flag in step as pages open and close. Pages count from 1
 * and slots from 0, so page 1 uses slot 0.
 */
#include "pages/PageActions.h"

#include "core/GbText.h"
#include "pages/PageSet.h"
#include "pages/PageSlotTable.h"

void closeCurrentPage(PageSet& pages, PageSlotTable& slots) {
    const std::optional<int> k = pages.currentNumbered();
    if (!k)
        return;
    // The slot is released before the browser is touched. Hiding and stopping are wrapped
    // separately, so an ignored error in one doesn't skip the other.
    slots.setFlag(*k - 1, 0);
    ignoringBrowserErrors([&] { pages.hide(*k); });
    ignoringBrowserErrors([&] { pages.browser(*k)->stop(); });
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
    pages.setWindowCaptionFor(address);
    pages.show(page);
    pages.setCaption(page, tabCaption);
    if (makeCurrent)
        pages.makeCurrent(page);
    slots.setFlag(slot, 1);
    ignoringBrowserErrors([&] { pages.browser(page)->navigate(fromGb(address)); });
}
