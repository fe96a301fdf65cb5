/*
 * LoadTurns decides when each page's load may start, and these tests watch the order in which its
 * callbacks run. The first load asked for leads and the others wait until no lead is left; a page
 * on screen does not wait and becomes a lead itself. A lead stops holding the others back when it
 * ends, is cancelled, passes its deadline or gets no answer in time. The last two depend on
 * timers, so those tests run the event loop.
 */
#include "pages/model/LoadTurns.h"

#include "support/RunEvents.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace std::chrono_literals;

// Ten pages' loads asked for in order, as a search asks for them; `started` lists the pages in the order
// their loads started.
class LoadTurnsTest : public ::testing::Test {
protected:
    // Only the addresses of these elements matter, as keys; the values merely equal the page
    // numbers.
    std::array<int, 11> pages{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QList<int> started;

    // The reference is essential: a parameter taken by value would give the address of a temporary
    // copy, different from the page's key.
    static LoadTurns::Key key(const int& page) { return &page; }
    void request(LoadTurns& turns, int page, bool shown = false) {
        turns.request(key(pages[size_t(page)]), shown, [this, page] { started.append(page); });
    }
    void requestAll(LoadTurns& turns) {
        for (int page = 1; page <= 10; ++page)
            request(turns, page);
    }
    // The page's load began and ended, as the engine reports a finished load.
    void finish(LoadTurns& turns, int page) {
        turns.began(key(pages[size_t(page)]));
        turns.ended(key(pages[size_t(page)]));
    }
};

// Long enough never to pass during a test, so only the calls made there can release the waiting
// loads.
constexpr std::chrono::milliseconds NoDeadline = std::chrono::hours(1);

TEST_F(LoadTurnsTest, TheFirstLoadLeadsAndTheOthersStartInOrderWhenItHasFinished) {
    LoadTurns turns(NoDeadline);
    requestAll(turns);
    EXPECT_EQ(started, QList<int>{1});
    EXPECT_TRUE(turns.isWaiting(key(pages[2])));
    finish(turns, 1);
    EXPECT_EQ(started, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// Getting a page ready (its renderer started) waits for the leads, as a load does, and never leads itself: a
// search that comes after it is not held back by it.
TEST_F(LoadTurnsTest, WorkAfterTheLeadsWaitsForThemAndNeverHoldsALoadBack) {
    LoadTurns turns(NoDeadline);
    request(turns, 0, true);
    for (int page = 1; page <= 3; ++page)
        turns.afterLeads(key(pages[size_t(page)]), [this, page] { started.append(page); });
    EXPECT_EQ(started, QList<int>{0});
    finish(turns, 0);
    EXPECT_EQ(started, (QList<int>{0, 1, 2, 3}));

    started.clear();
    // No lead is left, so this runs at once, yet it does not become one: page 5 starts right after
    // it and leads, which is why 6 waits.
    turns.afterLeads(key(pages[4]), [this] { started.append(4); });
    request(turns, 5);
    request(turns, 6);
    EXPECT_EQ(started, (QList<int>{4, 5})) << "with no lead it starts at once, and the first load leads";
    // Both callbacks for page 7 would append 7, so a single 7 at the end shows that the load took
    // the place of this one.
    turns.afterLeads(key(pages[7]), [this] { started.append(7); });
    request(turns, 7);
    finish(turns, 5);
    EXPECT_EQ(started, (QList<int>{4, 5, 6, 7})) << "a load in its place replaced it";
}

TEST_F(LoadTurnsTest, AnEndWithoutItsBeginningIsTheEndOfTheLoadItReplaced) {
    LoadTurns turns(NoDeadline);
    requestAll(turns);
    turns.ended(key(pages[1]));
    EXPECT_EQ(started, QList<int>{1});
    finish(turns, 1);
    EXPECT_EQ(started.size(), 10);
}

TEST_F(LoadTurnsTest, AWaitingPageThatComesOnScreenStartsAtOnce) {
    LoadTurns turns(NoDeadline);
    requestAll(turns);
    // Page 5 leaves the queue and becomes a second lead, so the end of page 1 alone releases
    // nobody. The rest then start in the order they were asked for, without 5.
    turns.raise(key(pages[5]));
    EXPECT_EQ(started, (QList<int>{1, 5}));
    finish(turns, 1);
    EXPECT_EQ(started, (QList<int>{1, 5})) << "page 5 leads now";
    finish(turns, 5);
    EXPECT_EQ(started, (QList<int>{1, 5, 2, 3, 4, 6, 7, 8, 9, 10}));
}

TEST_F(LoadTurnsTest, APageOnScreenStartsAtOnceWhileAnotherLeads) {
    LoadTurns turns(NoDeadline);
    requestAll(turns);
    request(turns, 0, true);
    EXPECT_EQ(started, (QList<int>{1, 0}));
}

TEST_F(LoadTurnsTest, ACancelledPageNeverStartsAndACancelledLeadHoldsNoOneBack) {
    LoadTurns turns(NoDeadline);
    requestAll(turns);
    // Page 4 is taken out while it waits; cancelling page 1 then removes the only lead, which
    // starts the other eight.
    turns.cancel(key(pages[4]));
    turns.cancel(key(pages[1]));
    EXPECT_EQ(started, (QList<int>{1, 2, 3, 5, 6, 7, 8, 9, 10}));
}

TEST_F(LoadTurnsTest, ASecondRequestOfAWaitingPageReplacesTheFirst) {
    LoadTurns turns(NoDeadline);
    requestAll(turns);
    bool second = false;
    turns.request(key(pages[2]), false, [&second] { second = true; });
    finish(turns, 1);
    EXPECT_TRUE(second);
    EXPECT_FALSE(started.contains(2));
}

TEST_F(LoadTurnsTest, ALoneLoadStartsAtOnceWhileThoseAfterTheLeadRun) {
    LoadTurns turns(NoDeadline);
    request(turns, 1);
    request(turns, 2);
    // This releases page 2, which runs without leading, so page 3 need not wait for it.
    finish(turns, 1);
    request(turns, 3);
    EXPECT_EQ(started, (QList<int>{1, 2, 3}));
}

TEST_F(LoadTurnsTest, ALeadThatNeverFinishesHoldsTheOthersBackOnlyUntilItsDeadline) {
    LoadTurns turns(10ms);
    requestAll(turns);
    EXPECT_TRUE(runEventsUntil([&] { return started.size() == 10; }));
}

TEST_F(LoadTurnsTest, ALeadWhoseServerHasNotAnsweredByItsAnswerWaitHoldsNoOneBack) {
    // The second time is the wait for the server's answer; with the deadline an hour away, only it
    // can release the others.
    LoadTurns turns(NoDeadline, 10ms);
    requestAll(turns);
    turns.began(key(pages[1]));
    EXPECT_TRUE(runEventsUntil([&] { return started.size() == 10; }));
}

TEST_F(LoadTurnsTest, ALeadWhoseServerHasAnsweredHoldsTheOthersBackUntilItEnds) {
    LoadTurns turns(NoDeadline, 10ms);
    requestAll(turns);
    turns.began(key(pages[1]));
    turns.answered(key(pages[1]));
    // Five times the answer wait, so a wait still running after the answer would have released the
    // others by now.
    runEventsFor(50);
    EXPECT_EQ(started, QList<int>{1});
    turns.ended(key(pages[1]));
    EXPECT_EQ(started.size(), 10);
}

} // namespace
