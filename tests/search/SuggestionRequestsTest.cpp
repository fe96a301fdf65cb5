/*
 * Drives the path from typed text to shown suggestions with a fake fetcher and a running event
 * loop. An edit starts a pause; when it ends, the address for the latest text is fetched, and the
 * test plays the server by calling the stored answer. An answer reaches the shown list only while
 * its request is current: further typing or the time-out cancels the request, and an answer that
 * comes later is dropped.
 */
#include "search/SuggestionRequests.h"
#include "support/QtPrinting.h"
#include "support/RunEvents.h"

#include <gtest/gtest.h>

namespace {

// Keeps the requests it was given; the test answers them.
class RecordingFetcher final : public SuggestionFetcher {
public:
    QStringList fetched;
    int cancels = 0;
    QList<Answer> answers;

    void fetch(const QString& address, Answer answer) override {
        fetched.append(address);
        answers.append(std::move(answer));
    }
    // Only counts: the stored answers stay callable, which lets a test deliver one after its
    // request was cancelled.
    void cancel() override { ++cancels; }
};

class SuggestionTiming : public ::testing::Test {
protected:
    RecordingFetcher fetcher;
    QList<QStringList> shown;
    bool asking = true;
    // Declared last, so that the fetcher, the list and the flag its callbacks use are built before
    // it and destroyed after it.
    SuggestionRequests requests{fetcher,
                                [this](const QString& text) {
                                    return asking ? QStringLiteral("https://s.example/su?q=") + text
                                                  : QString();
                                },
                                [this](const QStringList& words) { shown.append(words); }, 255};

    bool waitForFetches(qsizetype count) {
        return runEventsUntil([&] { return fetcher.fetched.size() >= count; });
    }
    // A JSON reply with one suggestion: bj one gives ["",["bj one"]]. The text goes in unescaped,
    // so it must hold no quotes or backslashes.
    static QByteArray words(const QByteArray& text) { return "[\"\",[\"" + text + "\"]]"; }
};

TEST_F(SuggestionTiming, AsksOnceTypingPausesAndOnlyForTheTextAsItStands) {
    requests.textEdited(QStringLiteral("b"));
    requests.textEdited(QStringLiteral("bj"));
    EXPECT_TRUE(fetcher.fetched.isEmpty()) << "asked before the pause";
    ASSERT_TRUE(waitForFetches(1));
    EXPECT_EQ(fetcher.fetched, QStringList{QStringLiteral("https://s.example/su?q=bj")});

    fetcher.answers.at(0)(words("bj one"), "application/json");
    EXPECT_EQ(shown, QList<QStringList>{{QStringLiteral("bj one")}});
    EXPECT_FALSE(requests.isBusy());
}

TEST_F(SuggestionTiming, AnAnswerAfterTheUserTypedOnIsDropped) {
    requests.textEdited(QStringLiteral("bj"));
    ASSERT_TRUE(waitForFetches(1));
    requests.textEdited(QStringLiteral("bjx"));
    EXPECT_EQ(fetcher.cancels, 1) << "the request in flight goes on";
    fetcher.answers.at(0)(words("bj one"), "application/json");
    EXPECT_TRUE(shown.isEmpty());

    ASSERT_TRUE(waitForFetches(2));
    EXPECT_EQ(fetcher.fetched.at(1), QStringLiteral("https://s.example/su?q=bjx"));
    fetcher.answers.at(1)(words("bjx one"), "application/json");
    EXPECT_EQ(shown, QList<QStringList>{{QStringLiteral("bjx one")}});
}

TEST_F(SuggestionTiming, ARequestWithoutAnswerEndsAtTheTimeOutAndItsLateAnswerIsDropped) {
    requests.textEdited(QStringLiteral("bj"));
    ASSERT_TRUE(waitForFetches(1));
    // Waiting up to four times the time-out leaves room for a slow machine; the request must still
    // end without an answer.
    ASSERT_TRUE(runEventsUntil([&] { return !requests.isBusy(); }, 4 * SuggestionRequests::TimeoutMs));
    EXPECT_EQ(fetcher.cancels, 1);
    fetcher.answers.at(0)(words("bj one"), "application/json");
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(SuggestionTiming, NothingIsAskedWithoutAnAddressOrForBlanks) {
    requests.textEdited(QStringLiteral("   "));
    EXPECT_FALSE(requests.isBusy());
    asking = false;
    requests.textEdited(QStringLiteral("bj"));
    // Text that is not blank counts as busy at first even when no address exists for it; the busy
    // state then ends without a fetch.
    EXPECT_TRUE(requests.isBusy());
    ASSERT_TRUE(runEventsUntil([&] { return !requests.isBusy(); }));
    EXPECT_TRUE(fetcher.fetched.isEmpty());
}

TEST_F(SuggestionTiming, StopDropsTheWaitingText) {
    requests.textEdited(QStringLiteral("bj"));
    requests.stop();
    EXPECT_FALSE(requests.isBusy());
    // Typing after a stop must work as before, and the single fetch shows that the stopped text
    // did not come back.
    requests.textEdited(QStringLiteral("bk"));
    ASSERT_TRUE(waitForFetches(1));
    EXPECT_EQ(fetcher.fetched, QStringList{QStringLiteral("https://s.example/su?q=bk")});
}

} // namespace
