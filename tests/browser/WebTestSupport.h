#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <optional>

// Runs the event loop until the condition holds or the time is up. The loop runs without sleeping: the
// engine posts its work to the main thread from its own threads.
inline bool runEventsUntil(const std::function<bool()>& condition, int timeoutMs = 20000) {
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition() || deadline.hasExpired())
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    return condition();
}

// The value of a script run in the page's main frame; invalid when it never answered.
inline QVariant runScript(QWebEngineView* view, const QString& script) {
    // Shared, as an answer may still come after the wait gave up.
    const auto answer = std::make_shared<std::optional<QVariant>>();
    view->page()->runJavaScript(script, [answer](const QVariant& result) { *answer = result; });
    runEventsUntil([&] { return answer->has_value(); });
    return answer->value_or(QVariant());
}
