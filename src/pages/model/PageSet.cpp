/*
 * Keeps the state of the pages and tells listeners when it changes. A mutator updates the state
 * first and then ends in changed(), which calls the view's handler and the watcher, or only sets a
 * flag while a ChangeBatch is open. Browser callbacks enter the same path through setLoading and
 * setTitle. Page numbers are checked by at(), which throws when they are out of range.
 */
#include "pages/model/PageSet.h"

#include "core/GbText.h"

#include <exception>
#include <stdexcept>
#include <utility>

PageSet::PageSet() {
    m_pages[HomePage].caption = "Tobrin";
    for (int k = 1; k <= NumberedPages; ++k)
        m_pages[k].caption = "T" + QByteArray::number(k);
}

void PageSet::show(int page) {
    Page& p = m_pages.at(page);
    if (p.shown)
        return;
    p.shown = true;
    changed();
}

void PageSet::hide(int page) {
    if (page == HomePage || !m_pages.at(page).shown)
        return;
    // Must come before the flag is cleared: noteLeaving stays silent for a page that is not shown.
    noteLeaving(page);
    m_pages[page].shown = false;
    if (m_current == page) {
        int next = -1;
        // With 0, 1, 3 and 5 shown, hiding current page 3 selects 5; hiding 5 next selects 1. Page
        // 0 cannot be hidden, so the downward search finds a page at the latest there.
        for (int i = page + 1; i < PageCount && next < 0; ++i)
            if (m_pages[i].shown)
                next = i;
        for (int i = page - 1; i >= 0 && next < 0; --i)
            if (m_pages[i].shown)
                next = i;
        m_current = next;
    }
    changed();
}

void PageSet::noteLeaving(int page) const {
    if (m_leaving && page != HomePage && m_pages.at(page).shown)
        m_leaving(page);
}

void PageSet::setCaption(int page, const QByteArray& caption) {
    m_pages.at(page).caption = caption;
    changed();
}

void PageSet::makeCurrent(int page) {
    if (!m_pages.at(page).shown)
        throw std::logic_error("a hidden page cannot be made current");
    m_current = page;
    changed();
}

std::optional<int> PageSet::currentNumbered() const {
    if (m_current == HomePage)
        return std::nullopt;
    return m_current;
}

void PageSet::setWindowCaptionFor(const QByteArray& text) {
    m_windowCaption = CaptionPrefix + fromGb(text);
    changed();
}

void PageSet::setLoading(int page, bool loading) {
    Page& p = m_pages.at(page);
    if (p.loading == loading)
        return;
    p.loading = loading;
    // Inside a batch a load counts as an ordinary change, so it is told once with the rest when
    // the batch closes.
    if (!m_loadingChanged || m_batches > 0) {
        changed();
        return;
    }
    m_loadingChanged();
    if (m_watcher)
        m_watcher();
}

PageSet::ChangeBatch::ChangeBatch(PageSet& pages) : m_pages(pages), m_uncaught(std::uncaught_exceptions()) {
    ++m_pages.m_batches;
}

PageSet::ChangeBatch::~ChangeBatch() noexcept(false) {
    // An inner batch stops at the count and leaves the flag for the outermost one.
    if (--m_pages.m_batches > 0 || !std::exchange(m_pages.m_changedInBatch, false))
        return;
    // Left by a failure, the change is told all the same; a handler failing now could not be reported.
    if (std::uncaught_exceptions() > m_uncaught) {
        try {
            m_pages.changed();
        } catch (...) {
        }
        return;
    }
    m_pages.changed();
}

void PageSet::setTitle(int page, const QString& title) {
    Page& p = m_pages.at(page);
    if (p.title == title)
        return;
    p.title = title;
    changed();
}

void PageSet::followBrowsers() {
    for (int page = 0; page < PageCount; ++page) {
        BrowserControl* browser = m_pages[page].browser;
        if (!browser)
            continue;
        browser->setLoadingHandler([this, page](bool loading) { setLoading(page, loading); });
        browser->setTitleHandler([this, page](const QString& title) { setTitle(page, title); });
    }
}

int PageSet::shownNeighbour(int page, int step) const {
    int shown[PageCount];
    int count = 0;
    int at = -1;
    for (int i = 0; i < PageCount; ++i) {
        if (!m_pages[i].shown)
            continue;
        if (i == page)
            at = count;
        shown[count++] = i;
    }
    if (at < 0)
        throw std::logic_error("a hidden page has no neighbours");
    // The second modulo handles negative steps: with 0, 1 and 3 shown, page 0 and step -1 give -1,
    // then 2, which is page 3.
    return shown[((at + step) % count + count) % count];
}
