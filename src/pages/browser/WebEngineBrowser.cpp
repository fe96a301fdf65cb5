#include "pages/browser/WebEngineBrowser.h"

#include "core/Failure.h"
#include "core/MessageText.h"
#include "pages/browser/Downloads.h"
#include "pages/browser/ScriptBoxPage.h"
#include "pages/browser/WebPolicy.h"
#include "pages/model/AddressReading.h"
#include "pages/model/LoadTurns.h"
#include "pages/model/PageLoadMarks.h"
#include "pages/model/ProgramPage.h"

#include <QDataStream>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineFindTextResult>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>
#include <utility>

const QString WebEngineBrowser::StoppedNotice = QStringLiteral("网页已停止运行");

WebEngineBrowser::WebEngineBrowser(WebProfileSource profileSource, QWidget* parent)
    : QWidget(parent), m_profile(std::move(profileSource)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

WebEngineBrowser::~WebEngineBrowser() {
    if (m_turns)
        m_turns->cancel(this);
    // The handlers may point into objects already gone; the view must not reach them while it is torn down.
    if (m_view) {
        m_view->page()->disconnect(this);
        m_view->disconnect(this);
    }
}

void WebEngineBrowser::dropView() {
    if (!m_view)
        return;
    dropPendingLoad();
    m_view->page()->disconnect(this);
    m_view->disconnect(this);
    setFocusProxy(nullptr);
    delete std::exchange(m_view, nullptr);
    m_hasDocument = false;
    m_forgetHistoryAfterLoad = false;
    m_notice.clear();
    m_stoppedAddress.clear();
    if (std::exchange(m_loading, false)) {
        m_stopping = false;
        reportLoadStep(LoadStep::Stopped);
        reportLoading(false);
    }
    reportHistoryMoved();
}

bool WebEngineBrowser::canGoBack() const {
    return m_view && m_view->history()->canGoBack();
}

bool WebEngineBrowser::canGoForward() const {
    return m_view && m_view->history()->canGoForward();
}

void WebEngineBrowser::navigate(const QString& address) {
    const AddressReading reading = readAddress(address);
    if (reading.isAddress())
        startLoad(reading.url, QString(), QString());
    else
        startLoad({}, notAnAddressStatus(address, reading.reason), notAnAddressPage(address, reading.reason));
}

void WebEngineBrowser::showNotice(const QString& title, const QString& text) {
    startLoad({}, title, programPage(title, QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped())));
}

void WebEngineBrowser::startLoad(const QUrl& url, const QString& notice, const QString& noticePage) {
    ensureView();
    // A load asked for while an earlier one waits for its turn takes its place and asks anew.
    if (m_turns && m_turns->isWaiting(this)) {
        m_turns->cancel(this);
        m_loadPending = false;
    }
    m_pendingUrl = url;
    m_pendingNotice = notice;
    m_pendingNoticePage = noticePage;
    m_pendingStoppedAddress.clear();
    if (!m_loadPending) {
        m_loadPending = true;
        QTimer::singleShot(0, this, &WebEngineBrowser::startPendingLoad);
    }
}

void WebEngineBrowser::startPendingLoad() {
    if (!m_loadPending || !m_view)
        return;
    // A notice of the program's own shows at once: it costs nothing and says why a page shows no result.
    if (m_turns && m_pendingNotice.isEmpty())
        m_turns->request(this, isVisible(), [this] { beginPendingLoad(); });
    else
        beginPendingLoad();
}

void WebEngineBrowser::prepare() {
    if (m_view)
        return;
    // From the event loop, so the loads asked for in the same turn (the start page) lead and this waits.
    QTimer::singleShot(0, this, [this] {
        // A load asked for meanwhile has made the view and starts the renderer itself.
        if (m_view)
            return;
        if (m_turns)
            m_turns->afterLeads(this, [this] { startRenderer(); });
        else
            startRenderer();
    });
}

void WebEngineBrowser::startRenderer() {
    if (m_view)
        return;
    // Asking for the page's text makes the engine set the page up with its empty first document and its
    // renderer, where a load of about:blank would add an entry to the history, and a script would leave a
    // script context in every renderer.
    ensureView()->page()->toPlainText([](const QString&) {});
}

void WebEngineBrowser::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The user looks at this page now: its load waits for no other.
    if (m_turns && m_loadPending)
        m_turns->raise(this);
}

void WebEngineBrowser::dropPendingLoad() {
    m_loadPending = false;
    if (m_turns)
        m_turns->cancel(this);
}

void WebEngineBrowser::beginPendingLoad() {
    if (!m_loadPending || !m_view)
        return;
    m_loadPending = false;
    m_notice = m_pendingNotice;
    m_stoppedAddress = std::exchange(m_pendingStoppedAddress, QUrl());
    // The engine reports one start for a load that replaces a running one; the page's mark starts anew.
    if (m_loading)
        reportLoadStep(LoadStep::Started);
    m_lastLoadFailed = false;
    m_loadUrl = m_pendingUrl;
    if (!m_notice.isEmpty()) {
        reportLoadState(m_notice);
        // Under about:blank: the page is the program's own, not a document at any address.
        m_view->setHtml(m_pendingNoticePage, QUrl(QStringLiteral("about:blank")));
        return;
    }
    // The engine reports one start for a load that replaces a running one, naming the first address.
    if (m_loading)
        reportLoadState(openingText(m_pendingUrl));
    m_view->load(m_pendingUrl);
}

void WebEngineBrowser::stop() {
    dropPendingLoad();
    if (!m_view)
        return;
    if (m_loading) {
        m_stopping = true;
        reportStatusText(QStringLiteral("已停止"));
    }
    m_view->stop();
}

void WebEngineBrowser::goBack() {
    if (m_view)
        m_view->back();
}

void WebEngineBrowser::goForward() {
    if (m_view)
        m_view->forward();
}

void WebEngineBrowser::refresh() {
    // The page that stopped is loaded again, not the notice in its place; a load that fails or still waits
    // for its answer is asked again, where a reload would load the document shown before it.
    if (m_view && !m_stoppedAddress.isEmpty())
        startLoad(m_stoppedAddress, QString(), QString());
    else if (m_view && (m_loading || m_lastLoadFailed) && m_notice.isEmpty() && !m_loadUrl.isEmpty())
        startLoad(m_loadUrl, QString(), QString());
    else if (m_view && m_hasDocument)
        m_view->reload();
}

void WebEngineBrowser::renderProcessStopped(QWebEnginePage::RenderProcessTerminationStatus status,
                                            int exitCode) {
    // A normal end is the engine's own doing (a page let go); only a death leaves a blank page behind.
    if (status == QWebEnginePage::NormalTerminationStatus)
        return;
    const QUrl address = m_view->url();
    const bool ownPage = address.isEmpty() || address.scheme() == QLatin1String("data") ||
                         address.scheme() == QLatin1String("about");
    // The notice itself losing its process again would start a new one for ever.
    if (ownPage && m_notice == StoppedNotice)
        return;
    const QUrl reloaded = ownPage ? m_stoppedAddress : address;
    if (m_loading) {
        m_loading = false;
        m_stopping = false;
        reportLoadStep(LoadStep::Ended, {LoadFailure::RendererStopped});
        reportLoading(false);
    }
    startLoad({}, StoppedNotice, stoppedPage(reloaded, status, exitCode));
    m_pendingStoppedAddress = reloaded;
}

QString WebEngineBrowser::stoppedPage(const QUrl& address,
                                      QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
    QString reason;
    switch (status) {
    case QWebEnginePage::CrashedTerminationStatus:
        reason = QStringLiteral("显示网页的进程崩溃了");
        break;
    case QWebEnginePage::KilledTerminationStatus:
        reason = QStringLiteral("显示网页的进程被终止了（也许是系统内存不足）");
        break;
    default:
        reason = QStringLiteral("显示网页的进程意外退出了（退出码 %1）").arg(exitCode);
        break;
    }
    QString body = QStringLiteral("<p>%1，网页无法再显示。</p>").arg(reason);
    if (!address.isEmpty()) {
        const QString shown = cutForMessage(address.toDisplayString(), 100);
        body += QStringLiteral("<p>网页：<span class=\"text\">%1</span></p>"
                               "<p><a id=\"reload\" href=\"%2\">重新载入这个网页</a>，或按刷新。</p>")
                    .arg(shown.toHtmlEscaped(), QString::fromLatin1(address.toEncoded()).toHtmlEscaped());
    }
    return programPage(StoppedNotice, body);
}

void WebEngineBrowser::requireDocument() const {
    if (!m_view || !m_hasDocument)
        throw Failure(QStringLiteral("页面中没有文档。"));
}

void WebEngineBrowser::findText(const QString& text, bool backward, FindResultHandler done) {
    if (!m_view) {
        if (!text.isEmpty() && done)
            done(0, 0);
        return;
    }
    const QWebEnginePage::FindFlags flags =
        backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags();
    m_view->findText(text, flags, [text, done](const QWebEngineFindTextResult& result) {
        if (!text.isEmpty() && done)
            done(result.activeMatch(), result.numberOfMatches());
    });
}

void WebEngineBrowser::setZoomFactor(double factor) {
    m_zoom = qBound(0.25, factor, 5.0);
    keepZoom();
}

void WebEngineBrowser::keepZoom() {
    // Qt WebEngine 6.4 carries a page's zoom across its loads, within a site and across sites (the browser
    // tests check both); re-applied after each load so that stays true should the engine prefer Chromium's
    // zoom per site.
    if (m_view && !qFuzzyCompare(m_view->zoomFactor(), m_zoom))
        m_view->setZoomFactor(m_zoom);
}

QString WebEngineBrowser::address() const {
    if (m_loadPending)
        return m_pendingNotice.isEmpty() ? QString::fromUtf8(m_pendingUrl.toEncoded()) : QString();
    if (!m_stoppedAddress.isEmpty())
        return QString::fromUtf8(m_stoppedAddress.toEncoded());
    if (!m_view || !m_notice.isEmpty())
        return {};
    const QUrl url = m_loading ? m_view->page()->requestedUrl() : m_view->url();
    if (url.scheme() == QLatin1String("data") || url.scheme() == QLatin1String("about"))
        return {};
    return QString::fromUtf8(url.toEncoded());
}

QByteArray WebEngineBrowser::saveHistory() const {
    if (!m_view || m_view->history()->count() == 0)
        return {};
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << *m_view->history();
    return bytes;
}

bool WebEngineBrowser::restoreHistory(const QByteArray& history) {
    if (history.isEmpty())
        return false;
    ensureView();
    m_loadPending = false;
    m_notice.clear();
    m_stoppedAddress.clear();
    QDataStream in(history);
    in >> *m_view->history();
    return in.status() == QDataStream::Ok && m_view->history()->count() > 0;
}

// A history keeps the entry it stands at whatever it is told, so the old entries go once the next load has
// put its own in place. Dropping the view instead would cost the page its renderer, which a search's or the
// navigator's next load would then wait for.
void WebEngineBrowser::forgetHistory() {
    if (m_view && m_view->history()->count() > 0)
        m_forgetHistoryAfterLoad = true;
}

QString WebEngineBrowser::openingText(const QUrl& url) {
    return QStringLiteral("正在打开网页 %1 ...").arg(url.toDisplayString());
}

void WebEngineBrowser::reportLoadState(const QString& text) {
    m_loadState = text;
    reportStatusText(text);
}

void WebEngineBrowser::loadingChanged(const QWebEngineLoadingInfo& load) {
    if (m_turns) {
        if (load.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            m_turns->began(this);
        else
            m_turns->ended(this);
    }
    if (load.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        m_loading = true;
        m_stateBeforeLoad = m_loadState;
        if (load.url().scheme() != QLatin1String("data"))
            m_loadUrl = load.url();
        m_lastLoadFailed = false;
        reportLoadStep(LoadStep::Started);
        reportLoading(true);
        // The notice loads as a data: document; any other load (back, a link) is a page of its own.
        if (load.url().scheme() != QLatin1String("data")) {
            m_notice.clear();
            m_stoppedAddress.clear();
        }
        reportLoadState(m_notice.isEmpty() ? openingText(load.url()) : m_notice);
        return;
    }
    keepZoom();
    m_loading = false;
    if (load.status() == QWebEngineLoadingInfo::LoadStoppedStatus) {
        reportLoadStep(LoadStep::Stopped);
    } else {
        const LoadOutcome outcome = outcomeOf(load);
        m_lastLoadFailed = !outcome.loaded();
        reportLoadStep(LoadStep::Ended, outcome);
    }
    if (std::exchange(m_forgetHistoryAfterLoad, false) &&
        load.status() != QWebEngineLoadingInfo::LoadStoppedStatus) {
        m_view->history()->clear();
        reportHistoryMoved();
    }
    reportLoading(false);
    if (!m_view->url().isEmpty())
        m_hasDocument = true;
    switch (load.status()) {
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        reportLoadState(m_notice.isEmpty() ? QStringLiteral("完成") : m_notice);
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        reportLoadState(QStringLiteral("无法打开网页 %1").arg(load.url().toDisplayString()));
        break;
    default:
        // Stopped: by the user, who has been told, or by the engine when the answer turned out to be a
        // file for the downloads; either way the page keeps the document it showed.
        m_loadState = std::exchange(m_stopping, false) ? QStringLiteral("已停止") : m_stateBeforeLoad;
        break;
    }
}

LoadOutcome WebEngineBrowser::outcomeOf(const QWebEngineLoadingInfo& load) const {
    // The program's own notice stands in place of a document that could not be shown.
    if (!m_notice.isEmpty())
        return {m_notice == StoppedNotice ? LoadFailure::RendererStopped : LoadFailure::Other};
    const int code = load.errorCode();
    switch (load.errorDomain()) {
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        // The page shows what the server sent, whatever the engine calls the load.
        if (code >= 400)
            return {LoadFailure::HttpStatus, code};
        break;
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return {LoadFailure::Certificate};
    case QWebEngineLoadingInfo::DnsErrorDomain:
        return {LoadFailure::NameNotFound};
    default:
        if (load.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            return outcomeOfNetError(code);
        break;
    }
    if (load.status() == QWebEngineLoadingInfo::LoadFailedStatus)
        return {LoadFailure::Other};
    return {};
}

void WebEngineBrowser::saveAs() {
    requireDocument();
    QString name = m_view->title().isEmpty() ? QStringLiteral("page") : m_view->title();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    QString filter;
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("保存网页"), Downloads::suggestedPath(name + QStringLiteral(".mhtml")),
        QStringLiteral("网页，全部 (*.mhtml);;网页，仅 HTML (*.html)"), &filter);
    if (path.isEmpty())
        return;
    const auto format = filter.contains(QLatin1String("*.html"))
                            ? QWebEngineDownloadRequest::SingleHtmlSaveFormat
                            : QWebEngineDownloadRequest::MimeHtmlSaveFormat;
    m_view->page()->save(path, format);
}

void WebEngineBrowser::print() {
    requireDocument();
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    QString name = m_view->title();
    printer->setDocName(name.replace(QLatin1Char('/'), QLatin1Char('_')));
    QPrintDialog dialog(printer.get(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (printer->outputFormat() == QPrinter::PdfFormat) {
        // The engine's own PDF keeps the text as text; printing it through the printer would draw each page
        // as one picture. Reported by pdfPrintingFinished.
        m_view->page()->printToPdf(printer->outputFileName(), printer->pageLayout(), printer->pageRanges());
        return;
    }
    // The view prints asynchronously and needs the printer until it reports the end. The printer goes with
    // the connection, whichever of the two ends first.
    const QPointer<WebEngineBrowser> self(this);
    const QString target = printer->printerName();
    connect(
        m_view, &QWebEngineView::printFinished, m_view,
        [self, printer, target](bool ok) {
            if (self)
                self->reportPrinted(target, ok);
        },
        Qt::SingleShotConnection);
    m_view->print(printer.get());
}

void WebEngineBrowser::reportPrinted(const QString& target, bool ok) {
    const QString text = (ok ? QStringLiteral("打印完成：%1") : QStringLiteral("打印失败：%1"))
                             .arg(QDir::toNativeSeparators(target));
    reportStatusText(text);
    if (!ok && m_printFailureHandler)
        m_printFailureHandler(text);
}

QWebEngineView* WebEngineBrowser::ensureView() {
    if (m_view)
        return m_view;
    m_view = new QWebEngineView(this);
    auto* page = new ScriptBoxPage(m_profile(), m_view);
    applyPagePolicy(page);
    m_view->setPage(page);
    layout()->addWidget(m_view);
    setFocusProxy(m_view);
    keepZoom();

    // Leaving a link shows again what the load says of itself.
    connect(page, &QWebEnginePage::linkHovered, this, [this](const QString& link) {
        reportHoveredLink(link);
        reportStatusText(link.isEmpty() ? m_loadState : link);
    });
    connect(page, &QWebEnginePage::loadingChanged, this, &WebEngineBrowser::loadingChanged);
    // Every entry the history gains or moves to changes the address, a move within the document too.
    connect(page, &QWebEnginePage::urlChanged, this, [this] { reportHistoryMoved(); });
    connect(page, &QWebEnginePage::loadProgress, this, [this](int percent) {
        if (m_loading && percent > 0 && percent < 100)
            reportLoadState(QStringLiteral("正在载入网页 (%1%) ...").arg(percent));
    });
    connect(page, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        // The first title comes with the page's document: its server has answered.
        if (m_turns)
            m_turns->answered(this);
        reportTitle(title);
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this, &WebEngineBrowser::renderProcessStopped);
    connect(page, &QWebEnginePage::pdfPrintingFinished, this,
            [this](const QString& path, bool ok) { reportPrinted(path, ok); });
    // window.print() gets the print command's dialog and printer.
    connect(m_view, &QWebEngineView::printRequested, this, [this] { print(); });
    connect(page, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
        if (request.isUserInitiated() && pageMayOpenInNewWindow(request.requestedUrl(), m_view->url()))
            requestNewWindow(QString::fromUtf8(request.requestedUrl().toEncoded()));
    });
    if (m_viewCreatedHandler)
        m_viewCreatedHandler(m_view);
    return m_view;
}
