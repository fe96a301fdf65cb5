/*
 * Holds back start functions while other loads lead. request() and raise() make a key a lead and
 * run its start; ended(), cancel() and both timers come down to cancel(), which forgets the key
 * and, once no lead is left, runs those waiting in order of arrival. The released ones do not
 * become leads themselves.
 */
#include "pages/model/LoadTurns.h"

#include <QTimer>

#include <algorithm>
#include <utility>

LoadTurns::LoadTurns(std::chrono::milliseconds leadWait, std::chrono::milliseconds answerWait,
                     QObject* parent)
    : QObject(parent), m_leadWait(leadWait), m_answerWait(answerWait) {}

void LoadTurns::request(Key key, bool shown, std::function<void()> start) {
    // Clears the key from both lists first, so it has one entry at most and the old load's timers
    // go with it.
    forget(key);
    // Others wait only while a lead loads.
    if (shown || m_leads.empty())
        lead(key, std::move(start));
    else
        m_waiting.push_back({key, std::move(start)});
}

void LoadTurns::afterLeads(Key key, std::function<void()> start) {
    forget(key);
    if (m_leads.empty())
        start();
    else
        m_waiting.push_back({key, std::move(start)});
}

void LoadTurns::raise(Key key) {
    const auto waiting =
        std::find_if(m_waiting.begin(), m_waiting.end(), [key](const Waiting& w) { return w.key == key; });
    if (waiting == m_waiting.end())
        return;
    // Moved out before the erase, which destroys the entry holding it.
    std::function<void()> start = std::move(waiting->start);
    m_waiting.erase(waiting);
    lead(key, std::move(start));
}

void LoadTurns::cancel(Key key) {
    forget(key);
    startWaitingWhenNoLead();
}

void LoadTurns::began(Key key) {
    // The exchange lets only the first report start the answer timer. With equal waits none is
    // needed, as the lead's own timer started earlier.
    for (Lead& lead : m_leads)
        if (lead.key == key && !std::exchange(lead.begun, true) && m_answerWait < m_leadWait)
            lead.answerDeadline = startTimer(m_answerWait, key);
}

void LoadTurns::ended(Key key) {
    if (std::any_of(m_leads.begin(), m_leads.end(), [key](const Lead& l) { return l.key == key && l.begun; }))
        cancel(key);
}

void LoadTurns::answered(Key key) {
    for (Lead& lead : m_leads)
        if (lead.key == key && lead.begun && lead.answerDeadline)
            std::exchange(lead.answerDeadline, nullptr)->deleteLater();
}

std::chrono::milliseconds LoadTurns::leadWaitFor(int processors) {
    // A search has ten pages.
    constexpr int SearchPages = 10;
    // Ten processors still give a second; eleven give 20 ms.
    return processors > SearchPages ? std::chrono::milliseconds(20) : std::chrono::seconds(1);
}

bool LoadTurns::isWaiting(Key key) const {
    return std::any_of(m_waiting.begin(), m_waiting.end(), [key](const Waiting& w) { return w.key == key; });
}

void LoadTurns::lead(Key key, std::function<void()> start) {
    // Listed before start() runs, so a began() or a further request() from inside it already finds
    // this lead.
    m_leads.push_back({key, false, startTimer(m_leadWait, key), nullptr});
    start();
}

QTimer* LoadTurns::startTimer(std::chrono::milliseconds wait, Key key) {
    auto* deadline = new QTimer(this);
    deadline->setSingleShot(true);
    // Running out only ends the lead's hold on the others; its load goes on.
    connect(deadline, &QTimer::timeout, this, [this, key] { cancel(key); });
    deadline->start(wait);
    return deadline;
}

void LoadTurns::forget(Key key) {
    for (auto lead = m_leads.begin(); lead != m_leads.end();) {
        if (lead->key == key) {
            // deleteLater, because this may run inside the timeout signal of that very timer.
            lead->deadline->deleteLater();
            if (lead->answerDeadline)
                lead->answerDeadline->deleteLater();
            lead = m_leads.erase(lead);
        } else {
            ++lead;
        }
    }
    m_waiting.remove_if([key](const Waiting& w) { return w.key == key; });
}

void LoadTurns::startWaitingWhenNoLead() {
    // With two leads, the end of the first releases nothing.
    if (!m_leads.empty())
        return;
    // Each start may ask for loads of its own; they find no lead and start at once.
    std::list<Waiting> waiting = std::exchange(m_waiting, {});
    for (Waiting& next : waiting)
        next.start();
}
