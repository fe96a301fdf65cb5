#include "results/PageResultReader.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>

quint32 resultReaderWorld() {
    return QWebEngineScript::UserWorld + 33;
}

void readPageResults(QWebEnginePage* page, const std::optional<ResultRule>& rule, const ReadingLimits& limits,
                     std::function<void(const PageReading&)> done) {
    page->runJavaScript(
        readingScript(rule, limits), resultReaderWorld(),
        [page = QPointer<QWebEnginePage>(page), limits, done = std::move(done)](const QVariant& answer) {
            if (page)
                done(readingFromAnswer(answer, limits));
        });
}
