#pragma once

#include "BenchClock.h"

#include <QTimer>

#include <algorithm>

// The longest time the main thread's event loop was kept from running a short timer since restart(): the
// program's own work that holds back everything else on that thread (the pages' signals, the loads' IPC).
class StallMeter final {
public:
    StallMeter() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = monotonicNs();
            m_longestNs = std::max(m_longestNs, now - m_lastNs);
            m_lastNs = now;
        });
    }
    void restart() {
        m_lastNs = monotonicNs();
        m_longestNs = 0;
        m_timer.start();
    }
    // Less the timer's own interval.
    double longestMs() const { return std::max(0.0, double(m_longestNs) / 1e6 - 2); }

private:
    QTimer m_timer;
    qint64 m_lastNs = 0;
    qint64 m_longestNs = 0;
};
