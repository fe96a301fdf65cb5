/*
 * Checks that writes are held back while a page loads, and run when loading ends, the wait is over
 * or flush is called. Each write comes with a key; a key already held still gives one write, and
 * different keys run in the order they were given. The tests set the loading flag by hand and call
 * pagesChanged to have it acted on.
 */
#include "state/QuietWrites.h"

#include "support/RunEvents.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Writes by name into `written`, with the pages loading while `loading` says so.
class QuietWritesTest : public ::testing::Test {
protected:
    bool loading = false;
    QStringList written;
    // The tests use only the addresses of these two, as keys that tell the files apart; their
    // equal values play no part.
    const int record = 0;
    const int history = 0;

    std::function<void()> writes(const char* name) {
        return [this, name] { written.append(QString::fromLatin1(name)); };
    }
};

TEST_F(QuietWritesTest, WritesAtOnceWhenNoPageLoads) {
    // An hour is far longer than the test runs, so the wait cannot be what lets a write through.
    QuietWrites quiet([this] { return loading; }, 1h);
    quiet.write(&record, writes("record"));
    quiet.write(&record, writes("record"));
    EXPECT_EQ(written, (QStringList{QStringLiteral("record"), QStringLiteral("record")}));
    EXPECT_FALSE(quiet.isHolding());
}

TEST_F(QuietWritesTest, WhilePagesLoadEachFileIsWrittenOnceWhenTheyHaveEnded) {
    QuietWrites quiet([this] { return loading; }, 1h);
    loading = true;
    quiet.write(&history, writes("history"));
    for (int page = 0; page < 10; ++page)
        quiet.write(&record, writes("record"));
    quiet.pagesChanged();
    EXPECT_TRUE(written.isEmpty()) << "a page still loads";
    EXPECT_TRUE(quiet.holds(&record));
    loading = false;
    quiet.pagesChanged();
    EXPECT_EQ(written, (QStringList{QStringLiteral("history"), QStringLiteral("record")}));
    EXPECT_FALSE(quiet.holds(&record));
    quiet.pagesChanged();
    EXPECT_EQ(written.size(), 2);
}

TEST_F(QuietWritesTest, APageThatLoadsOnHoldsTheWritesNoLongerThanTheWait) {
    // Loading stays true and pagesChanged is not called, so only the 20 ms wait can release the
    // write.
    QuietWrites quiet([this] { return loading; }, 20ms);
    loading = true;
    quiet.write(&record, writes("record"));
    ASSERT_TRUE(runEventsUntil([&] { return !written.isEmpty(); }));
    EXPECT_EQ(written, QStringList{QStringLiteral("record")});
    EXPECT_FALSE(quiet.isHolding());
}

TEST_F(QuietWritesTest, FlushWritesWhatIsHeldNow) {
    QuietWrites quiet([this] { return loading; }, 1h);
    loading = true;
    quiet.write(&record, writes("record"));
    quiet.write(&history, writes("history"));
    quiet.flush();
    EXPECT_EQ(written, (QStringList{QStringLiteral("record"), QStringLiteral("history")}));
    // Nothing is held any more, so a second flush must not repeat the two writes.
    quiet.flush();
    EXPECT_EQ(written.size(), 2);
}

} // namespace
