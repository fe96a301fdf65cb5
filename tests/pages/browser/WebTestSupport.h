#pragma once

#include "support/PageScript.h"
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
