/*
 * Runs a write at once while no page loads, else holds one for each key until loading ends, the
 * deadline passes or flush() is called.
 */
#include "state/QuietWrites.h"

#include <algorithm>
#include <utility>

QuietWrites::QuietWrites(std::function<bool()> pagesLoading, std::chrono::milliseconds maxWait,
                         QObject* parent)
    : QObject(parent), m_pagesLoading(std::move(pagesLoading)) {
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(maxWait);
    connect(&m_deadline, &QTimer::timeout, this, &QuietWrites::flush);
}

void QuietWrites::write(Key key, std::function<void()> write) {
    if (!m_pagesLoading()) {
        write();
        return;
    }
    if (holds(key))
        return;
    m_held.push_back({key, std::move(write)});
    // Only the first held write starts the deadline; later ones do not push it back.
    if (!m_deadline.isActive())
        m_deadline.start();
}

bool QuietWrites::holds(Key key) const {
    return std::any_of(m_held.begin(), m_held.end(), [key](const Held& held) { return held.key == key; });
}

void QuietWrites::pagesChanged() {
    if (isHolding() && !m_pagesLoading())
        flush();
}

void QuietWrites::flush() {
    // Stopped before the writes run, so that one held during the loop can start a new deadline.
    m_deadline.stop();
    // A write may hold another (it reports, and the report asks for a write): taken out first.
    for (Held& held : std::exchange(m_held, {}))
        held.write();
}
