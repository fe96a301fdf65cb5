/*
 * Puts closed pages back into free numbered pages. One test, isFreeForReopening, decides both the
 * slot picked and the number of free pages, so the two agree. reopenPages takes a slot for each
 * closed page in turn and switches the current page only once the loop is done.
 */
#include "pages/model/PageReopening.h"

#include "pages/model/PageActions.h"
#include "pages/model/PageSet.h"
#include "pages/model/PageSlotTable.h"

#include <optional>

namespace {

bool showsDocument(const PageSet& pages, int k) {
    // A hidden page counts as showing nothing, whatever address its browser still has.
    return pages.isShown(k) && !pages.browser(k)->address().isEmpty();
}

bool isFreeForReopening(const PageSet& pages, const PageSlotTable& slots, int slot) {
    return !slots.inUse(slot) && !showsDocument(pages, PageSlotTable::pageOf(slot));
}

void reopenInto(PageSet& pages, PageSlotTable& slots, int slot, const ClosedPage& page) {
    const int k = PageSlotTable::pageOf(slot);
    pages.show(k);
    pages.setCaption(k, page.caption);
    // Makes the next slotForReopening pass over this slot, even if the browser calls below fail.
    slots.setInUse(slot, true);
    BrowserControl* browser = pages.browser(k);
    ignoringBrowserErrors([&] {
        // The address is loaded only when restoreHistory returns false; if it throws, navigate is
        // skipped too.
        if (!browser->restoreHistory(page.history))
            browser->navigate(page.address);
    });
}

} // namespace

std::optional<int> slotForReopening(const PageSet& pages, const PageSlotTable& slots) {
    for (int slot = 0; slot < PageSlotTable::SlotCount; ++slot)
        if (isFreeForReopening(pages, slots, slot))
            return slot;
    return std::nullopt;
}

int freePagesForReopening(const PageSet& pages, const PageSlotTable& slots) {
    int free = 0;
    for (int slot = 0; slot < PageSlotTable::SlotCount; ++slot)
        free += isFreeForReopening(pages, slots, slot) ? 1 : 0;
    return free;
}

bool anyPageShowsDocument(const PageSet& pages) {
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        if (showsDocument(pages, k))
            return true;
    return false;
}

QList<ClosedPage> reopenPages(PageSet& pages, PageSlotTable& slots, const QList<ClosedPage>& closed) {
    std::optional<int> current;
    qsizetype opened = 0;
    for (; opened < closed.size(); ++opened) {
        const std::optional<int> slot = slotForReopening(pages, slots);
        if (!slot)
            break;
        reopenInto(pages, slots, *slot, closed[opened]);
        // If several pages are marked, the last one reopened wins.
        if (closed[opened].wasCurrent)
            current = PageSlotTable::pageOf(*slot);
    }
    if (current) {
        pages.setWindowCaptionFor(pages.caption(*current));
        pages.makeCurrent(*current);
    }
    // With five closed pages and three free slots, opened stops at 3 and the last two are
    // returned; when all fit, the list is empty.
    return closed.mid(opened);
}
