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
// after `leadWait` holds no one back any longer, nor does a lead whose server has not answered (its
// document has not come) `answerWait` after its load began. A lead that waits for its server leaves the
// processor free, and an engine across the internet takes a quarter of a second and more to answer: held
// back for the whole of the lead's load, the others would add it to the search's end.
//
// Measured against starting all at once (bench/search): page 1 loads about as fast as alone instead of two
// to four times later; the last page ends no later on two cores. On many cores, where the pages hardly
// compete for the processor, the whole lead's load came on top of the search's end, so there the lead
// holds the others back only for its first moments (leadWaitFor). Starting the others when the lead's title
// came left page 1 most of its wait; capping how many start after the lead made the last page later still.
//
// With every answer 250 ms late (bench/search --latency 250, medians of 5 rounds), holding the others back
// for the lead's whole load ended the last page 1.8 to 1.95 times as late as the bare engine (1,280 ms
// against 710 on two cores), for a page 1 only 5 to 20 % sooner than with all at once. With an 80 ms
// answer wait: 774 ms, 1.09 times, and page 1 still 1.03 times as late as alone; with 40 ms (the program's,
// with every page's renderer started before the search, 3 rounds): 0.95 times the 80 ms wait's last page
// and the same page 1, as fast as alone. Without latency the lead's document comes 15 to 30 ms after its
// load began, on two cores as on fifteen, so a 40 ms wait changes nothing there (5 rounds: the same page 1
// and last page as with 80); counted from the load's request instead, the wait ran out on two cores and
// page 1 came twice as late. A wait of 150 ms on the whole lead instead of one second: 845 ms with latency,
// the same page 1. Engines across the internet answer later than the wait, so in use it is the hold.
//
// A waiting page has started nothing: its browser reports its load (and its status texts) only when the
// load really starts.
class LoadTurns final : public QObject {
public:
    using Key = const void*;
    // How long a lead whose server has not answered holds the others back in the program: 40 ms, by the
    // figures above (against 80 ms: the same page 1, the last page 0.95 times as late).
    static constexpr std::chrono::milliseconds AnswerWait{40};

    explicit LoadTurns(std::chrono::milliseconds leadWait = std::chrono::seconds(1),
                       std::chrono::milliseconds answerWait = std::chrono::seconds(1),
                       QObject* parent = nullptr);

    // Starts the load of key now (start runs before this returns) or when its turn comes; shown: its page is
    // on screen. A second request of a key replaces the first.
    void request(Key key, bool shown, std::function<void()> start);
    // Runs start now, or once no lead loads: for work that should not slow the leads down and is no load
    // itself, so it never leads. It waits as a load does and is cancelled as one.
    void afterLeads(Key key, std::function<void()> start);
    // The page of a waiting key came on screen: it starts now.
    void raise(Key key);
    // The key's load, started or waiting, is no longer wanted (stopped, replaced, its browser gone).
    void cancel(Key key);
    // The key's load has begun (the engine says so) or ended, however it ended. An end counts only after its
    // beginning: the end of a load the key's new one replaced is not the new one's.
    void began(Key key);
    void ended(Key key);
    // The key's server has answered: its document has come.
    void answered(Key key);

    bool isWaiting(Key key) const;

    // How long a lead holds the others back at most on a machine with this many processors. With fewer
    // processors than a search has pages, ten pages share them, and the lead holds the others back for the
    // whole of its load (a second at most). With a processor for every page they hardly compete for one,
    // and holding them back for the lead's whole load only adds it to the search's end; the first 20 ms
    // are enough for the lead to be sent and its process to be ready before the others' start.
    //
    // Measured (bench/search, medians of 5 rounds, every page's renderer started before the search): on
    // 15 processors, held for the lead's whole load, page 1 ended 0.92 times as late as alone and the last
    // page 1.26 times as late as the bare engine loading all ten at once; held 20 ms: 0.98 and 0.93 (10 ms:
    // page 1 1.55 times as late; not held: 1.92). On 2 processors held 20 ms, page 1 came 2.4 times as late
    // as alone; held for the whole load 0.93, and the last page 0.83 times the bare engine's time.
    static std::chrono::milliseconds leadWaitFor(int processors);

private:
    struct Lead {
        Key key = nullptr;
        bool begun = false;
        QTimer* deadline = nullptr;
        QTimer* answerDeadline = nullptr;
    };
    struct Waiting {
        Key key = nullptr;
        std::function<void()> start;
    };

    void lead(Key key, std::function<void()> start);
    void forget(Key key);
    void startWaitingWhenNoLead();

    QTimer* startTimer(std::chrono::milliseconds wait, Key key);

    std::chrono::milliseconds m_leadWait;
    std::chrono::milliseconds m_answerWait;
    std::list<Lead> m_leads;
    std::list<Waiting> m_waiting;
};
