#pragma once

#include <QString>

#include <optional>

class Dialogs;
class PageSet;
class PageSlotTable;

// Opens the typed address, exactly as typed, in the current page or in the first free numbered page.
class AddressCommands final {
public:
    AddressCommands(PageSet& pages, PageSlotTable& slots, Dialogs& dialogs)
        : m_pages(pages), m_slots(slots), m_dialogs(dialogs) {}

    // The current page loads the address; a numbered page takes it as its caption, the home page keeps its
    // own. The slot table is not touched.
    void openInCurrentPage(const QString& address);
    // The lowest free page is shown, captioned, made current and marked in use, then loads the address.
    void openInNewPage(const QString& address);
    // An address from outside the window takes a page as a closed page coming back does (slotForReopening):
    // result pages are free but hold an engine's answer, which such an address must not replace. Unless
    // made current, the page opens behind the one shown.
    void openInUnusedPage(const QString& address, bool makeCurrent = true);

private:
    void openInSlot(std::optional<int> slot, const QString& address, bool makeCurrent = true);

    PageSet& m_pages;
    PageSlotTable& m_slots;
    Dialogs& m_dialogs;
};
