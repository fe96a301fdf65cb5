#pragma once

#include "support/RunEvents.h"
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <optional>

// The value of a script run in the page's main frame; invalid when it never answered.
inline QVariant runScript(QWebEngineView* view, const QString& script) {
    // Shared, as an answer may still come after the wait gave up.
    const auto answer = std::make_shared<std::optional<QVariant>>();
    view->page()->runJavaScript(script, [answer](const QVariant& result) { *answer = result; });
    runEventsUntil([&] { return answer->has_value(); });
    return answer->value_or(QVariant());
}

// The centre of an element, in the view's coordinates, from the page's own layout.
inline std::optional<QPoint> centreOf(QWebEngineView* view, const QString& id) {
    const QJsonObject box =
        QJsonDocument::fromJson(
            runScript(view,
                      QStringLiteral("(function(){var r=document.getElementById('%1')"
                                     ".getBoundingClientRect();"
                                     "return JSON.stringify({x:r.left+r.width/2,y:r.top+r.height/2});})()")
                          .arg(id))
                .toString()
                .toUtf8())
            .object();
    if (!box.contains(QLatin1String("x")))
        return std::nullopt;
    return QPoint(qRound(box.value(QLatin1String("x")).toDouble()),
                  qRound(box.value(QLatin1String("y")).toDouble()));
}

// Clicks an element of the page with the mouse, as the user does, until `happened` holds. The renderer
// takes input only once it has drawn the page, so an early click may fall through and is repeated a few
// times. False when the element is not there or the click never had its effect.
inline bool clickElement(QWebEngineView* view, const QString& id, const std::function<bool()>& happened) {
    if (!runEventsUntil([view] { return view->focusProxy() != nullptr; }))
        return false;
    const std::optional<QPoint> centre = centreOf(view, id);
    if (!centre)
        return false;
    for (int attempt = 0; attempt < 5; ++attempt) {
        QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, *centre);
        if (runEventsUntil(happened, 2000))
            return true;
    }
    return false;
}

// Moves the mouse over an element of the page, as the user does.
inline bool hoverElement(QWebEngineView* view, const QString& id) {
    if (!runEventsUntil([view] { return view->focusProxy() != nullptr; }))
        return false;
    const std::optional<QPoint> centre = centreOf(view, id);
    if (!centre)
        return false;
    QTest::mouseMove(view->focusProxy(), *centre);
    return true;
}
