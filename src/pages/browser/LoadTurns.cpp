/*
 * Keeps a key in at most one of two lists, leads or waiting, as request clears both before adding
 * it to one. The deadline and an end that follows its beginning both go through cancel, which
 * removes the key and, once no lead is left, runs the stored starts in the order they were asked
 * for. Those are then in neither list, so no later load waits for them.
 */
#include "pages/browser/LoadTurns.h"

#include <QTimer>

#include <algorithm>

LoadTurns::LoadTurns(std::chrono::milliseconds leadWait, QObject* parent)
    : QObject(parent), m_leadWait(leadWait) {}

void LoadTurns::request(Key key, bool shown, std::function<void()> start) {
    // Not cancel: when the only lead asks again, it leads anew and the others go on waiting.
    forget(key);
    // Others wait only while a lead loads.
    if (shown || m_leads.empty())
        lead(key, std::move(start));
    else
        m_waiting.push_back({key, std::move(start)});
}

void LoadTurns::raise(Key key) {
    const auto waiting =
        std::find_if(m_waiting.begin(), m_waiting.end(), [key](const Waiting& w) { return w.key == key; });
    if (waiting == m_waiting.end())
        return;
    std::function<void()> start = std::move(waiting->start);
    m_waiting.erase(waiting);
    lead(key, std::move(start));
}

void LoadTurns::cancel(Key key) {
    forget(key);
    startWaitingWhenNoLead();
}

void LoadTurns::began(Key key) {
    for (Lead& lead : m_leads)
        if (lead.key == key)
            lead.begun = true;
}

void LoadTurns::ended(Key key) {
    if (std::any_of(m_leads.begin(), m_leads.end(), [key](const Lead& l) { return l.key == key && l.begun; }))
        cancel(key);
}

bool LoadTurns::isWaiting(Key key) const {
    return std::any_of(m_waiting.begin(), m_waiting.end(), [key](const Waiting& w) { return w.key == key; });
}

void LoadTurns::lead(Key key, std::function<void()> start) {
    auto* deadline = new QTimer(this);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [this, key] { cancel(key); });
    deadline->start(m_leadWait);
    // Listed before start runs, so a request made from inside start already finds this lead.
    m_leads.push_back({key, false, deadline});
    start();
}

void LoadTurns::forget(Key key) {
    for (auto lead = m_leads.begin(); lead != m_leads.end();) {
        if (lead->key == key) {
            // The timer's own timeout may have led here through cancel, so it must outlive this
            // call.
            lead->deadline->deleteLater();
            lead = m_leads.erase(lead);
        } else {
            ++lead;
        }
    }
    m_waiting.remove_if([key](const Waiting& w) { return w.key == key; });
}

void LoadTurns::startWaitingWhenNoLead() {
    if (!m_leads.empty())
        return;
    // Each start may ask for loads of its own; they find no lead and start at once.
    std::list<Waiting> waiting = std::exchange(m_waiting, {});
    for (Waiting& next : waiting)
        next.start();
}
