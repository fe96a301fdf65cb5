#include "search/PageSearchEngine.h"

#include "search/SelectionSearch.h"

#include <QAction>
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
// base64, whatever their encoding: the XML reader takes it from the file's own declaration. What went wrong
// is left as a kind ("network", "status" with the HTTP status, "read") for the program to say in its words.
const QString FetchScript = QStringLiteral(R"((function (id, address, limit) {
    const slots = window.tobrinFetches = window.tobrinFetches || {};
    const slot = slots[id] = {done: false};
    (async function () {
        let response;
        try {
            response = await fetch(address, {credentials: 'same-origin', cache: 'no-cache'});
        } catch (error) {
            slot.error = 'network';
            return;
        }
        if (!response.ok) {
            slot.error = 'status';
            slot.status = response.status;
            return;
        }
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
    })().catch(() => { slot.error = slot.error || 'read'; })
        .finally(() => { slot.done = true; });
    return true;
})(%1, %2, %3))");

const QString PollScript = QStringLiteral(R"((function (id) {
    const slots = window.tobrinFetches || {};
    const slot = slots[id];
    if (!slot || !slot.done)
        return null;
    delete slots[id];
    return {bytes: slot.bytes || '', error: slot.error || '', status: slot.status || 0};
})(%1))");

// The document the hidden page holds: nothing but its origin matters.
// An empty icon: the engine would otherwise ask that origin for its /favicon.ico.
const QString EmptyDocument = QStringLiteral(
    "<!DOCTYPE html><html><head><title></title><link rel=\"icon\" href=\"data:,\"></head></html>");

QString fetchError(const QVariantMap& outcome) {
    const QString kind = outcome.value(QStringLiteral("error")).toString();
    if (kind == QLatin1String("network"))
        return QStringLiteral("无法连接到服务器，或服务器没有回答");
    if (kind == QLatin1String("status"))
        return QStringLiteral("服务器回答错误 %1，没有给出描述")
            .arg(outcome.value(QStringLiteral("status")).toInt());
    return QStringLiteral("读取时连接中断了");
}

QString scriptText(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

bool isWebAddress(const QUrl& url) {
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// Offers the selection right below the engine's Copy, where the selection's own entries stand.
void offerSelectionSearch(QMenu* menu, QWebEngineView* view, const PageMenuOffers& offers) {
    const std::function<void(const QString&)>& searchSelection = offers.searchSelection;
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
    if (offers.selectionOffered)
        offers.selectionOffered();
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
        offerSelectionSearch(menu, view, offers);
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

namespace {

// Runs the fetch script in the hidden page and polls for its outcome until done or the deadline.
void fetchFromOrigin(QWebEnginePage* fetcher, const QUrl& address, qsizetype limit,
                     const std::function<void(const PageFetch&)>& finish) {
    static int lastId = 0;
    const int id = ++lastId;
    fetcher->runJavaScript(FetchScript.arg(QString::number(id),
                                           scriptText(address.toString(QUrl::FullyEncoded)),
                                           QString::number(limit)),
                           ProgramWorld);
    auto* poll = new QTimer(fetcher);
    QObject::connect(poll, &QTimer::timeout, fetcher, [fetcher, id, finish] {
        fetcher->runJavaScript(PollScript.arg(id), ProgramWorld, [finish](const QVariant& answer) {
            if (answer.isNull() || !answer.isValid())
                return;
            const QVariantMap outcome = answer.toMap();
            if (!outcome.value(QStringLiteral("error")).toString().isEmpty())
                finish(PageFetch{{}, fetchError(outcome)});
            else
                finish(PageFetch{
                    QByteArray::fromBase64(outcome.value(QStringLiteral("bytes")).toString().toLatin1()),
                    {}});
        });
    });
    poll->start(FetchPollMs);
}

} // namespace

void fetchInProfile(QWebEnginePage* source, const QUrl& address, qsizetype limit,
                    std::function<void(const PageFetch&)> done) {
    // A child of the source page: it goes with it, before the profile does.
    auto* fetcher = new QWebEnginePage(source->profile(), source);
    const auto finished = std::make_shared<bool>(false);
    // Answers to earlier polls may still come after the one that finished.
    const std::function<void(const PageFetch&)> finish = [fetcher, done, finished](const PageFetch& result) {
        if (std::exchange(*finished, true))
            return;
        fetcher->deleteLater();
        done(result);
    };
    QTimer::singleShot(FetchTimeoutMs, fetcher, [finish] {
        finish(PageFetch{{}, QStringLiteral("服务器在 %1 秒内没有回答").arg(FetchTimeoutMs / 1000)});
    });
    QObject::connect(
        fetcher, &QWebEnginePage::loadFinished, fetcher,
        [fetcher, address, limit, finish](bool ok) {
            if (ok)
                fetchFromOrigin(fetcher, address, limit, finish);
            else
                finish(PageFetch{{}, QStringLiteral("无法准备读取")});
        },
        Qt::SingleShotConnection);
    // The engine gives a document set from the program the origin of its base address, so the fetch that
    // follows is of its own origin, whichever page declared the description. Nothing is loaded for it.
    fetcher->setHtml(EmptyDocument, address.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment));
}
