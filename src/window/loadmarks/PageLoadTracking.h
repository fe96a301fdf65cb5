#pragma once

#include "pages/model/PageLoadMarks.h"
#include "pages/model/PageSet.h"
#include "results/SearchResults.h"
#include "search/SearchDispatch.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class WindowHost;

// The load marks of the window's numbered pages, mirrored into the page tabs and, after a search, the
// summary into the status line; and the command 重试失败的页面 of the 处理 menu. The marks follow the
// browsers' load events, and the time through a timer of this object's own.
//
// The summary stands in place of the pages' own status texts until the user selects another page; a link
// under the pointer still shows.
class PageLoadTracking final : public QObject {
    Q_OBJECT
public:
    // The search's own load of a page ended: the category's folder, the engine's name as the catalogue holds
    // it, how the load ended and the milliseconds from the load's start to that end.
    using SearchLoadEndedHandler = std::function<void(const QString& folder, const QByteArray& engine,
                                                      const LoadOutcome& outcome, qint64 elapsedMs)>;

    PageLoadTracking(WindowHost& host, PageSet& pages);

    // What the status line shows for a text a page's browser reports.
    QString pageStatusText(int page, const QString& text);
    // Around the search command: when it started, then which pages it sent to which engines, in the
    // category searched. The pages the search did not send anywhere (a notice in their place) are not its
    // loads.
    void searchStarts();
    void searchSent(std::optional<int> category, const QList<PageEngine>& sent);
    // Around a change of the category shown: its engines' captions are about to go on the pages, then they
    // are on them. A page showing what another category's engine, or an earlier search, gave is marked so,
    // and the summary names the category it is of.
    void categoryChanging();
    void categoryShown(std::optional<int> category);
    // Loads again the shown numbered pages whose last load failed or is slow.
    void retryFailedPages();

    void setSearchLoadEndedHandler(SearchLoadEndedHandler handler) { m_searchLoadEnded = std::move(handler); }
    // The pages a search sent, in the category searched (none: no category), as it sends them; then each
    // page as the search's own load of it ends.
    using SearchPagesHandler =
        std::function<void(std::optional<int> category, const QList<SearchPage>& pages)>;
    void setSearchPagesHandler(SearchPagesHandler handler) { m_searchPages = std::move(handler); }
    void setSearchPageEndedHandler(std::function<void(int page, const LoadOutcome&)> handler) {
        m_searchPageEnded = std::move(handler);
    }
    // The page loaded but no result could be read from it: its mark and the summary say so.
    void pageUnread(int page);
    // Runs after every change of the marks, before the commands' states follow it.
    void setMarksChangedHandler(std::function<void()> handler) { m_marksChanged = std::move(handler); }
    const PageLoadMarks& marks() const { return m_marks; }

private:
    // The pages 重试失败的页面 loads again: those that failed or are slow, of the shown ones.
    QList<int> shownPagesToRetry() const;
    void follow(int page);
    void changed();
    void showSummary();
    void pagesSynced();
    void notePages();
    void markEarlierSearches();
    QString summaryText() const;
    void scheduleTick();
    qint64 now() const { return m_clock.elapsed(); }

    WindowHost& m_host;
    PageSet& m_pages;
    PageLoadMarks m_marks;
    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_searchStartedAt = 0;
    std::array<std::pair<QString, QByteArray>, PageLoadMarks::Pages> m_engines; // of the last search, by page
    // Which search's engine gave each page what it shows, by page.
    struct SearchOrigin {
        int category = 0;
        QByteArray engine;
        int search = 0;
    };
    std::array<std::optional<SearchOrigin>, PageLoadMarks::Pages> m_origins;
    int m_searches = 0;
    std::optional<int> m_searchedCategory; // of the last search
    std::optional<int> m_shownCategory;
    // Whether each page was shown and its caption, when the tabs last took in a change.
    std::array<std::pair<bool, QByteArray>, PageLoadMarks::Pages> m_seen{};
    bool m_recaptioning = false; // a search or a category puts its engines' captions on the pages
    QString m_hoveredLink;
    // The pages' own texts last replaced by the summary, by page: the page selected shows its own again.
    std::array<QString, PageSet::PageCount> m_pageTexts;
    QString m_pageText; // the last of them
    SearchLoadEndedHandler m_searchLoadEnded;
    SearchPagesHandler m_searchPages;
    std::function<void(int, const LoadOutcome&)> m_searchPageEnded;
    std::function<void()> m_marksChanged;
};
