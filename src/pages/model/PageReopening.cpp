#include "pages/model/PageReopening.h"

#include "pages/model/PageActions.h"
#include "pages/model/PageSet.h"
#include "pages/model/PageSlotTable.h"

#include <optional>

namespace {

void reopenInto(PageSet& pages, PageSlotTable& slots, int slot, const ClosedPage& page) {
    const int k = PageSlotTable::pageOf(slot);
    pages.show(k);
    pages.setCaption(k, page.caption);
    slots.setInUse(slot, true);
    BrowserControl* browser = pages.browser(k);
    ignoringBrowserErrors([&] {
        if (!browser->restoreHistory(page.history))
            browser->navigate(page.address);
    });
}

} // namespace

std::optional<int> slotForReopening(const PageSet& pages, const PageSlotTable& slots) {
    for (int slot = 0; slot < PageSlotTable::SlotCount; ++slot) {
        const int k = PageSlotTable::pageOf(slot);
        if (!slots.inUse(slot) && (!pages.isShown(k) || pages.browser(k)->address().isEmpty()))
            return slot;
    }
    return std::nullopt;
}

QList<ClosedPage> reopenPages(PageSet& pages, PageSlotTable& slots, const QList<ClosedPage>& closed) {
    std::optional<int> current;
    qsizetype opened = 0;
    for (; opened < closed.size(); ++opened) {
        const std::optional<int> slot = slotForReopening(pages, slots);
        if (!slot)
            break;
        reopenInto(pages, slots, *slot, closed[opened]);
        if (closed[opened].wasCurrent)
            current = PageSlotTable::pageOf(*slot);
    }
    if (current) {
        pages.setWindowCaptionFor(pages.caption(*current));
        pages.makeCurrent(*current);
    }
    return closed.mid(opened);
}
