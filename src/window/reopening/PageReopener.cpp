/*
 * Collects the pages that leave in one turn of the event loop and files them together as one
 * closing that can be reopened. A leaving page is noted in m_closing, and a zero timer then runs
 * endClosing, which drops the pages that are back and records the rest in m_closed. Reopening
 * takes the newest closing out of m_closed and puts back whatever found no free page. The
 * command's state is updated after each of these changes.
 */
#include "window/reopening/PageReopener.h"

#include "core/Dialogs.h"
#include "pages/browser/WebProfiles.h"
#include "pages/model/PageActions.h"
#include "pages/model/PageReopening.h"
#include "pages/model/PageSlotTable.h"
#include "state/ProgramState.h"
#include "window/WindowHost.h"

#include <QAction>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>

PageReopener::PageReopener(WindowHost& host, ProgramState& state, PageSlotTable& pageSlots,
                           WebProfiles& profiles, Dialogs& dialogs)
    : QObject(&host.frame()), m_host(host), m_pages(state.pages()), m_pageSlots(pageSlots),
      m_profiles(profiles), m_dialogs(dialogs) {
    m_pages.setLeavingHandler([this](int page) { pageLeaving(page); });
    // The private pages are closed as private browsing ends, and go with the rest of them.
    connect(m_host.command(WindowCommand::PrivateBrowsing), &QAction::toggled, this, [this](bool on) {
        if (on)
            return;
        // Must come before forgetPrivate: pages still waiting in m_closing are first moved to
        // m_closed, where the private ones can then be forgotten.
        endClosing();
        m_closed.forgetPrivate();
        m_host.updateCommandStates();
    });
}

void PageReopener::pageLeaving(int page) {
    const PageSet& pages = m_pages;
    const BrowserControl* browser = pages.browser(page);
    const QString address = browser->address();
    if (address.isEmpty())
        return;
    // The first page of a closing starts the timer, and pages that leave before it fires join the
    // same closing.
    if (m_closing.isEmpty())
        QTimer::singleShot(0, this, &PageReopener::endClosing);
    // Hiding the current page makes the next one current, which close all then hides too.
    const bool current =
        pages.current() == page && std::none_of(m_closing.begin(), m_closing.end(),
                                                [](const ClosedPage& closed) { return closed.wasCurrent; });
    // The two lists grow together, so the same index in both means the same page; endClosing
    // relies on that.
    m_closing.append({pages.caption(page), address, browser->saveHistory(), current, m_profiles.isPrivate()});
    m_closingPages.append(page);
}

void PageReopener::endClosing() {
    const PageSet& pages = m_pages;
    QList<ClosedPage> closing;
    // If pages 2, 3 and 5 left and page 3 is shown again at its old address, 2 and 5 are kept. Had
    // page 3 come back at another address, its old one would be kept too.
    for (qsizetype i = 0; i < m_closing.size(); ++i) {
        const int page = m_closingPages[i];
        if (!pages.isShown(page) || pages.browser(page)->address() != m_closing[i].address)
            closing.append(m_closing[i]);
    }
    m_closing.clear();
    m_closingPages.clear();
    m_closed.record(std::move(closing));
    m_host.updateCommandStates();
}

void PageReopener::reopen() {
    // Pages that left in this same turn are filed first, so they count as the newest closing. The
    // timer still pending then finds both lists empty.
    endClosing();
    QList<ClosedPage> closing = m_closed.takeNewest();
    // Whatever comes of it, what is left to reopen changed.
    const auto updateStates = qScopeGuard([this] { m_host.updateCommandStates(); });
    if (closing.isEmpty()) {
        m_host.showNotice(NothingToReopenText);
        return;
    }
    // The closing was already taken out, so without a free page it is recorded again unchanged.
    if (!slotForReopening(m_pages, m_pageSlots)) {
        m_closed.record(std::move(closing));
        m_dialogs.information(NoFreePageMessage);
        return;
    }
    // The page that was current may have been dropped in endClosing, or reopened earlier from a
    // closing that only partly fitted; the first page then takes its place.
    if (std::none_of(closing.begin(), closing.end(), [](const ClosedPage& page) { return page.wasCurrent; }))
        closing.first().wasCurrent = true;
    QList<ClosedPage> left = reopenPages(m_pages, m_pageSlots, closing);
    if (left.isEmpty())
        return;
    // What found no page comes back first once pages are free again.
    for (ClosedPage& page : left)
        page.wasCurrent = false;
    m_closed.record(std::move(left));
    m_dialogs.information(NoFreePageMessage);
}

PageReopener* installPageReopener(WindowHost& host, ProgramState& state, PageSlotTable& pageSlots,
                                  WebProfiles& profiles, Dialogs& dialogs) {
    auto* reopener = new PageReopener(host, state, pageSlots, profiles, dialogs);
    QAction* item =
        host.addCommand(QStringLiteral("reopenClosedPage"), QStringLiteral("重新打开关闭的页面"),
                        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)}, [reopener] { reopener->reopen(); });
    // Below close current, its opposite.
    host.placeInMenu(WindowMenu::Page, item, host.command(WindowCommand::CloseCurrentPage));
    host.addPageFacts([reopener](PageFacts& facts) { facts.closedPagesKept = reopener->hasPagesToReopen(); });
    host.followPageState(item, PageCommand::Reopen);
    return reopener;
}
