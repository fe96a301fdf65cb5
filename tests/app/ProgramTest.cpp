// The real program as a process: one program per working folder, what it tidies up as it starts, what it
// prints, and how it meets a file size limit.

#include "app/ProgramFixture.h"
#include "app/SingleInstance.h"
#include "app/WorkingFolderLock.h"
#include "support/QtPrinting.h"
#include "support/RunEvents.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// The test holds the folder as the first program does; the real program is the second start.
TEST_F(Program, SecondStartOnTheFolderBringsTheFirstProgramsWindowToTheFrontAndEnds) {
    SingleInstance first(folder);
    ASSERT_EQ(first.start(), SingleInstance::Start::First);
    QWidget window;
    window.showMinimized();
    int shown = 0;
    first.setRequestHandler([&](const ProgramRequest& request) {
        EXPECT_EQ(request, ProgramRequest());
        ++shown;
        bringToFront(window);
    });

    QProcess& second = startProgram();
    ASSERT_TRUE(waitForFinish(second)) << "the second start did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(runEventsUntil([&] { return shown == 1; }));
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
    // Printed as the engine starts, just before it describes its set-up.
    QString printed = waitForError(program, QStringLiteral("Sandboxing disabled by user."));
    ASSERT_TRUE(printed.contains(QStringLiteral("Sandboxing disabled by user."))) << printed.toStdString();
    printed += waitForError(program, QStringLiteral("qt.webenginecontext"), 3000);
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
