#pragma once

#include "search/EngineCatalogue.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

class PageSet;

// A numbered page bound to an engine: the category's folder and the engine's name as the catalogue holds
// it, which together name the engine in its record.
struct PageEngine {
    int page = 0;
    QString folder;
    QByteArray engine;
    int position = 0; // the engine's line in the category's files
    bool operator==(const PageEngine&) const = default;
};

// What a search has to tell besides loading its pages.
struct SearchReport {
    // For the status line: the engines whose encoding could not hold every character of the keyword.
    QString misfitNotice;
    // For the error box, one line per engine whose encoding name is unknown and how to mend it; those pages
    // show a notice.
    QString catalogueError;
    // The pages shown with such a notice: no engine was asked, so no engine's record is charged.
    QList<int> unsentPages;
    // The pages sent to their engines, in page order.
    QList<PageEngine> sentPages;
    // Whether at least one page was sent an address with the keyword in it.
    bool keywordSent = false;
};

// Binds the first ten engines of the active category by position to the numbered pages 1..10 and runs a
// search in every shown page. The search neither reads nor writes the page slots.
class SearchDispatch final {
public:
    SearchDispatch(EngineCatalogue& catalogue, PageSet& pages) : m_catalogue(catalogue), m_pages(pages) {}

    // Whether the engine at each position (0..9) gets the keyword after its URL head: the seventh and the
    // tenth are sent their URL head alone.
    static constexpr std::array<bool, 10> PositionTakesKeyword{true, true,  true, true, true,
                                                               true, false, true, true, false};

    // Hides the numbered pages, reads the category's URL files afresh and shows page i + 1, captioned with
    // the engine's name, for each ticked engine i among the first ten. No active category leaves all ten
    // hidden.
    void assignEngines(std::optional<int> activeCategory);
    // The pages the last assignment showed, with their engines, in page order: the one place that knows
    // which engine a page shows.
    const QList<PageEngine>& assignedPages() const { return m_assigned; }

    // Assigns, reads the category's keyword encodings, stops the numbered pages' browsers, then sends each
    // shown page to its engine's query address, the keyword in the engine's encoding. A page whose engine
    // takes the keyword in an unknown encoding is not sent anywhere and shows a notice naming the line
    // instead of the last search's result; the others are sent all the same.
    SearchReport search(std::optional<int> activeCategory, const QString& keyword);

    // Stops the shown numbered pages; their errors are dropped.
    void stopAll();

private:
    EngineCatalogue& m_catalogue;
    PageSet& m_pages;
    std::array<QByteArray, 10> m_pageUrlPrefix;
    std::array<QByteArray, 10> m_pageUrlSuffix;
    QList<PageEngine> m_assigned;
};
