#pragma once

#include "pages/model/ClosedPages.h"

#include <QList>
#include <QObject>

class Dialogs;
class PageSet;
class PageSlotTable;
class ProgramState;
class WebProfiles;
class WindowHost;

inline const QString NothingToReopenText = QStringLiteral("没有可以重新打开的页面。");

// Keeps the numbered pages as they go, and shows them again: the command 重新打开关闭的页面 (Ctrl+Shift+T)
// of the 处理 menu. Pages that go in one turn of the event loop (close all, a search, entering navigator
// mode, the navigator's open all) are one closing; a page shown again by then at the address it had (a
// category change that keeps it, a search sent to the same address) is still there and no closing. A page
// that never showed a document is nothing to keep.
class PageReopener final : public QObject {
public:
    PageReopener(WindowHost& host, ProgramState& state, PageSlotTable& pageSlots, WebProfiles& profiles,
                 Dialogs& dialogs);

    // The newest closing into free pages (slotForReopening), the page that was current (else its first)
    // made current; the status line tells when there is nothing to reopen, the new-page command's box when
    // no page is free.
    void reopen();
    const ClosedPages& closed() const { return m_closed; }
    // A closing is kept, or pages went in this turn of the event loop.
    bool hasPagesToReopen() const { return !m_closed.isEmpty() || !m_closing.isEmpty(); }

private:
    void pageLeaving(int page);
    void endClosing();

    WindowHost& m_host;
    PageSet& m_pages;
    PageSlotTable& m_pageSlots;
    WebProfiles& m_profiles;
    Dialogs& m_dialogs;
    ClosedPages m_closed;
    QList<ClosedPage> m_closing; // the closing of this turn of the event loop
    QList<int> m_closingPages;   // their page numbers
};

PageReopener* installPageReopener(WindowHost& host, ProgramState& state, PageSlotTable& pageSlots,
                                  WebProfiles& profiles, Dialogs& dialogs);
