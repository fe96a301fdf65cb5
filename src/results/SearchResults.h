#pragma once

#include "results/PageReading.h"
#include "results/ResultMerge.h"
#include "results/ResultRulesFile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A numbered page a search sent to an engine of its category.
struct SearchPage {
    int page = 0;
    QString folder;    // the category's
    int engine = 0;    // its line in the category's files
    QString name;      // as the engine list shows it
    QByteArray gbName; // as the catalogue holds it
};

// The results of the current search's pages, read as each page loads and once more a while after (pages
// that draw their results by script), for the merged list. Pages are read whether the list is shown or not:
// reading costs a few milliseconds of the page's own script time, and the list is full when it is opened.
// A new search starts a new list; an answer of an earlier search is dropped.
class SearchResults final : public QObject {
    Q_OBJECT
public:
    using ReadingDone = std::function<void(const PageReading&)>;
    // Reads the page's results by the rule (none: the general reader) and calls done, or not at all when the
    // page has gone.
    using PageReader = std::function<void(int page, const std::optional<ResultRule>& rule,
                                          const ReadingLimits&, ReadingDone)>;

    static constexpr int RereadAfterMs = 1500;

    explicit SearchResults(PageReader reader, QObject* parent = nullptr);

    // The search sent these pages, with the rules of its category.
    void searchSent(const QList<SearchPage>& pages, const CategoryRules& rules);
    // A page the search sent has loaded its engine's answer: it is read now and once more later.
    void pageLoaded(int page);
    // A reading came for the page, of the search numbered `search`; the last read decides whether the page
    // gave nothing.
    void pageRead(int page, int search, bool last, const PageReading& reading);

    int search() const { return m_search; }
    // The engines of the search, in page order, and what each gave so far.
    QStringList engineNames() const;
    const QList<EngineResults>& results() const { return m_results; }
    // The page that shows an engine's answer.
    int pageOf(int engine) const { return m_pages.value(engine).page; }
    const QList<SearchPage>& pages() const { return m_pages; }

Q_SIGNALS:
    void changed();
    // The page loaded but its last read gave no result.
    void pageUnread(const SearchPage& page);

private:
    qsizetype indexOfPage(int page) const;
    void read(int page, bool last);

    PageReader m_reader;
    ReadingLimits m_limits;
    int m_search = 0;
    QList<SearchPage> m_pages;
    QList<std::optional<ResultRule>> m_rules; // by entry of m_pages
    QList<EngineResults> m_results;           // by entry of m_pages
};
