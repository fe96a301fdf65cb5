/*
 * Gathers the current search's results page by page. searchSent fills the lists of pages, rules
 * and results, which share one index; pageLoaded starts a read now and another after a delay, and
 * the answers arrive in pageRead. The timer and the reader's callback carry the number of the
 * search they began in, so a late answer cannot land in a newer list.
 */
#include "results/SearchResults.h"

#include <QTimer>

SearchResults::SearchResults(PageReader reader, QObject* parent)
    : QObject(parent), m_reader(std::move(reader)) {}

void SearchResults::searchSent(const QList<SearchPage>& pages, const CategoryRules& rules) {
    ++m_search;
    m_pages = pages;
    m_rules.clear();
    m_results.clear();
    for (const SearchPage& page : pages) {
        m_rules.append(rules.forEngine(page.engine));
        m_results.append({page.name, {}});
    }
    Q_EMIT changed();
}

QStringList SearchResults::engineNames() const {
    QStringList names;
    for (const SearchPage& page : m_pages)
        names.append(page.name);
    return names;
}

qsizetype SearchResults::indexOfPage(int page) const {
    for (qsizetype i = 0; i < m_pages.size(); ++i)
        if (m_pages.at(i).page == page)
            return i;
    return -1;
}

void SearchResults::pageLoaded(int page) {
    if (indexOfPage(page) < 0)
        return;
    read(page, false);
    // Bounded: one more read, whatever the page's scripts go on doing.
    QTimer::singleShot(RereadAfterMs, this, [this, page, search = m_search] {
        // The next search may use the same page number, so only the search number tells that this
        // timer is out of date.
        if (search == m_search)
            read(page, true);
    });
}

void SearchResults::read(int page, bool last) {
    const qsizetype at = indexOfPage(page);
    if (!m_reader || at < 0)
        return;
    m_reader(page, m_rules.at(at), m_limits,
             [this, page, last, search = m_search](const PageReading& reading) {
                 pageRead(page, search, last, reading);
             });
}

void SearchResults::pageRead(int page, int search, bool last, const PageReading& reading) {
    const qsizetype at = indexOfPage(page);
    if (search != m_search || at < 0)
        return;
    QList<FoundResult>& kept = m_results[at].results;
    // A later read that finds nothing (the page went on to something else) keeps what was read before.
    if (!reading.results.isEmpty() && reading.results != kept) {
        kept = reading.results;
        Q_EMIT changed();
    }
    // Asks what was kept, not what this read gave: a page with results at first and none on the
    // last read is not reported.
    if (last && kept.isEmpty())
        Q_EMIT pageUnread(m_pages.at(at));
}
