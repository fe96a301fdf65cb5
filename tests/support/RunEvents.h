#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the event loop until the condition holds or the time is up. QTest::qWaitFor and QTest::qWait sleep
// between rounds of events; WebEngine's tasks, posted to the main thread from its own threads, and a
// loopback server answering from this loop would each wait out such a sleep.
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
    poll.start(2);
    loop.exec();
    return condition();
}

inline void runEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
