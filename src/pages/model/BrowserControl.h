#pragma once

#include "pages/model/LoadOutcome.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The embedded browser as the program drives it: the operations and status event of the page commands, plus
// the find, zoom and history every browser offers and the events the page tabs and the commands follow.
//
// Contract: navigate returns at once and the page loads on its own; stop on an idle, empty or hidden
// browser does nothing; saveAs and print run the browser's own save or print dialog and throw Failure when
// the browser has no document to save or print. A request the browser refuses has no effect and is not
// reported.
class BrowserControl {
public:
    using StatusTextHandler = std::function<void(const QString&)>;
    using NewWindowHandler = std::function<void(const QString&)>;
    using LoadingHandler = std::function<void(bool loading)>;
    using TitleHandler = std::function<void(const QString&)>;
    // A load started, ended with an outcome, or was stopped: by the user, or by the engine when the answer
    // turned out to be a file for the downloads.
    enum class LoadStep { Started, Ended, Stopped };
    using LoadStepHandler = std::function<void(LoadStep step, const LoadOutcome& outcome)>;
    using HoveredLinkHandler = std::function<void(const QString& link)>;
    // activeMatch counts from 1, 0 when nothing matched.
    using FindResultHandler = std::function<void(int activeMatch, int matchCount)>;
    using HistoryHandler = std::function<void()>;

    virtual ~BrowserControl() = default;

    virtual void navigate(const QString& address) = 0;
    virtual void stop() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void refresh() = 0;
    virtual void saveAs() = 0;
    virtual void print() = 0;
    // Shows a short page of the program's own in place of a document, saying why the page cannot show what
    // it should: `title` heads it and is what the status line says, `text` (plain text) explains. The next
    // navigate replaces it.
    virtual void showNotice(const QString& title, const QString& text) = 0;

    // Highlights the next (or previous) match of text in the page and reports where it stands, possibly
    // later; an empty text clears the highlight and reports nothing. An empty browser reports 0 of 0.
    virtual void findText(const QString& text, bool backward, FindResultHandler done) = 0;
    // Zoom belongs to the page, whatever it loads next; 1.0 is the page's own size.
    virtual double zoomFactor() const = 0;
    virtual void setZoomFactor(double factor) = 0;

    // The address of the document shown, or of the one asked for while it loads; empty when the page shows
    // none (never used, or a notice of the program's own).
    virtual QString address() const = 0;
    // The page's back and forward history with the entry it stands at, as bytes that restoreHistory takes;
    // empty when the page holds no history.
    virtual QByteArray saveHistory() const = 0;
    // Puts such a history in place of the page's own and loads the entry it stands at. False when the bytes
    // hold no history; the caller then loads the address instead.
    virtual bool restoreHistory(const QByteArray& history) = 0;
    // Forgets the back and forward history before the page is handed out for another document, so that Back
    // never shows what the page held under another caption. A page that holds none stays as it is.
    virtual void forgetHistory() {}
    // Gets ready for a first load that is likely to come (the engine starts the process that will draw the
    // page), so that load does not wait for it; loads nothing, reports nothing, adds no history. A browser
    // that is ready already, or that has nothing to get ready, does nothing.
    virtual void prepare() {}
    // Whether the history holds an entry before (after) the one shown, for back (forward) to go to.
    virtual bool canGoBack() const { return false; }
    virtual bool canGoForward() const { return false; }

    // Every status text the browser reports (hovered link, loading, done) goes to this one handler.
    void setStatusTextHandler(StatusTextHandler handler) { m_statusTextHandler = std::move(handler); }

    // A link the user followed asks for a new window (target=_blank, window.open); the page set decides
    // where it opens. Pop-ups that no user action started never get here, nor addresses a page may not open
    // as a top-level page (data: documents, local files from a site).
    void setNewWindowHandler(NewWindowHandler handler) { m_newWindowHandler = std::move(handler); }

    // A load starts (true) or ends, whether it succeeded or not (false).
    void setLoadingHandler(LoadingHandler handler) { m_loadingHandler = std::move(handler); }

    // The title of the document shown, each time it changes.
    void setTitleHandler(TitleHandler handler) { m_titleHandler = std::move(handler); }

    // Each load as it starts and as it ends, with how it ended (Ended) or not (Stopped). A load that replaces
    // a running one starts again; a failed load is one the engine reports as failed or whose main document
    // came with an HTTP status of 400 or more. A notice of the program's own in place of a document ends as
    // failed. Reported before the loading handler hears of the end.
    void setLoadStepHandler(LoadStepHandler handler) { m_loadStepHandler = std::move(handler); }

    // The link under the pointer as it comes onto it, empty as it leaves; told before the status text.
    void setHoveredLinkHandler(HoveredLinkHandler handler) { m_hoveredLinkHandler = std::move(handler); }

    // The history moved (a new entry, back, forward, a history put in place or let go), which may change
    // what back and forward can do; also for moves within a document that start no load.
    void setHistoryHandler(HistoryHandler handler) { m_historyHandler = std::move(handler); }

protected:
    void reportStatusText(const QString& text) const {
        if (m_statusTextHandler)
            m_statusTextHandler(text);
    }
    void reportLoading(bool loading) const {
        if (m_loadingHandler)
            m_loadingHandler(loading);
    }
    void reportTitle(const QString& title) const {
        if (m_titleHandler)
            m_titleHandler(title);
    }
    void reportLoadStep(LoadStep step, const LoadOutcome& outcome = {}) const {
        if (m_loadStepHandler)
            m_loadStepHandler(step, outcome);
    }
    void reportHoveredLink(const QString& link) const {
        if (m_hoveredLinkHandler)
            m_hoveredLinkHandler(link);
    }
    void reportHistoryMoved() const {
        if (m_historyHandler)
            m_historyHandler();
    }
    void requestNewWindow(const QString& address) {
        if (m_newWindowHandler)
            m_newWindowHandler(address);
        else
            navigate(address);
    }

private:
    StatusTextHandler m_statusTextHandler;
    NewWindowHandler m_newWindowHandler;
    LoadingHandler m_loadingHandler;
    TitleHandler m_titleHandler;
    LoadStepHandler m_loadStepHandler;
    HoveredLinkHandler m_hoveredLinkHandler;
    HistoryHandler m_historyHandler;
};
