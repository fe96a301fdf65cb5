#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <list>

class QTimer;

// The order in which the pages' loads start when many are asked for at once (a search, 群开).
//
// Ten pages that start together share the processor and the engine's own thread, so the one the user looks
// at first ends almost last, twice as late as alone. So a load asked for while another leads waits its turn:
// the page on screen, or else the first of a run of loads, leads and starts at once, and the others start
// together as soon as no lead is loading any more (loaded, failed or stopped). A page that comes on screen
// while it waits starts at once and leads as well. Nothing waits for ever: a lead that has not finished
// after `leadWait` (an engine slow to answer) holds no one back any longer.
//
// Measured against starting all at once (bench/search): page 1 loads about as fast as alone instead of two
// to four times later; the last page ends no later on two cores, and about one page's load later on many
// cores, where the pages hardly compete for the processor. Starting the others when the lead's title came
// left page 1 most of its wait; capping how many start after the lead made the last page later still.
//
// A waiting page has started nothing: its browser reports its load (and its status texts) only when the
// load really starts.
class LoadTurns final : public QObject {
public:
    using Key = const void*;

    explicit LoadTurns(std::chrono::milliseconds leadWait = std::chrono::seconds(1),
                       QObject* parent = nullptr);

    // Starts the load of key now (start runs before this returns) or when its turn comes; shown: its page is
    // on screen. A second request of a key replaces the first.
    void request(Key key, bool shown, std::function<void()> start);
    // The page of a waiting key came on screen: it starts now.
    void raise(Key key);
    // The key's load, started or waiting, is no longer wanted (stopped, replaced, its browser gone).
    void cancel(Key key);
    // The key's load has begun (the engine says so) or ended, however it ended. An end counts only after its
    // beginning: the end of a load the key's new one replaced is not the new one's.
    void began(Key key);
    void ended(Key key);

    bool isWaiting(Key key) const;

private:
    struct Lead {
        Key key = nullptr;
        bool begun = false;
        QTimer* deadline = nullptr;
    };
    struct Waiting {
        Key key = nullptr;
        std::function<void()> start;
    };

    void lead(Key key, std::function<void()> start);
    void forget(Key key);
    void startWaitingWhenNoLead();

    std::chrono::milliseconds m_leadWait;
    std::list<Lead> m_leads;
    std::list<Waiting> m_waiting;
};
