/*
 * Runs the reading script in a web page and passes the outcome on, either as a PageReading or as a
 * sentence for the user. readPageResults needs a page that is already loaded; readWhenLoaded waits
 * for the next end of a load and then calls it. Both work asynchronously and hold the page by a
 * QPointer, since it may be deleted before the answer comes.
 */
#include "results/PageResultReader.h"

#include "pages/browser/WebEngineBrowser.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

// Script worlds from UserWorld upwards are left to applications. The number has to stay different
// from that of other scripts' worlds to keep the reader's variables apart from theirs.
quint32 resultReaderWorld() {
    return QWebEngineScript::UserWorld + 33;
}

// Returns at once; `done` is called later from the script's answer, and not at all if the page is
// gone by then.
void readPageResults(QWebEnginePage* page, const std::optional<ResultRule>& rule, const ReadingLimits& limits,
                     std::function<void(const PageReading&)> done) {
    page->runJavaScript(
        readingScript(rule, limits), resultReaderWorld(),
        [page = QPointer<QWebEnginePage>(page), limits, done = std::move(done)](const QVariant& answer) {
            if (page)
                done(readingFromAnswer(answer, limits));
        });
}

void readWhenLoaded(BrowserControl* browser, const std::optional<ResultRule>& rule,
                    std::function<void(const QString&)> tell) {
    auto* web = dynamic_cast<WebEngineBrowser*>(browser);
    QWebEngineView* view = web ? web->view() : nullptr;
    if (!view)
        return;
    // The slot has to disconnect itself, but its handle exists only after connect() returns. The
    // shared pointer is captured first and filled afterwards.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        view, &QWebEngineView::loadFinished, view,
        [page = QPointer<QWebEnginePage>(view->page()), rule, tell = std::move(tell),
         connection](bool loaded) {
            // Comes before every return, so a failed load uses up the one reading too and later
            // loads in this view are not read.
            QObject::disconnect(*connection);
            if (!page)
                return;
            if (!loaded) {
                tell(QStringLiteral("试一试：页面没有载入"));
                return;
            }
            // The empty braces stand for the default limits, 100 results and 150 ms among them.
            readPageResults(page, rule, {}, [tell](const PageReading& reading) {
                const QString by =
                    reading.byRule ? QStringLiteral("按读取规则") : QStringLiteral("按通用读取");
                tell(
                    reading.results.isEmpty()
                        ? QStringLiteral("试一试：没有读到结果（%1）").arg(by)
                        : QStringLiteral("试一试：读到 %1 条结果（%2）").arg(reading.results.size()).arg(by));
            });
        });
}
