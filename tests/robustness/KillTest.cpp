// Crash safety: a child saves the site lists, the category tree and the start-up setting step after step
// and is killed with SIGKILL at random moments. After every kill each file must hold exactly the content
// of one step, never older than before; the next program start removes the temporary files the kills
// left. Two children saving into the same files at once never mix their contents or fail.

#include "RobustnessSupport.h"

#include "core/LineBuffer.h"
#include "navigator/SiteListFile.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <thread>

using namespace savesequence;
using namespace robustness;

namespace {

constexpr int Kills = 1000;

struct Steps {
    int list = 0;
    int append = 0;
    int tree = 0;
};

QByteArray firstLine(const QByteArray& bytes) {
    return LineBuffer::fromBytes(bytes).line(0);
}

// Why the files are not each the content of one step, at or after the steps seen before; empty when they are.
// Moves seen on to the steps found.
QString problemWith(Steps& seen) {
    const auto stepOf = [](const QString& path, const QByteArray& bytes, const char* kind,
                           int atLeast) -> std::optional<int> {
        std::optional<int> step;
        if (path == AppendPath) {
            const QList<SiteEntry> entries = loadSiteList(path);
            step = entries.isEmpty() ? std::optional<int>(0) : stepNamed(entries.last().name, kind);
        } else {
            step = stepNamed(firstLine(bytes), kind);
        }
        if (!step || *step < atLeast || bytes != contentAt(path, *step))
            return std::nullopt;
        return step;
    };
    const QByteArray list = readBytes(ListPath);
    const std::optional<int> listStep = stepOf(ListPath, list, "list", seen.list);
    if (!listStep)
        return QStringLiteral("the rewritten list is no step's content: ") +
               QString::fromLatin1(list.left(40));
    const QByteArray appended = readBytes(AppendPath);
    const std::optional<int> appendStep = stepOf(AppendPath, appended, "append", seen.append);
    if (!appendStep)
        return QStringLiteral("the append list is no step's content: ") +
               QString::fromLatin1(appended.right(60));
    const QByteArray tree = readBytes(TreePath);
    const std::optional<int> treeStep = stepOf(TreePath, tree, "tree", seen.tree);
    if (!treeStep)
        return QStringLiteral("the tree file is no step's content: ") + QString::fromLatin1(tree.left(40));
    const QByteArray setting = readBytes(SettingPath);
    if (setting != "0\r\n" && setting != "1\r\n" && setting != "2\r\n")
        return QStringLiteral("the setting is no step's content: ") + QString::fromLatin1(setting.toHex());
    seen = {*listStep, *appendStep, *treeStep};
    return {};
}

TEST(CrashSafety, EveryKillLeavesOldOrNewContentAndTheNextStartRemovesTemporaryFiles) {
    Sandbox sandbox;
    writeState(0);
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    // Up to 12 ms after the child is ready: it saves at once, so most kills land inside a save.
    std::uniform_int_distribution<int> delayMicroseconds(0, 12000);

    Steps seen;
    int interruptedSaves = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        SavingChild child({"loop"});
        ASSERT_TRUE(child.started());
        ASSERT_EQ(child.read(true), "ready\n") << "kill " << kill;
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        const int status = child.killAndWait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended on its own before kill " << kill << ", status " << status;
        ASSERT_EQ(problemWith(seen), QString()) << "after kill " << kill << " (seed " << seed << ")";
        if (!temporaryFilesUnder(sandbox.workPath()).isEmpty())
            ++interruptedSaves;
    }

    // The next start removes whatever temporary files the kills left; a clean save leaves none.
    SavingChild start({"start"});
    ASSERT_TRUE(start.started());
    ASSERT_EQ(start.read(), "held\n");
    ASSERT_EQ(start.wait(), 0);
    EXPECT_EQ(temporaryFilesUnder(sandbox.rootPath()), QStringList());
    SavingChild last({"once"});
    ASSERT_TRUE(last.started());
    const int status = last.wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(temporaryFilesUnder(sandbox.rootPath()), QStringList());
    const Steps before = seen;
    ASSERT_EQ(problemWith(seen), QString());
    EXPECT_GT(seen.append, before.append);
    EXPECT_EQ(seen.list, seen.append);
    EXPECT_EQ(seen.tree, seen.append);
    EXPECT_EQ(readBytes(SettingPath), settingBytes(seen.append));

    std::printf("%d kills (seed %u): %d steps saved, %d kills left a save unfinished\n", Kills, seed,
                seen.append, interruptedSaves);
    // Proof that the kills hit saves in the middle; with a thousand kills none doing so would be a broken
    // test, not bad luck.
    EXPECT_GT(interruptedSaves, 0);
}

// The step whose whole content a rewritten file holds, any step; none for a mixture or a part.
std::optional<int> rewrittenStep(const QString& path, const char* kind) {
    const QByteArray bytes = readBytes(path);
    const std::optional<int> step = stepNamed(firstLine(bytes), kind);
    return step && bytes == contentAt(path, *step) ? step : std::nullopt;
}

constexpr int TwoWriterRounds = 300;

// Two programs on one folder (before the folder lock, or a hand-run tool beside the program): each file ends
// up as one whole save of one of them, and neither save fails because of the other.
TEST(CrashSafety, TwoWritersAtOnceNeverMixOrFailEachOthersSaves) {
    Sandbox sandbox;
    writeState(0);
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(2000, 30000);
    std::set<int> seenSteps;
    for (int round = 0; round < TwoWriterRounds; ++round) {
        SavingChild odd({"rewrite", "1", "2"});
        SavingChild even({"rewrite", "2", "2"});
        ASSERT_TRUE(odd.started() && even.started());
        ASSERT_EQ(odd.read(true), "ready\n");
        ASSERT_EQ(even.read(true), "ready\n");
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        for (SavingChild* child : {&odd, &even}) {
            const int status = child->killAndWait();
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "a writer ended on its own in round " << round << " (seed " << seed << "), status "
                << status << ": " << child->read().toStdString();
        }
        const std::optional<int> list = rewrittenStep(ListPath, "list");
        const std::optional<int> tree = rewrittenStep(TreePath, "tree");
        ASSERT_TRUE(list) << "the list is no step's content after round " << round << " (seed " << seed
                          << ")";
        ASSERT_TRUE(tree) << "the tree is no step's content after round " << round << " (seed " << seed
                          << ")";
        const QByteArray setting = readBytes(SettingPath);
        ASSERT_TRUE(setting == "0\r\n" || setting == "1\r\n" || setting == "2\r\n")
            << "the setting is " << setting.toHex().toStdString() << " after round " << round;
        seenSteps.insert(*list);
    }
    // Both writers got their saves through, not only one of them.
    const bool oddSeen = std::any_of(seenSteps.begin(), seenSteps.end(), [](int s) { return s % 2 == 1; });
    const bool evenSeen =
        std::any_of(seenSteps.begin(), seenSteps.end(), [](int s) { return s > 0 && s % 2 == 0; });
    EXPECT_TRUE(oddSeen && evenSeen);
    std::printf("%d rounds of two writers (seed %u), %zu different list steps found\n", TwoWriterRounds, seed,
                seenSteps.size());
}

} // namespace
