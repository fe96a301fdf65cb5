#include "search/PageSearchEngine.h"

#include "search/SelectionSearch.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <QWebEngineContextMenuRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>
#include <utility>

namespace {

// Scripts run in a world of their own: the page's scripts neither see them nor change what they call.
constexpr quint32 ProgramWorld = QWebEngineScript::ApplicationWorld;

// A page that does not answer in this time (a renderer busy with a script) gets its menu without the
// entry; an answer normally comes within milliseconds, and the menu shows then.
constexpr int MenuAnswerMs = 1500;
constexpr int FetchTimeoutMs = 15000;
constexpr int FetchPollMs = 50;

const QString DeclaredDescriptionScript = QStringLiteral(R"((function () {
    for (const link of document.querySelectorAll('link[href]')) {
        const rel = (link.getAttribute('rel') || '').toLowerCase().split(/\s+/);
        const type = (link.getAttribute('type') || '').trim().toLowerCase();
        if (rel.includes('search') && type === 'application/opensearchdescription+xml')
            return link.href;
    }
    return '';
})())");

// Starts the fetch and leaves its outcome in a slot of the program's world for the poll to collect: the
// answer of runJavaScript cannot wait for a promise. The body is read until it passes the limit, as bytes in
// base64, whatever their encoding: the XML reader takes it from the file's own declaration.
const QString FetchScript = QStringLiteral(R"((function (id, address, limit) {
    const slots = window.tobrinFetches = window.tobrinFetches || {};
    const slot = slots[id] = {done: false};
    (async function () {
        const response = await fetch(address, {credentials: 'same-origin', cache: 'no-cache'});
        if (!response.ok)
            throw new Error('HTTP ' + response.status);
        const reader = response.body.getReader();
        const parts = [];
        let size = 0;
        while (size <= limit) {
            const {done, value} = await reader.read();
            if (done)
                break;
            parts.push(value);
            size += value.length;
        }
        reader.cancel().catch(() => {});
        let text = '';
        let kept = 0;
        for (const part of parts)
            for (let i = 0; i < part.length && kept <= limit; ++i, ++kept)
                text += String.fromCharCode(part[i]);
        slot.bytes = btoa(text);
    })().catch(error => { slot.error = String(error && error.message || error); })
        .finally(() => { slot.done = true; });
    return true;
})(%1, %2, %3))");

const QString PollScript = QStringLiteral(R"((function (id) {
    const slots = window.tobrinFetches || {};
    const slot = slots[id];
    if (!slot || !slot.done)
        return null;
    delete slots[id];
    return {bytes: slot.bytes || '', error: slot.error || ''};
})(%1))");

QString scriptText(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

bool isWebAddress(const QUrl& url) {
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// Offers the selection right below the engine's Copy, where the selection's own entries stand.
void offerSelectionSearch(QMenu* menu, QWebEngineView* view,
                          const std::function<void(const QString&)>& searchSelection) {
    const QWebEngineContextMenuRequest* request = view->lastContextMenuRequest();
    if (!searchSelection || !request)
        return;
    const QString keyword = selectionKeyword(request->selectedText());
    if (keyword.isEmpty())
        return;
    auto* offer = new QAction(selectionSearchMenuText(keyword), menu);
    offer->setObjectName(QStringLiteral("searchSelectionAction"));
    QObject::connect(offer, &QAction::triggered, view,
                     [searchSelection, keyword] { searchSelection(keyword); });
    const QList<QAction*> entries = menu->actions();
    const qsizetype copy = entries.indexOf(view->pageAction(QWebEnginePage::Copy));
    QAction* before = copy >= 0 && copy + 1 < entries.size() ? entries.at(copy + 1)
                      : copy >= 0                            ? nullptr
                                                             : entries.value(0);
    menu->insertAction(before, offer);
}

} // namespace

void installPageContextMenu(QWebEngineView* view, PageMenuOffers offers) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [view, offers](const QPoint& at) {
        // The engine's own menu for what was clicked, made now: it reads the request of this click.
        QPointer<QMenu> menu = view->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The engine shows a page's source as a new view-source: page, which pages may not open; the entry
        // would do nothing.
        menu->removeAction(view->pageAction(QWebEnginePage::ViewSource));
        offerSelectionSearch(menu, view, offers.searchSelection);
        const QPoint where = view->mapToGlobal(at);
        const auto shown = std::make_shared<bool>(false);
        const auto show = [menu, where, shown] {
            if (!menu || std::exchange(*shown, true))
                return;
            menu->popup(where);
        };
        if (!offers.addSearchEngine) {
            show();
            return;
        }
        const QPointer<QWebEngineView> source(view);
        const auto add = offers.addSearchEngine;
        view->page()->runJavaScript(DeclaredDescriptionScript, ProgramWorld,
                                    [menu, source, add, show, shown](const QVariant& answer) {
                                        const QUrl description(answer.toString());
                                        if (menu && source && !*shown && isWebAddress(description)) {
                                            menu->addSeparator();
                                            QAction* offer =
                                                menu->addAction(QStringLiteral("添加为搜索引擎…"));
                                            offer->setObjectName(QStringLiteral("addSearchEngineAction"));
                                            QObject::connect(offer, &QAction::triggered, source,
                                                             [add, description] { add(description); });
                                        }
                                        show();
                                    });
        QTimer::singleShot(MenuAnswerMs, menu, show);
    });
}

void fetchThroughPage(QWebEnginePage* page, const QUrl& address, qsizetype limit,
                      std::function<void(const PageFetch&)> done) {
    static int lastId = 0;
    const int id = ++lastId;
    page->runJavaScript(FetchScript.arg(QString::number(id), scriptText(address.toString(QUrl::FullyEncoded)),
                                        QString::number(limit)),
                        ProgramWorld);
    const QPointer<QTimer> poll = new QTimer(page);
    const QDeadlineTimer deadline(FetchTimeoutMs);
    // Answers to earlier polls may still come after the one that finished.
    const auto finish = [poll, done](const PageFetch& result) {
        if (!poll || !poll->isActive())
            return;
        poll->stop();
        poll->deleteLater();
        done(result);
    };
    QObject::connect(poll, &QTimer::timeout, page, [page, id, deadline, finish] {
        if (deadline.hasExpired()) {
            finish(PageFetch{{}, QStringLiteral("网页没有回应")});
            return;
        }
        page->runJavaScript(PollScript.arg(id), ProgramWorld, [finish](const QVariant& answer) {
            if (answer.isNull() || !answer.isValid())
                return;
            const QVariantMap outcome = answer.toMap();
            const QString error = outcome.value(QStringLiteral("error")).toString();
            if (!error.isEmpty())
                finish(PageFetch{{}, error});
            else
                finish(PageFetch{
                    QByteArray::fromBase64(outcome.value(QStringLiteral("bytes")).toString().toLatin1()),
                    {}});
        });
    });
    poll->start(FetchPollMs);
}
