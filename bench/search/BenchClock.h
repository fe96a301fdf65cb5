#pragma once

#include <QtGlobal>

#include <time.h>

// Monotonic time, the same clock in every process of the machine, so a figure can start in one process
// and end in another.
inline qint64 monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Milliseconds since a moment another process read off the same clock.
inline double sinceLaunchMs(qint64 launchNs) {
    return double(monotonicNs() - launchNs) / 1e6;
}

class BenchClock final {
public:
    void restart() { m_start = monotonicNs(); }
    double elapsedMs() const { return double(monotonicNs() - m_start) / 1e6; }
    qint64 startNs() const { return m_start; }

private:
    qint64 m_start = monotonicNs();
};

// How long a program waits before a measurement starts, and again after it before the memory is read, so
// that start-up work and late process launches are not counted in the wrong place.
inline int settleMs() {
    return qEnvironmentVariableIsSet("TOBRIN_BENCH_SETTLE_MS")
               ? qEnvironmentVariableIntValue("TOBRIN_BENCH_SETTLE_MS")
               : 1000;
}
