#pragma once

#include "support/RunEvents.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <optional>

// The value of a script run in the page's main frame; invalid when it never answered.
inline QVariant runPageScript(QWebEngineView* view, const QString& script) {
    // Shared, as an answer may still come after the wait gave up.
    const auto answer = std::make_shared<std::optional<QVariant>>();
    view->page()->runJavaScript(script, [answer](const QVariant& result) { *answer = result; });
    runEventsUntil([&] { return answer->has_value(); }, 10000);
    return answer->value_or(QVariant());
}

// The centre of an element, in the view's coordinates, from the page's own layout; none when the page has
// no such element.
inline std::optional<QPoint> centreOf(QWebEngineView* view, const QString& id) {
    const QJsonObject box =
        QJsonDocument::fromJson(
            runPageScript(view, QStringLiteral("(function(){var e=document.getElementById('%1');"
                                               "if(!e)return '';var r=e.getBoundingClientRect();"
                                               "return JSON.stringify({x:r.left+r.width/2,"
                                               "y:r.top+r.height/2});})()")
                                    .arg(id))
                .toString()
                .toUtf8())
            .object();
    if (!box.contains(QLatin1String("x")))
        return std::nullopt;
    return QPoint(qRound(box.value(QLatin1String("x")).toDouble()),
                  qRound(box.value(QLatin1String("y")).toDouble()));
}
