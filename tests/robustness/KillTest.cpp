// Crash safety: a child saves the site lists, the category tree and the start-up setting step after step
// and is killed with SIGKILL at random moments. After every kill each file must hold exactly the content
// of one step, never older than before; the next program start removes the temporary files the kills
// left. Two children saving into the same files at once never mix their contents or fail. Files saved as
// a group (the engine editor's four files of a category, a bookmark import's lists and tree) are, after
// a kill and the next start, all of one save; half of those kills come right after the first file of a
// group took its place. Before those starts the folder also holds links out of it, a journal naming files
// there and a pipe named as a journal: nothing outside changes, and no start waits on the pipe. The session
// file the program keeps while it runs is, after every kill, one whole session of one step, never older
// than before.

#include "RobustnessSupport.h"

#include "core/GbText.h"
#include "core/LineBuffer.h"
#include "navigator/SiteListFile.h"
#include "pages/model/SessionFile.h"
#include "search/SearchCategories.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <random>
#include <set>
#include <sys/inotify.h>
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
    const OutsideBait bait;
    bait.plantBeforeStart();
    SavingChild start({"start"});
    ASSERT_TRUE(start.started());
    ASSERT_EQ(start.read(true), "held\n");
    ASSERT_EQ(start.wait(), 0);
    EXPECT_EQ(temporaryFilesUnder(sandbox.rootPath()), QStringList());
    EXPECT_TRUE(bait.outsideUnchanged());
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

// What the next start found, from the start child's second line.
struct Recovered {
    int forward = 0;
    int back = 0;
};

Recovered startProgram() {
    SavingChild start({"start"});
    if (!start.started())
        return {-1, -1};
    const QByteArray output = start.read();
    start.wait();
    const QList<QByteArray> words = output.split('\n').value(1).split(' ');
    if (!output.startsWith("held\n") || words.size() != 4)
        return {-1, -1};
    return {words[1].toInt(), words[3].toInt()};
}

struct GroupKillFigures {
    int kills = 0;
    int forward = 0;
    int back = 0;
    int mixed = 0;
};

void print(const char* what, const GroupKillFigures& figures, unsigned seed) {
    std::printf("%s: %d kills (seed %u), %d mixed; the next start rolled %d forward and %d back\n", what,
                figures.kills, seed, figures.mixed, figures.forward, figures.back);
}

constexpr int GroupKills = 60;

// Sees files of a folder take their new content: a rename into the folder of a name that is no
// temporary's, which is how each file of a group takes its place.
class RenameWatch final {
public:
    explicit RenameWatch(const QString& folder) : m_fd(::inotify_init1(IN_CLOEXEC)) {
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO);
    }
    ~RenameWatch() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RenameWatch(const RenameWatch&) = delete;
    RenameWatch& operator=(const RenameWatch&) = delete;

    // Until a file has taken its place, or the child is surely done or stuck (then the kill lands
    // wherever the child is: the test still checks what it left).
    void waitForAFileReplaced() {
        for (;;) {
            pollfd ready{m_fd, POLLIN, 0};
            if (m_fd < 0 || ::poll(&ready, 1, 30000) <= 0)
                return;
            alignas(inotify_event) char buffer[4096];
            const ssize_t size = ::read(m_fd, buffer, sizeof buffer);
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && std::strncmp(event->name, ".~", 2) != 0)
                    return;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
};

// Half the kills land at a random moment, half as soon as the first file of a group has taken its place,
// when the group is most likely half replaced.
void waitBeforeKill(int kill, RenameWatch& watch, std::mt19937& random, qint64 maxDelayMicroseconds) {
    if (kill % 2) {
        watch.waitForAFileReplaced();
        return;
    }
    std::uniform_int_distribution<qint64> delayMicroseconds(0, maxDelayMicroseconds);
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
}

// The step whose engines the first category's four files hold, all of them; none for files of two steps.
std::optional<int> engineStep() {
    const QList<StoredEngine> engines = readCategoryEngines(0);
    // A name reads "engine <step> <number>".
    const std::optional<int> step =
        engines.isEmpty() ? std::nullopt : stepNamed(engines.first().name, "engine");
    return step && engines == enginesAt(*step) ? step : std::nullopt;
}

TEST(CrashSafety, AKilledEngineSaveLeavesTheFourFilesOfOneSave) {
    Sandbox sandbox;
    QDir().mkpath(searchCategories().at(0).folder);
    saveEnginesStep(0);
    const OutsideBait bait;
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    GroupKillFigures figures;
    for (; figures.kills < GroupKills; ++figures.kills) {
        RenameWatch watch(searchCategories().at(0).folder);
        SavingChild child({"engines"});
        ASSERT_TRUE(child.started());
        ASSERT_EQ(child.read(true), "ready\n");
        waitBeforeKill(figures.kills, watch, random, 50000);
        const int status = child.killAndWait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        bait.plantBeforeStart();
        const Recovered recovered = startProgram();
        ASSERT_GE(recovered.forward, 0) << "the start failed after kill " << figures.kills;
        ASSERT_TRUE(bait.outsideUnchanged()) << "kill " << figures.kills;
        figures.forward += recovered.forward;
        figures.back += recovered.back;
        if (!engineStep())
            ++figures.mixed;
        ASSERT_EQ(temporaryFilesUnder(sandbox.rootPath()), QStringList()) << "kill " << figures.kills;
    }
    print("engine saves", figures, seed);
    EXPECT_EQ(figures.mixed, 0) << "seed " << seed;
    // Proof that kills landed inside saves: a start that found nothing to finish would prove nothing.
    EXPECT_GT(figures.forward + figures.back, 0);
}

constexpr int SessionKills = 300;

TEST(CrashSafety, AKilledSessionWriteLeavesTheOldOrTheNewSession) {
    Sandbox sandbox;
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 12000);
    int seen = 0;
    int interrupted = 0;
    for (int kill = 0; kill < SessionKills; ++kill) {
        SavingChild child({"session"});
        ASSERT_TRUE(child.started());
        ASSERT_EQ(child.read(true), "ready\n") << "kill " << kill;
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        const int status = child.killAndWait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        if (!QFile::exists(SessionFileName))
            continue;
        const std::optional<int> step = sessionStepOf(readBytes(SessionFileName));
        ASSERT_TRUE(step.has_value())
            << "a torn session file after kill " << kill << " (seed " << seed << ")";
        ASSERT_GE(*step, seen) << "an older session after kill " << kill << " (seed " << seed << ")";
        seen = *step;
        if (!temporaryFilesUnder(sandbox.workPath()).isEmpty())
            ++interrupted;
    }
    // The next start removes what the kills left half-way.
    SavingChild start({"start"});
    ASSERT_TRUE(start.started());
    ASSERT_EQ(start.read(true), "held\n");
    ASSERT_EQ(start.wait(), 0);
    EXPECT_EQ(temporaryFilesUnder(sandbox.rootPath()), QStringList());
    std::printf("%d kills (seed %u): %d sessions written, %d kills left a write unfinished\n", SessionKills,
                seed, seen, interrupted);
    EXPECT_GT(seen, 0);
    EXPECT_GT(interrupted, 0);
}

// Every file under the working folder but the lock, by path.
QMap<QString, QByteArray> workFiles() {
    QMap<QString, QByteArray> files;
    QDirIterator it(QDir::currentPath(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir::current().relativeFilePath(it.next());
        if (path != QStringLiteral(".tobrin.lock"))
            files.insert(path, readBytes(path));
    }
    return files;
}

void restoreWorkFiles(const QMap<QString, QByteArray>& files) {
    for (const QString& path : workFiles().keys())
        QFile::remove(path);
    for (auto it = files.begin(); it != files.end(); ++it)
        writeBytes(it.key(), it.value());
}

// A browser's export: links outside any folder, a folder named like a category that exists, and many new
// folders, so the import rewrites the default list and an existing list and adds many.
QByteArray bookmarksToImport() {
    QByteArray file = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                      "<DT><A HREF=\"http://loose.example.com.cn/\">loose</A>\n";
    for (int folder = 0; folder < 120; ++folder) {
        file += "<DT><H3>" + QStringLiteral("书签%1").arg(folder).toUtf8() + "</H3>\n<DL><p>\n";
        for (int link = 0; link < 4; ++link)
            file += "<DT><A HREF=\"http://f" + QByteArray::number(folder) + "-" + QByteArray::number(link) +
                    ".example.com.cn/\">link</A>\n";
        file += "</DL><p>\n";
    }
    return file + "</DL><p>\n";
}

TEST(CrashSafety, AKilledBookmarkImportIsWholeOrAbsentAfterTheNextStart) {
    Sandbox sandbox;
    writeBytes(QStringLiteral("qor.qor"), toGb(QStringLiteral("缺省\r\n书签0\r\n")));
    writeBytes(QStringLiteral("dh/za/缺省.txt"), "old\r\nhttp://old.example.com.cn/\r\n");
    writeBytes(QStringLiteral("dh/za/书签0.txt"), "old0\r\nhttp://old0.example.com.cn/\r\n");
    const QByteArray bookmarks = bookmarksToImport();
    const QString bookmarksPath = QDir(sandbox.rootPath()).filePath(QStringLiteral("bookmarks.html"));
    writeBytes(bookmarksPath, bookmarks);
    const QMap<QString, QByteArray> before = workFiles();
    const OutsideBait bait;

    // One import to its end gives the state after it, and how long it runs.
    QElapsedTimer timer;
    SavingChild whole({"import", QFile::encodeName(bookmarksPath)});
    ASSERT_TRUE(whole.started());
    ASSERT_EQ(whole.read(true), "ready\n");
    timer.start();
    ASSERT_EQ(whole.wait(), 0);
    const qint64 importMicroseconds = qMax<qint64>(timer.nsecsElapsed() / 1000, 1000);
    const QMap<QString, QByteArray> after = workFiles();
    ASSERT_GT(after.size(), before.size() + 100);

    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    GroupKillFigures figures;
    int finished = 0;
    for (; figures.kills < GroupKills; ++figures.kills) {
        restoreWorkFiles(before);
        RenameWatch watch(QStringLiteral("dh/za"));
        SavingChild child({"import", QFile::encodeName(bookmarksPath)});
        ASSERT_TRUE(child.started());
        ASSERT_EQ(child.read(true), "ready\n");
        waitBeforeKill(figures.kills, watch, random, importMicroseconds);
        const int status = child.killAndWait();
        if (!WIFSIGNALED(status))
            ++finished;
        bait.plantBeforeStart();
        const Recovered recovered = startProgram();
        ASSERT_GE(recovered.forward, 0) << "the start failed after kill " << figures.kills;
        ASSERT_TRUE(bait.outsideUnchanged()) << "kill " << figures.kills;
        figures.forward += recovered.forward;
        figures.back += recovered.back;
        const QMap<QString, QByteArray> found = workFiles();
        if (found != before && found != after)
            ++figures.mixed;
    }
    print("bookmark imports", figures, seed);
    std::printf("%d imports ended before their kill; one import takes %lld ms\n", finished,
                static_cast<long long>(importMicroseconds / 1000));
    EXPECT_EQ(figures.mixed, 0) << "seed " << seed;
    EXPECT_GT(figures.forward + figures.back, 0);
}

} // namespace
