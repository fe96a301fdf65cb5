#pragma once

#include "pages/model/LoadOutcome.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <functional>

// Where the current load of a numbered page stands, as its tab marks it.
enum class PageLoadState {
    None,    // no load yet, or the last one was stopped with nothing before it
    Loading, // started less than SlowAfterMs ago
    Slow,    // still loading after SlowAfterMs
    Loaded,
    Failed,
};

// The marks of the numbered pages (1..10) and the summary of the last search, driven by the browsers' load
// events and by the time, which the caller gives (milliseconds of one monotonic clock): the caller's timer
// calls advanceTo at nextChangeAt, so a load turns slow and its seconds count up without any event.
//
// A page's mark follows every load of its own, links and typed addresses too. A stopped load leaves the page
// the mark it had before the load, since the page keeps the document it showed. The summary counts the pages
// the search sent: each from its first load that starts after the search (or after a retry) to that load's
// end; a page stopped meanwhile, or closed, is no longer counted.
class PageLoadMarks final {
public:
    static constexpr int Pages = 10;
    static constexpr qint64 SlowAfterMs = 10000;
    // A search's page still loading this long is reported as timed out; it goes on loading all the same.
    // Three times the wait that marks a page slow: far past the seconds a result page takes.
    static constexpr qint64 GiveUpAfterMs = 30000;
    // The first end of the load a search started (not a retry, not a later link): the page, how it ended,
    // and the milliseconds from the load's start (not the search command, whose load may have waited its
    // turn) to that end. A load still running GiveUpAfterMs after its start ends here timed out, and so
    // does one still running when a new search or a close puts it away; one stopped by the user, or one
    // that never started, is not reported.
    using SearchLoadEnded = std::function<void(int page, const LoadOutcome& outcome, qint64 elapsedMs)>;

    void loadStarted(int page, qint64 atMs);
    void loadEnded(int page, const LoadOutcome& outcome, qint64 atMs);
    void loadStopped(int page);
    // Loads running for SlowAfterMs turn slow; a slow load's seconds follow the time; a search's load
    // running for GiveUpAfterMs is reported timed out. True when a mark or description changed.
    bool advanceTo(qint64 nowMs);
    // When advanceTo next has something to change, -1 when nothing waits on the time.
    qint64 nextChangeAt() const;

    PageLoadState state(int page) const { return at(page).state; }
    // Whether a page loads, or waits its turn to since the search sent it.
    bool anyLoading() const;
    // In Chinese, with the reason of a failure: 正在载入, 仍在载入（12 秒）, 已载入, 失败：HTTP 503; empty
    // with no mark. Of a page showing an earlier search, its note before the words.
    QString description(int page) const;
    // The page shows what an earlier search gave, though its caption names the engine of another search:
    // the note says whose page it is, until the next search (or an empty note).
    void setEarlierSearch(int page, const QString& note) { at(page).earlierSearch = note; }
    bool showsEarlierSearch(int page) const { return !at(page).earlierSearch.isEmpty(); }
    // The page loaded but no result could be read from it (a CAPTCHA, a page of no results, a layout its
    // rule no longer fits): its mark and the summary say so until its next load.
    void setUnread(int page);
    bool isUnread(int page) const { return at(page).unread; }

    // A new search is about to replace the pages at atMs: the last search's loads still running time out.
    void searchReplaces(qint64 atMs);
    // The search sent these pages their engines' addresses at atMs; the summary stands from now on.
    void searchSent(const QList<int>& pages, qint64 atMs);
    // The user stopped every page: pages the search sent that have not started yet will not.
    void searchStopped();
    // A page closed at atMs: no longer counted, and its search's load timed out when still running.
    void leaveSearch(int page, qint64 atMs);
    // Whether the summary counts the page.
    bool counts(int page) const { return at(page).counted != Counted::No; }
    // A page asked to load again: its next load counts in the summary, which stands again after a search.
    void retrying(int page);
    // The numbered pages whose last load failed or is slow, in order.
    QList<int> pagesToRetry() const;

    bool summaryStands() const { return m_summaryStands; }
    void endSummary() { m_summaryStands = false; }
    // 已载入 N 个（未读到结果 N 个），失败 N 个，仍在载入 N 个, a part whose count is 0 left out; empty when
    // all are.
    QString summary() const;

    void setSearchLoadEndedHandler(SearchLoadEnded handler) { m_searchLoadEnded = std::move(handler); }

private:
    enum class Counted { No, Awaiting, Running, Ended };
    struct Page {
        PageLoadState state = PageLoadState::None;
        LoadOutcome outcome;
        PageLoadState before = PageLoadState::None; // what a stop goes back to
        LoadOutcome outcomeBefore;
        qint64 startedAt = 0;
        qint64 slowSeconds = 0;
        Counted counted = Counted::No;
        LoadOutcome countedOutcome;
        bool searchLoad = false; // the counted load is the search's own, reported once it ends
        bool unread = false;
        QString earlierSearch;
    };

    Page& at(int page);
    const Page& at(int page) const;
    static void forgetAwaited(Page& p);
    static QString stateWords(const Page& p);
    static void markLoading(Page& p, qint64 atMs);
    qint64 searchLoadElapsed(const Page& p, qint64 atMs) const {
        return atMs - std::max(p.startedAt, m_searchAt);
    }
    // Reports the search's load of the page, still running, as timed out when it has run for afterMs.
    void giveUp(int page, qint64 atMs, qint64 afterMs);
    static bool running(const Page& p) {
        return p.state == PageLoadState::Loading || p.state == PageLoadState::Slow;
    }

    std::array<Page, Pages> m_pages;
    qint64 m_searchAt = 0;
    bool m_searched = false;
    bool m_summaryStands = false;
    SearchLoadEnded m_searchLoadEnded;
};

// A failure in a few Chinese words: HTTP 503, 无法连接, 连接被拒绝, ...
QString loadFailureText(const LoadOutcome& outcome);

// How a load ended from the browser engine's network error code (Chromium's net error numbers, negative).
LoadOutcome outcomeOfNetError(int code);
