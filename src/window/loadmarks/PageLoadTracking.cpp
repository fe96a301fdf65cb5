/*
 * Feeds the load events of the numbered pages' browsers, together with the time, into the load
 * marks, and carries each change on to the status line, the commands' states and the handlers set
 * by others. A search brackets its work with searchStarts and searchSent, a category change with
 * categoryChanging and categoryShown; in between, m_recaptioning keeps pagesSynced from taking the
 * new captions for closed or reused pages. Times are milliseconds of m_clock. The arrays hold page
 * N at index N - 1, except m_pageTexts, which is indexed by the page number itself.
 */
#include "window/loadmarks/PageLoadTracking.h"

#include "core/GbText.h"
#include "pages/model/PageActions.h"
#include "pages/tabs/PageTabs.h"
#include "search/SearchCategories.h"
#include "window/WindowHost.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <algorithm>

PageLoadTracking::PageLoadTracking(WindowHost& host, PageSet& pages)
    : QObject(&host.frame()), m_host(host), m_pages(pages) {
    // now() reads this clock, so it runs before any handler that takes a time is connected.
    m_clock.start();
    m_tick.setSingleShot(true);
    // Each firing has to arm the next one: changed() does so when a mark moved on, otherwise
    // scheduleTick() is called directly.
    connect(&m_tick, &QTimer::timeout, this, [this] {
        if (m_marks.advanceTo(now()))
            changed();
        else
            scheduleTick();
    });
    for (int page = 1; page <= PageSet::NumberedPages; ++page)
        follow(page);
    m_marks.setSearchLoadEndedHandler([this](int page, const LoadOutcome& outcome, qint64 elapsedMs) {
        // An empty folder tells that the last search gave this page no engine with a folder;
        // neither handler hears of such a load.
        const auto& [folder, engine] = m_engines.at(size_t(page - 1));
        if (m_searchLoadEnded && !folder.isEmpty())
            m_searchLoadEnded(folder, engine, outcome, elapsedMs);
        if (m_searchPageEnded && !folder.isEmpty())
            m_searchPageEnded(page, outcome);
    });
    m_host.pageArea().setLoadMarks(&m_marks);
    connect(&m_host.pageArea(), &PageTabs::pageSelectedByUser, this, [this](int page) {
        if (!m_marks.summaryStands())
            return;
        m_marks.endSummary();
        // The text held back while the summary stood. If there is none, the status line is left as
        // it is.
        const QString& own = m_pageTexts.at(size_t(page));
        if (!own.isEmpty())
            m_host.showStatusText(own);
    });
    connect(&m_host.pageArea(), &PageTabs::synced, this, &PageLoadTracking::pagesSynced);
    // Stop ends the search's pages that have not started yet too.
    connect(m_host.command(WindowCommand::StopAll), &QAction::triggered, this, [this] {
        m_marks.searchStopped();
        changed();
    });

    QAction* retry =
        m_host.addCommand(QStringLiteral("retryFailedPages"), QStringLiteral("重试失败的页面"),
                          {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)}, [this] { retryFailedPages(); });
    // Beside the reload command, which it does for the pages that need it.
    m_host.placeInMenu(WindowMenu::Page, retry, m_host.command(WindowCommand::ReloadPage));
    m_host.addPageFacts([this](PageFacts& facts) { facts.pagesToRetry = !shownPagesToRetry().isEmpty(); });
    m_host.followPageState(retry, PageCommand::RetryFailed);
}

// The marks also cover hidden pages, which are dropped here. The command's state and the command
// itself both use this list, so they agree on whether there is anything to retry.
QList<int> PageLoadTracking::shownPagesToRetry() const {
    QList<int> pages = m_marks.pagesToRetry();
    pages.removeIf([this](int page) { return !m_pages.isShown(page); });
    return pages;
}

void PageLoadTracking::follow(int page) {
    BrowserControl* browser = m_pages.browser(page);
    browser->setLoadStepHandler([this, page](BrowserControl::LoadStep step, const LoadOutcome& outcome) {
        switch (step) {
        case BrowserControl::LoadStep::Started:
            m_marks.loadStarted(page, now());
            break;
        case BrowserControl::LoadStep::Ended:
            m_marks.loadEnded(page, outcome, now());
            break;
        case BrowserControl::LoadStep::Stopped:
            m_marks.loadStopped(page);
            break;
        }
        changed();
    });
    browser->setHoveredLinkHandler([this](const QString& link) { m_hoveredLink = link; });
}

QString PageLoadTracking::pageStatusText(int page, const QString& text) {
    // A text that comes while a link is under the pointer passes through and is not kept, so it
    // cannot later be shown as the page's own.
    if (!m_marks.summaryStands() || !m_hoveredLink.isEmpty())
        return text;
    m_pageText = text;
    m_pageTexts.at(size_t(page)) = text;
    const QString summary = summaryText();
    return summary.isEmpty() ? text : summary;
}

void PageLoadTracking::searchStarts() {
    // Kept for searchSent, so that the marks get the time of the command and not the later time at
    // which the pages had been sent.
    m_searchStartedAt = now();
    m_marks.searchReplaces(m_searchStartedAt);
    m_recaptioning = true;
}

void PageLoadTracking::searchSent(std::optional<int> category, const QList<PageEngine>& sent) {
    // Pages the new search leaves out must not report under the previous search's engine. Their
    // m_origins stay, which is how they are later known to show an earlier search.
    m_engines.fill({});
    QList<int> pages;
    QList<SearchPage> sentPages;
    for (const PageEngine& page : sent) {
        m_engines.at(size_t(page.page - 1)) = {page.folder, page.engine};
        // The counter goes up only after the loop: with m_searches at 4 the pages get 5, which
        // equals the counter once it is raised. The category must be set whenever a page was sent.
        m_origins.at(size_t(page.page - 1)) = SearchOrigin{*category, page.engine, m_searches + 1};
        pages.append(page.page);
        sentPages.append({page.page, page.folder, page.position, fromGb(page.engine), page.engine});
    }
    ++m_searches;
    m_searchedCategory = category;
    m_shownCategory = category;
    m_recaptioning = false;
    m_marks.searchSent(pages, m_searchStartedAt);
    if (m_searchPages)
        m_searchPages(category, sentPages);
    // Takes the engines' captions as the new baseline; otherwise the next pagesSynced would see
    // them as changed and drop the origins just set.
    notePages();
    // The documents under the pointer have gone; the engines' pages tell a link of their own when one is
    // under it.
    m_hoveredLink.clear();
    changed();
}

void PageLoadTracking::pageUnread(int page) {
    m_marks.setUnread(page);
    changed();
}

void PageLoadTracking::categoryChanging() {
    m_recaptioning = true;
}

void PageLoadTracking::categoryShown(std::optional<int> category) {
    m_recaptioning = false;
    m_shownCategory = category;
    // The pages past this category's engines are hidden, not closed: they go on loading what the search
    // sent them, and count until the next search.
    notePages();
    markEarlierSearches();
    changed();
}

// Needs m_shownCategory to be up to date. After search 3 in category 2, showing category 4 marks
// its pages that are still shown; going back to 2 matches both numbers again, and the empty note
// takes the mark away.
void PageLoadTracking::markEarlierSearches() {
    for (int page = 1; page <= PageSet::NumberedPages; ++page) {
        const std::optional<SearchOrigin>& origin = m_origins.at(size_t(page - 1));
        const bool shown = m_pages.isShown(page);
        QString note;
        if (shown && origin && (origin->search != m_searches || origin->category != m_shownCategory))
            note = QStringLiteral("上次搜索的页面，来自“%1”分类的“%2”")
                       .arg(searchCategories().at(origin->category).tabCaption, fromGb(origin->engine));
        else if (shown && !origin && m_marks.state(page) != PageLoadState::None)
            note = QStringLiteral("不是这个分类的搜索页面");
        m_marks.setEarlierSearch(page, note);
    }
}

void PageLoadTracking::retryFailedPages() {
    const QList<int> pages = shownPagesToRetry();
    if (pages.isEmpty()) {
        m_host.showNotice(QStringLiteral("没有失败或载入缓慢的页面。"));
        return;
    }
    for (int page : pages) {
        // Told before the refresh, so that the marks know of the retry when the load's own steps
        // arrive.
        m_marks.retrying(page);
        ignoringBrowserErrors([&] { m_pages.browser(page)->refresh(); });
    }
    changed();
}

void PageLoadTracking::changed() {
    m_pages.touch();
    showSummary();
    scheduleTick();
    if (m_marksChanged)
        m_marksChanged();
    m_host.updateCommandStates();
}

QString PageLoadTracking::summaryText() const {
    const QString summary = m_marks.summary();
    // The pages' captions name the shown category's engines: the sums are of another's.
    if (summary.isEmpty() || !m_searchedCategory || m_searchedCategory == m_shownCategory)
        return summary;
    return QStringLiteral("上次搜索（%1）：").arg(searchCategories().at(*m_searchedCategory).tabCaption) +
           summary;
}

void PageLoadTracking::showSummary() {
    if (!m_marks.summaryStands() || !m_hoveredLink.isEmpty())
        return;
    // Without a summary the last page text held back returns, so that no outdated summary stays in
    // the line.
    const QString summary = summaryText();
    if (!summary.isEmpty())
        m_host.showStatusText(summary);
    else if (!m_pageText.isEmpty())
        m_host.showStatusText(m_pageText);
}

void PageLoadTracking::pagesSynced() {
    // Pages hidden and shown again for a search or a category: what they show stays theirs.
    if (m_recaptioning)
        return;
    bool left = false;
    for (int page = 1; page <= PageSet::NumberedPages; ++page) {
        const auto& [wasShown, caption] = m_seen.at(size_t(page - 1));
        // Compared with the state noted last: a page still shown whose caption went from A to B
        // loses its origin but goes on counting in the search; only one that went from shown to
        // hidden leaves it.
        const bool shown = m_pages.isShown(page);
        // Closed, or handed out to show another document (an address typed for it has its caption).
        if (shown != wasShown || caption != m_pages.caption(page)) {
            m_origins.at(size_t(page - 1)).reset();
            m_marks.setEarlierSearch(page, {});
        }
        if (wasShown && !shown && m_marks.counts(page)) {
            m_marks.leaveSearch(page, now());
            left = true;
        }
    }
    // Noted after the loop, so that each difference is acted on once.
    notePages();
    if (left)
        showSummary();
}

void PageLoadTracking::notePages() {
    for (int page = 1; page <= PageSet::NumberedPages; ++page)
        m_seen.at(size_t(page - 1)) = {m_pages.isShown(page), m_pages.caption(page)};
}

void PageLoadTracking::scheduleTick() {
    const qint64 next = m_marks.nextChangeAt();
    // A negative time means that no mark is due to change. A time already past is raised to 0:
    // next 5000 at now 5200 gives -200, and the timer fires as soon as the event loop runs.
    if (next < 0)
        m_tick.stop();
    else
        m_tick.start(int(std::max<qint64>(0, next - now())));
}
