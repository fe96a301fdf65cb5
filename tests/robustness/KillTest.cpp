// Crash safety: a child saves the site lists, the category tree and the start-up setting step after step
// and is killed with SIGKILL at random moments. After every kill each file must hold exactly the content
// of one step, never older than before; once a save has run to its end, no temporary file is left.

#include "RobustnessSupport.h"

#include "core/LineBuffer.h"
#include "navigator/SiteListFile.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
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
            const QList<SiteEntry> entries = LoadSiteList(path);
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

TEST(CrashSafety, EveryKillLeavesOldOrNewContentAndTheNextSaveTakesOverTemporaryFiles) {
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

    // A clean save takes over whatever temporary file a kill left, and leaves none.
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

} // namespace
