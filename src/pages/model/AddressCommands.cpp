/*
 * Opens an address either straight in the current page or in a slot picked by one of two rules,
 * with the address, converted by toGb, as the caption.
 */
#include "pages/model/AddressCommands.h"

#include "core/Dialogs.h"
#include "core/GbText.h"
#include "pages/model/PageActions.h"
#include "pages/model/PageReopening.h"
#include "pages/model/PageSet.h"
#include "pages/model/PageSlotTable.h"

void AddressCommands::openInCurrentPage(const QString& address) {
    const QByteArray text = toGb(address);
    m_pages.setWindowCaptionFor(text);
    const int page = m_pages.current();
    if (page != PageSet::HomePage)
        m_pages.setCaption(page, text);
    // The captions are set by now, so they name the address even if the load fails.
    ignoringBrowserErrors([&] { m_pages.browser(page)->navigate(address); });
}

void AddressCommands::openInNewPage(const QString& address) {
    openInSlot(m_slots.firstFree(), address);
}

void AddressCommands::openInUnusedPage(const QString& address, bool makeCurrent) {
    openInSlot(slotForReopening(m_pages, m_slots), address, makeCurrent);
}

// Both slot rules end here; without a slot the user gets a message and no page is touched.
void AddressCommands::openInSlot(std::optional<int> slot, const QString& address, bool makeCurrent) {
    if (!slot) {
        m_dialogs.information(NoFreePageMessage);
        return;
    }
    const QByteArray text = toGb(address);
    openIntoSlot(m_pages, m_slots, *slot, text, text, makeCurrent);
}
