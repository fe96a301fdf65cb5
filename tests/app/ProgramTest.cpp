// The real program as a process: one program per working folder, what it tidies up as it starts, what it
// prints, and how it meets a file size limit. Every run gets a working folder with the shipped data and a
// home, runtime and data folders of its own.

#include "app/SingleInstance.h"
#include "app/WorkingFolderLock.h"
#include "support/QtPrinting.h"
#include "support/RunEvents.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

void copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(source, target);
    }
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

class Program : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString folder = root.filePath(QStringLiteral("work"));
    QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");

    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        copyTree(QStringLiteral(TOBRIN_SHIPPED_DATA), folder);
        for (const char* name : {"home", "data", "cache", "config"})
            QDir(root.path()).mkpath(QLatin1String(name));
        QDir(root.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The test's own side of the local socket looks in the same runtime folder as the programs.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root.filePath(QStringLiteral("runtime"))));
    }
    void TearDown() override {
        for (auto& process : m_processes)
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        qputenv("XDG_RUNTIME_DIR", previousRuntime);
    }

    // The real program started in the working folder; `extra` adds to or, when empty, removes from its
    // environment.
    QProcess& startProgram(const QList<std::pair<QString, QString>>& extra = {},
                           rlim_t fileSizeLimit = RLIM_INFINITY) {
        auto& process = *m_processes.emplace_back(std::make_unique<QProcess>());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        env.remove(QStringLiteral("QT_LOGGING_CONF"));
        for (const auto& [name, value] : extra)
            if (value.isEmpty())
                env.remove(name);
            else
                env.insert(name, value);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder);
        if (fileSizeLimit != RLIM_INFINITY)
            process.setChildProcessModifier([fileSizeLimit] {
                const rlimit limit{fileSizeLimit, fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        process.start(QStringLiteral(TOBRIN_PROGRAM), {});
        return process;
    }

    // True once a program answers on the folder's socket.
    bool reachable() const {
        QLocalSocket socket;
        socket.connectToServer(SingleInstance::socketPathFor(folder));
        return socket.waitForConnected(200);
    }
    bool waitUntilReachable() {
        return runEventsUntil([this] { return reachable(); }, 30000);
    }

    static bool waitForFinish(QProcess& process, int timeoutMs = 20000) {
        return runEventsUntil([&process] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    }
    // Waits for the text on the program's standard error; gives all it printed.
    static QString waitForError(QProcess& process, const QString& text, int timeoutMs = 30000) {
        QString seen;
        runEventsUntil(
            [&] {
                seen += QString::fromLocal8Bit(process.readAllStandardError());
                return seen.contains(text) || process.state() == QProcess::NotRunning;
            },
            timeoutMs);
        return seen;
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// The test holds the folder as the first program does; the real program is the second start.
TEST_F(Program, SecondStartOnTheFolderBringsTheFirstProgramsWindowToTheFrontAndEnds) {
    SingleInstance first(folder);
    ASSERT_EQ(first.start(), SingleInstance::Start::First);
    QWidget window;
    window.showMinimized();
    int shown = 0;
    first.setShowHandler([&] {
        ++shown;
        bringToFront(window);
    });

    QProcess& second = startProgram();
    ASSERT_TRUE(waitForFinish(second)) << "the second start did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(Program, AHolderThatDoesNotAnswerIsReportedAfterAWhile) {
    QLockFile holder(QDir(folder).filePath(WorkingFolderLock::FileName));
    ASSERT_TRUE(holder.tryLock(0));
    SingleInstance second(folder);
    EXPECT_EQ(second.start(600), SingleInstance::Start::NoAnswer);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(WorkingFolderLock::FileName)));
}

// A program killed with its lock in place: the next start takes the folder over and tidies what the
// killed one's saves left, in the folders the program writes only; while it runs, later starts end and
// leave its files alone.
TEST_F(Program, AKilledProgramsLockAndTemporariesDoNotOutliveIt) {
    QProcess& killed = startProgram();
    ASSERT_TRUE(waitUntilReachable());
    killed.kill();
    ASSERT_TRUE(waitForFinish(killed));
    ASSERT_TRUE(QFile::exists(QDir(folder).filePath(WorkingFolderLock::FileName)));
    const QStringList staleTemporaries{QStringLiteral(".~sz.qor.saving"),
                                       QStringLiteral(".~qor.qor.Ab3dEf9h.saving"),
                                       QStringLiteral("dh/za/.~新闻.txt.x1y2z3w4.saving"),
                                       QStringLiteral("dh/sy/.~综合.txt.saving"),
                                       QStringLiteral("ty/.~a.txt.k3Jx9QaZ.saving"),
                                       QStringLiteral("zxrj/.~d.txt.saving")};
    const QString elsewhere = QStringLiteral("dh/.~notes.txt.saving");
    for (const QString& path : staleTemporaries + QStringList{elsewhere})
        writeFile(QDir(folder).filePath(path), "half");

    QProcess& next = startProgram();
    ASSERT_TRUE(waitUntilReachable()) << next.readAllStandardError().toStdString();
    for (const QString& path : staleTemporaries)
        EXPECT_FALSE(QFile::exists(QDir(folder).filePath(path))) << path.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(elsewhere)));

    // As if the running program were in the middle of a save.
    const QString saving = QStringLiteral("dh/za/.~缺省.txt.Qw3rTy7u.saving");
    writeFile(QDir(folder).filePath(saving), "being written");
    QProcess& later = startProgram();
    ASSERT_TRUE(waitForFinish(later));
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(saving)));
    EXPECT_EQ(next.state(), QProcess::Running);
}

TEST_F(Program, AnotherFolderGetsAProgramOfItsOwn) {
    SingleInstance first(root.filePath(QStringLiteral("data")));
    ASSERT_EQ(first.start(), SingleInstance::Start::First);
    QProcess& program = startProgram();
    EXPECT_TRUE(waitUntilReachable()) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
}

struct LoggingCase {
    const char* name;
    QList<std::pair<QString, QString>> environment;
    bool diagnosticsShown;
};

void PrintTo(const LoggingCase& row, std::ostream* os) {
    *os << row.name;
}

const LoggingCase loggingCases[] = {
    {"NoRulesOfTheUser", {}, false},
    {"UserRules", {{QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.qpa.*=false")}}, true},
};

class EngineDiagnostics : public Program, public ::testing::WithParamInterface<LoggingCase> {};

// The web engine's description of its graphics set-up comes out on start only when the user set logging
// rules.
TEST_P(EngineDiagnostics, ArePrintedOnlyUnderTheUsersOwnLoggingRules) {
    QProcess& program = startProgram(GetParam().environment);
    // The engine describes its set-up, when it does, as it starts and before it says that it found no
    // graphics backend, which it says offscreen in either case.
    const QString printed = waitForError(program, QStringLiteral("No suitable graphics backend found"));
    ASSERT_TRUE(printed.contains(QStringLiteral("Sandboxing disabled by user."))) << printed.toStdString();
    EXPECT_EQ(printed.contains(QStringLiteral("qt.webenginecontext")), GetParam().diagnosticsShown)
        << printed.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rules, EngineDiagnostics, ::testing::ValuesIn(loggingCases),
                         [](const auto& row) { return std::string(row.param.name); });

// With no byte allowed, even the lock file cannot be written: the program says so and goes on instead of
// being ended by the signal at that first write. The web engine, which also needs room for its shared
// memory, may give up on its own later; the signal never ends the program.
TEST_F(Program, AFileSizeLimitEndsNothing) {
    QProcess& program = startProgram({}, 0);
    const QString printed = waitForError(program, QStringLiteral("cannot lock the working folder"));
    EXPECT_TRUE(printed.contains(QStringLiteral("cannot lock the working folder"))) << printed.toStdString();
    runEventsFor(1000);
    const bool endedBySignal = program.state() == QProcess::NotRunning &&
                               program.exitStatus() == QProcess::CrashExit && program.exitCode() == SIGXFSZ;
    EXPECT_FALSE(endedBySignal) << printed.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(WorkingFolderLock::FileName)));
}

} // namespace
