#pragma once

#include "support/RunEvents.h"
#include <QDeadlineTimer>
#include <QEventLoop>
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
