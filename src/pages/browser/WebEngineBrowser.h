#pragma once

#include "pages/model/BrowserControl.h"

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWidget>

#include <functional>
#include <memory>

class LoadTurns;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;

// Where a page gets its profile when it first needs one.
using WebProfileSource = std::function<QWebEngineProfile*()>;

// The browser of one page, on Qt WebEngine. The view is created on first use or when the page is prepared:
// each view costs a renderer process, which only the pages a search or the navigator will use should have.
class WebEngineBrowser final : public QWidget, public BrowserControl {
    Q_OBJECT
public:
    explicit WebEngineBrowser(WebProfileSource profileSource, QWidget* parent = nullptr);
    ~WebEngineBrowser() override;

    // Loads start from the event loop, so the call returns at once and a stop that follows cancels it.
    // Text that is not an address (words with blanks, a javascript: address) loads a short page of the
    // program's own that names it, and the status line says why.
    void navigate(const QString& address) override;
    void stop() override;
    void goBack() override;
    void goForward() override;
    // After the page's renderer died, loads again the address it showed; while a load runs, or after one
    // failed, loads its address again.
    void refresh() override;
    // Both throw Failure when the page never held a document.
    void saveAs() override;
    void print() override;
    void showNotice(const QString& title, const QString& text) override;
    void findText(const QString& text, bool backward, FindResultHandler done) override;
    double zoomFactor() const override { return m_zoom; }
    // Between 0.25 and 5; kept for this page across its loads, whatever the engine keeps per site.
    void setZoomFactor(double factor) override;
    // A notice of the program's own has no address; the page that stopped keeps the one it showed.
    QString address() const override;
    // Qt WebEngine's own history stream.
    QByteArray saveHistory() const override;
    bool restoreHistory(const QByteArray& history) override;
    void forgetHistory() override;
    // Makes the view and starts its renderer, from the event loop and in the load turns (after the loads
    // that lead), so a first load finds a process ready: starting one costs a page about as much as
    // loading it, and ten that start at once wait for each other.
    void prepare() override;
    bool canGoBack() const override;
    bool canGoForward() const override;

    // A print that ends in failure, after the print command has returned, is told here as well as in the
    // status line, with the text the status line shows.
    void setPrintFailureHandler(std::function<void(const QString&)> handler) {
        m_printFailureHandler = std::move(handler);
    }

    // Runs for the view as it is made, for what the program adds to every page (its context menu).
    void setViewCreatedHandler(std::function<void(QWebEngineView*)> handler) {
        m_viewCreatedHandler = std::move(handler);
    }

    QWebEngineView* view() const { return m_view; }

    // The pages that share these turns start their loads in turn (LoadTurns): an address asked for while
    // another page's load leads waits, and starts at once when this page comes on screen. Without turns a
    // load starts as soon as it is asked for.
    void setLoadTurns(std::shared_ptr<LoadTurns> turns) { m_turns = std::move(turns); }

    // The status text and title of the page shown when the page's renderer died.
    static const QString StoppedNotice;

    // Lets go of the view with its document and history; the next load makes a new one, in the profile the
    // source gives then. A load under way ends as stopped.
    void dropView();

private:
    QWebEngineView* ensureView();
    // Loads url, or the notice page when notice (the status text) is not empty, from the event loop.
    void startLoad(const QUrl& url, const QString& notice, const QString& noticePage);
    void startPendingLoad();
    void beginPendingLoad();
    void startRenderer();
    // The pending load, waiting for its turn or not, is no longer wanted.
    void dropPendingLoad();
    void showEvent(QShowEvent* event) override;
    void requireDocument() const;
    // The process that drew the page died (killed, crashed, out of memory): the page says so, with a way
    // to load the address again, instead of staying blank.
    void renderProcessStopped(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
    static QString stoppedPage(const QUrl& address, QWebEnginePage::RenderProcessTerminationStatus status,
                               int exitCode);
    // target: the PDF file or the printer.
    void reportPrinted(const QString& target, bool ok);
    void keepZoom();
    void loadingChanged(const QWebEngineLoadingInfo& load);
    LoadOutcome outcomeOf(const QWebEngineLoadingInfo& load) const;
    // The status text of the load, kept to show again when the mouse leaves a link.
    void reportLoadState(const QString& text);
    static QString openingText(const QUrl& url);

    WebProfileSource m_profile;
    QWebEngineView* m_view = nullptr; // child widget, created on first use
    QUrl m_pendingUrl;
    QString m_pendingNotice; // status text when the pending load is a notice of the program's own
    QString m_pendingNoticePage;
    QUrl m_pendingStoppedAddress;
    QString m_notice;      // status text of the last load asked for, when it is a notice
    QUrl m_stoppedAddress; // while the notice says the page stopped: the address it showed
    bool m_loadPending = false;
    bool m_hasDocument = false;
    bool m_loading = false;
    bool m_stopping = false; // the load now ending was stopped by the user
    bool m_lastLoadFailed = false;
    bool m_forgetHistoryAfterLoad = false; // the page was handed out for another document
    QUrl m_loadUrl;                        // of the running or last load of a web address
    QString m_loadState;                   // what the running or last load said of itself
    QString m_stateBeforeLoad;             // the same for the document shown before the running load
    double m_zoom = 1.0;
    std::function<void(const QString&)> m_printFailureHandler;
    std::function<void(QWebEngineView*)> m_viewCreatedHandler;
    std::shared_ptr<LoadTurns> m_turns;
};
