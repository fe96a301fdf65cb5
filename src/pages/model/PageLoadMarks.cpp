#include "pages/model/PageLoadMarks.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>
#include <utility>

PageLoadMarks::Page& PageLoadMarks::at(int page) {
    if (page < 1 || page > Pages)
        throw std::out_of_range("not a numbered page");
    return m_pages[size_t(page - 1)];
}

const PageLoadMarks::Page& PageLoadMarks::at(int page) const {
    if (page < 1 || page > Pages)
        throw std::out_of_range("not a numbered page");
    return m_pages[size_t(page - 1)];
}

bool PageLoadMarks::anyLoading() const {
    return std::any_of(m_pages.begin(), m_pages.end(), running);
}

void PageLoadMarks::markLoading(Page& p, qint64 atMs) {
    // A load that replaces a running one goes back, when stopped, to what the page had before either.
    if (!running(p)) {
        p.before = p.state;
        p.outcomeBefore = p.outcome;
    }
    p.state = PageLoadState::Loading;
    p.unread = false;
    p.startedAt = atMs;
    p.slowSeconds = 0;
}

void PageLoadMarks::loadStarted(int page, qint64 atMs) {
    Page& p = at(page);
    markLoading(p, atMs);
    if (p.counted == Counted::Awaiting)
        p.counted = Counted::Running;
}

void PageLoadMarks::loadEnded(int page, const LoadOutcome& outcome, qint64 atMs) {
    Page& p = at(page);
    p.state = outcome.loaded() ? PageLoadState::Loaded : PageLoadState::Failed;
    p.outcome = outcome;
    // An end while the counted load has not started belongs to a load from before the search.
    if (p.counted != Counted::Running)
        return;
    p.counted = Counted::Ended;
    p.countedOutcome = outcome;
    // Timed from the load's own start, not the search command: a page that waited its turn behind the page
    // on screen would otherwise be charged with the other engine's time.
    if (std::exchange(p.searchLoad, false) && m_searchLoadEnded)
        m_searchLoadEnded(page, outcome, searchLoadElapsed(p, atMs));
}

void PageLoadMarks::giveUp(int page, qint64 atMs, qint64 afterMs) {
    Page& p = at(page);
    if (!p.searchLoad || p.counted != Counted::Running || !running(p) || searchLoadElapsed(p, atMs) < afterMs)
        return;
    p.searchLoad = false;
    if (m_searchLoadEnded)
        m_searchLoadEnded(page, {LoadFailure::TimedOut, 0}, searchLoadElapsed(p, atMs));
}

void PageLoadMarks::loadStopped(int page) {
    Page& p = at(page);
    if (!running(p))
        return;
    p.state = p.before;
    p.outcome = p.outcomeBefore;
    if (p.counted == Counted::Running) {
        p.counted = Counted::No;
        p.searchLoad = false;
    }
}

bool PageLoadMarks::advanceTo(qint64 nowMs) {
    bool changed = false;
    for (int page = 1; page <= Pages; ++page)
        giveUp(page, nowMs, GiveUpAfterMs);
    for (Page& p : m_pages) {
        if (!running(p) || nowMs - p.startedAt < SlowAfterMs)
            continue;
        const qint64 seconds = (nowMs - p.startedAt) / 1000;
        if (p.state == PageLoadState::Slow && p.slowSeconds == seconds)
            continue;
        p.state = PageLoadState::Slow;
        p.slowSeconds = seconds;
        changed = true;
    }
    return changed;
}

qint64 PageLoadMarks::nextChangeAt() const {
    qint64 next = -1;
    for (const Page& p : m_pages) {
        if (!running(p))
            continue;
        const qint64 when = p.state == PageLoadState::Slow ? p.startedAt + (p.slowSeconds + 1) * 1000
                                                           : p.startedAt + SlowAfterMs;
        next = next < 0 ? when : std::min(next, when);
    }
    return next;
}

QString PageLoadMarks::description(int page) const {
    const Page& p = at(page);
    const QString words = stateWords(p);
    if (p.earlierSearch.isEmpty())
        return words;
    return words.isEmpty() ? p.earlierSearch : p.earlierSearch + QStringLiteral("：") + words;
}

QString PageLoadMarks::stateWords(const Page& p) {
    switch (p.state) {
    case PageLoadState::None:
        return {};
    case PageLoadState::Loading:
        return QStringLiteral("正在载入");
    case PageLoadState::Slow:
        return QStringLiteral("仍在载入（%1 秒）").arg(p.slowSeconds);
    case PageLoadState::Loaded:
        return p.unread ? QStringLiteral("已载入，未读到结果") : QStringLiteral("已载入");
    case PageLoadState::Failed:
        return QStringLiteral("失败：") + loadFailureText(p.outcome);
    }
    return {};
}

void PageLoadMarks::setUnread(int page) {
    Page& p = at(page);
    p.unread = p.state == PageLoadState::Loaded;
}

void PageLoadMarks::searchReplaces(qint64 atMs) {
    // The engine did not answer in the time the user gave it. A page still waiting for its turn was never
    // asked: giveUp passes over it.
    for (int page = 1; page <= Pages; ++page)
        giveUp(page, atMs, 0);
}

void PageLoadMarks::searchSent(const QList<int>& pages, qint64 atMs) {
    m_searchAt = atMs;
    m_searched = true;
    m_summaryStands = true;
    for (Page& p : m_pages) {
        p.counted = Counted::No;
        p.searchLoad = false;
        p.earlierSearch.clear();
    }
    for (int page : pages) {
        Page& p = at(page);
        p.counted = Counted::Awaiting;
        p.searchLoad = true;
        // The page is loading from the user's point of view from the search on, though its load
        // may wait its turn behind the page on screen: the mark of the previous search must not stand for it.
        markLoading(p, atMs);
    }
}

void PageLoadMarks::searchStopped() {
    for (int page = 1; page <= Pages; ++page)
        forgetAwaited(at(page));
}

void PageLoadMarks::leaveSearch(int page, qint64 atMs) {
    giveUp(page, atMs, 0);
    Page& p = at(page);
    forgetAwaited(p);
    p.counted = Counted::No;
    p.searchLoad = false;
}

// A search's load that never started goes, and the page's mark with it, back to what the page shows.
void PageLoadMarks::forgetAwaited(Page& p) {
    if (p.counted != Counted::Awaiting)
        return;
    p.counted = Counted::No;
    p.searchLoad = false;
    p.state = p.before;
    p.outcome = p.outcomeBefore;
}

void PageLoadMarks::retrying(int page) {
    Page& p = at(page);
    if (!m_searched)
        return;
    // Only pages of the search count again; the engine's record keeps the search's own load alone.
    if (p.counted != Counted::No || p.searchLoad) {
        p.counted = Counted::Awaiting;
        p.searchLoad = false;
    }
    m_summaryStands = true;
}

QList<int> PageLoadMarks::pagesToRetry() const {
    QList<int> pages;
    for (int page = 1; page <= Pages; ++page) {
        const PageLoadState state = at(page).state;
        if (state == PageLoadState::Failed || state == PageLoadState::Slow)
            pages.append(page);
    }
    return pages;
}

QString PageLoadMarks::summary() const {
    int loaded = 0;
    int unread = 0;
    int failed = 0;
    int loading = 0;
    for (const Page& p : m_pages) {
        switch (p.counted) {
        case Counted::No:
            break;
        case Counted::Awaiting:
        case Counted::Running:
            ++loading;
            break;
        case Counted::Ended:
            ++(p.countedOutcome.loaded() ? loaded : failed);
            unread += p.countedOutcome.loaded() && p.unread ? 1 : 0;
            break;
        }
    }
    QStringList parts;
    if (loaded > 0 && unread > 0)
        parts.append(QStringLiteral("已载入 %1 个（未读到结果 %2 个）").arg(loaded).arg(unread));
    else if (loaded > 0)
        parts.append(QStringLiteral("已载入 %1 个").arg(loaded));
    if (failed > 0)
        parts.append(QStringLiteral("失败 %1 个").arg(failed));
    if (loading > 0)
        parts.append(QStringLiteral("仍在载入 %1 个").arg(loading));
    return parts.join(QStringLiteral("，"));
}

QString loadFailureText(const LoadOutcome& outcome) {
    switch (outcome.failure) {
    case LoadFailure::None:
        return {};
    case LoadFailure::HttpStatus:
        return QStringLiteral("HTTP %1").arg(outcome.httpStatus);
    case LoadFailure::NoConnection:
        return QStringLiteral("无法连接");
    case LoadFailure::Incomplete:
        return QStringLiteral("页面不完整");
    case LoadFailure::EmptyResponse:
        return QStringLiteral("服务器没有返回数据");
    case LoadFailure::ConnectionClosed:
        return QStringLiteral("连接中断");
    case LoadFailure::SecureConnection:
        return QStringLiteral("安全连接失败");
    case LoadFailure::NameNotFound:
        return QStringLiteral("找不到服务器");
    case LoadFailure::ConnectionRefused:
        return QStringLiteral("连接被拒绝");
    case LoadFailure::Certificate:
        return QStringLiteral("证书错误");
    case LoadFailure::TimedOut:
        return QStringLiteral("连接超时");
    case LoadFailure::TooManyRedirects:
        return QStringLiteral("重定向过多");
    case LoadFailure::RendererStopped:
        return QStringLiteral("网页已停止运行");
    case LoadFailure::Other:
        break;
    }
    return QStringLiteral("无法打开网页");
}

LoadOutcome outcomeOfNetError(int code) {
    // Chromium's net/base/net_error_list.h: -100..-199 connection, -200..-299 certificate, -300..-399 HTTP.
    const auto failed = [](LoadFailure failure) { return LoadOutcome{failure, 0}; };
    switch (code) {
    case -105: // NAME_NOT_RESOLVED
    case -137: // NAME_RESOLUTION_FAILED
        return failed(LoadFailure::NameNotFound);
    case -102: // CONNECTION_REFUSED
        return failed(LoadFailure::ConnectionRefused);
    case -7:   // TIMED_OUT
    case -118: // CONNECTION_TIMED_OUT
        return failed(LoadFailure::TimedOut);
    case -310: // TOO_MANY_REDIRECTS
        return failed(LoadFailure::TooManyRedirects);
    case -324: // EMPTY_RESPONSE: the connection closed before an answer
        return failed(LoadFailure::EmptyResponse);
    case -354: // CONTENT_LENGTH_MISMATCH: closed mid-page
    case -355: // INCOMPLETE_CHUNKED_ENCODING
        return failed(LoadFailure::Incomplete);
    case -100: // CONNECTION_CLOSED
    case -101: // CONNECTION_RESET, mid-page as well as before the answer
        return failed(LoadFailure::ConnectionClosed);
    case -107: // SSL_PROTOCOL_ERROR: what an https address answered in plain HTTP gives
    case -110: // SSL_CLIENT_AUTH_CERT_NEEDED
    case -113: // SSL_VERSION_OR_CIPHER_MISMATCH
        return failed(LoadFailure::SecureConnection);
    default:
        break;
    }
    if (code <= -200 && code > -300)
        return failed(LoadFailure::Certificate);
    if (code <= -100 && code > -200)
        return failed(LoadFailure::NoConnection);
    return failed(LoadFailure::Other);
}
