// The real program as a process: one program per working folder, what it tidies up as it starts, what it
// prints, and how it meets a file size limit.

#include "pages/model/ProfileName.h"
#include "program/FolderSocket.h"
#include "program/ProgramFixture.h"
#include "program/SingleInstance.h"
#include "program/WorkingFolderLock.h"
#include "support/QtPrinting.h"
#include "support/RunEvents.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(cannot read)";
    return file.readAll();
}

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

// A connection of the test's own to the folder's socket, as any program on the host can make one.
class RawConnection final {
public:
    explicit RawConnection(const QString& folder) : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        const QByteArray name = FolderSocket::nameFor(folder).toUtf8();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
        const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), size) == 0;
    }
    ~RawConnection() { ::close(m_fd); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return m_connected; }
    void send(const QByteArray& bytes) const {
        ASSERT_EQ(::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL), bytes.size());
    }
    // True once the program has closed its end, without waiting.
    bool closedByProgram() const {
        char byte = 0;
        const ssize_t got = ::recv(m_fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
        return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }
    // What the program has answered so far.
    QByteArray reply() {
        char bytes[64] = {};
        const ssize_t got = ::recv(m_fd, bytes, sizeof bytes, MSG_DONTWAIT);
        if (got > 0)
            m_reply.append(bytes, got);
        return m_reply;
    }

private:
    int m_fd;
    QByteArray m_reply;
    bool m_connected = false;
};

// Callers that connect and send nothing, or never end their line, are closed after a while.
TEST_F(Program, IdleConnectionsAreClosed) {
    SingleInstance first(folder);
    first.setConnectionLimits(300, 32);
    ASSERT_EQ(first.start(), SingleInstance::Start::First);
    const RawConnection silent(folder);
    const RawConnection halfLine(folder);
    ASSERT_TRUE(silent.connected() && halfLine.connected());
    halfLine.send("search - ");
    EXPECT_TRUE(runEventsUntil([&] { return silent.closedByProgram() && halfLine.closedByProgram(); }));
}

// Beyond the connections kept at once, a new one is closed at once; those kept are still answered.
TEST_F(Program, ConnectionsBeyondTheCapAreClosedAndTheOthersKept) {
    SingleInstance first(folder);
    first.setConnectionLimits(600000, 3);
    ASSERT_EQ(first.start(), SingleInstance::Start::First);
    int handled = 0;
    first.setRequestHandler([&](const ProgramRequest&) { ++handled; });
    std::vector<std::unique_ptr<RawConnection>> kept;
    for (int i = 0; i < 3; ++i)
        kept.push_back(std::make_unique<RawConnection>(folder));
    const RawConnection beyond(folder);
    ASSERT_TRUE(beyond.connected());
    EXPECT_TRUE(runEventsUntil([&] { return beyond.closedByProgram(); }));
    for (const auto& connection : kept)
        EXPECT_FALSE(connection->closedByProgram());
    kept.front()->send(encodeRequest({}));
    EXPECT_TRUE(runEventsUntil([&] { return kept.front()->reply() == "shown\n"; }));
    EXPECT_TRUE(runEventsUntil([&] { return handled == 1; }));
}

// A request taken while the program makes its windows is carried out once it can be.
TEST_F(Program, ARequestTakenBeforeTheWindowsWaitsForThem) {
    SingleInstance first(folder);
    ASSERT_EQ(first.start(), SingleInstance::Start::First);
    RawConnection later(folder);
    const ProgramRequest request{ProgramRequest::Action::Search, QStringLiteral("先来"), std::nullopt};
    later.send(encodeRequest(request));
    ASSERT_TRUE(runEventsUntil([&] { return later.reply() == "shown\n"; }));
    QList<ProgramRequest> carriedOut;
    first.setRequestHandler([&](const ProgramRequest& taken) { carriedOut.append(taken); });
    EXPECT_TRUE(runEventsUntil([&] { return !carriedOut.isEmpty(); }));
    EXPECT_EQ(carriedOut, QList<ProgramRequest>{request});
}

struct HolderCase {
    const char* name;
    bool listens; // the holder takes connections on the folder's name, and never answers
    SingleInstance::Start start;
    QString said;    // in the refusal
    QString notSaid; // never in it
};

void PrintTo(const HolderCase& row, std::ostream* os) {
    *os << row.name;
}

const HolderCase holderCases[] = {
    // Possibly a program that works where this start cannot see it: ending it is not advised outright.
    {"NothingListens", false, SingleInstance::Start::Unreachable, QStringLiteral("联系不上它"),
     QStringLiteral("没有响应")},
    {"TakesTheConnectionButNeverAnswers", true, SingleInstance::Start::NoAnswer,
     QStringLiteral("没有响应。请稍后再启动，或者先结束那个 Tobrin。"), QStringLiteral("联系不上")},
};

class HolderThatDoesNotAnswer : public Program, public ::testing::WithParamInterface<HolderCase> {};

TEST_P(HolderThatDoesNotAnswer, IsReportedAfterAWhileForWhatItIs) {
    const HolderCase& row = GetParam();
    QLockFile holder(QDir(folder).filePath(WorkingFolderLock::FileName));
    ASSERT_TRUE(holder.tryLock(0));
    // Connections wait in the backlog: this test never runs the server's events.
    QLocalServer silent;
    silent.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (row.listens) {
        ASSERT_TRUE(silent.listen(FolderSocket::nameFor(folder)));
    }
    SingleInstance second(folder);
    EXPECT_EQ(second.start(600), row.start);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(WorkingFolderLock::FileName)));
    const QString refusal = second.refusal(row.start);
    EXPECT_TRUE(refusal.contains(QStringLiteral("（进程 %1）").arg(QCoreApplication::applicationPid())))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(row.said)) << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(row.notSaid)) << refusal.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, HolderThatDoesNotAnswer, ::testing::ValuesIn(holderCases),
                         [](const auto& row) { return std::string(row.param.name); });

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

// The working folder here is not the default one (XDG_DATA_HOME/tobrin): its web profile and cache are its
// own, and the default folder's are not touched.
TEST_F(Program, AFolderOtherThanTheDefaultHasAWebProfileOfItsOwn) {
    const QString name =
        profileNameFor(folder, root.filePath(QStringLiteral("data/tobrin")), QStringLiteral("tobrin"));
    QProcess& program = startProgram();
    ASSERT_TRUE(waitUntilReachable()) << program.readAllStandardError().toStdString();
    const QString own = root.filePath(QStringLiteral("data/tobrin/QtWebEngine/") + name);
    EXPECT_TRUE(runEventsUntil([&] { return QFileInfo(own).isDir(); }, 60000)) << own.toStdString();
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("data/tobrin/QtWebEngine/tobrin"))));
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("cache/tobrin/QtWebEngine/tobrin"))));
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

// What stands at the lock file's place when the program starts, no program answering on the folder.
struct LockFileCase {
    const char* name;
    std::function<void(const QString& lock, const QDir& root)> make;
    bool takenOver; // or else left to the user, who is told which file and which host
};

void PrintTo(const LockFileCase& row, std::ostream* os) {
    *os << row.name;
}

const QString OtherHost = QStringLiteral("far-away-host");

const LockFileCase lockFileCases[] = {
    {"EmptyFile", [](const QString& lock, const QDir&) { writeFile(lock, ""); }, true},
    {"Garbage",
     [](const QString& lock, const QDir&) { writeFile(lock, QByteArray("\0\xff\x01zz\n\n\xfe", 8)); }, true},
    {"Folder", [](const QString& lock, const QDir&) { ASSERT_TRUE(QDir().mkdir(lock)); }, true},
    {"LinkToAFile",
     [](const QString& lock, const QDir& root) {
         writeFile(root.filePath(QStringLiteral("file")), "not a lock");
         ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("file")), lock));
     },
     true},
    {"DanglingLink",
     [](const QString& lock, const QDir& root) {
         ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("nothing")), lock));
     },
     true},
    {"LinkToAFolder",
     [](const QString& lock, const QDir& root) {
         ASSERT_TRUE(root.mkdir(QStringLiteral("folder")));
         ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("folder")), lock));
     },
     true},
    // Root reads it all the same; then it is the lock of a program that is gone.
    {"UnreadableFile",
     [](const QString& lock, const QDir&) {
         writeFile(lock, "1\ntobrin\n" + QSysInfo::machineHostName().toUtf8() + '\n');
         ASSERT_TRUE(QFile::setPermissions(lock, {}));
     },
     true},
    {"Pipe",
     [](const QString& lock, const QDir&) {
         ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0644), 0);
     },
     true},
    {"OtherHostsLock",
     [](const QString& lock, const QDir&) { writeFile(lock, "4242\ntobrin\n" + OtherHost.toUtf8() + '\n'); },
     false},
};

class LockFiles : public Program, public ::testing::WithParamInterface<LockFileCase> {};

TEST_P(LockFiles, AreTakenOverUnlessAnotherHostMayUseTheFolder) {
    const QString lock = QDir(folder).filePath(WorkingFolderLock::FileName);
    const QDir top(root.path());
    GetParam().make(lock, top);
    if (HasFatalFailure())
        return;
    QProcess& program = startProgram();
    if (GetParam().takenOver) {
        ASSERT_TRUE(waitUntilReachable()) << program.readAllStandardError().toStdString();
        const QFileInfo taken(lock);
        EXPECT_TRUE(taken.isFile() && !taken.isSymLink());
        QFile file(lock);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readLine().trimmed(), QByteArray::number(program.processId()));
        // What a link pointed at is as it was.
        if (QFileInfo::exists(top.filePath(QStringLiteral("file")))) {
            EXPECT_EQ(readFile(top.filePath(QStringLiteral("file"))), "not a lock");
        }
        EXPECT_FALSE(QFileInfo::exists(top.filePath(QStringLiteral("nothing"))));
        EXPECT_TRUE(QDir(top.filePath(QStringLiteral("folder"))).isEmpty());
    } else {
        const QString printed = waitForError(program, QStringLiteral("delete it once"));
        EXPECT_TRUE(printed.contains(lock) && printed.contains(OtherHost)) << printed.toStdString();
        EXPECT_EQ(readFile(lock), "4242\ntobrin\n" + OtherHost.toUtf8() + '\n');
        EXPECT_FALSE(reachable());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LockFiles, ::testing::ValuesIn(lockFileCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Both judge the lock stale; one of them takes it over and the other gives way to it.
TEST_F(Program, TwoStartsOnAStaleLockLeaveOneProgram) {
    writeFile(QDir(folder).filePath(WorkingFolderLock::FileName), "garbage");
    QProcess& one = startProgram();
    QProcess& other = startProgram();
    ASSERT_TRUE(runEventsUntil(
        [&] { return one.state() == QProcess::NotRunning || other.state() == QProcess::NotRunning; }, 60000));
    QProcess& ended = one.state() == QProcess::NotRunning ? one : other;
    QProcess& running = &ended == &one ? other : one;
    EXPECT_EQ(ended.exitCode(), 0) << ended.readAllStandardError().toStdString();
    EXPECT_EQ(running.state(), QProcess::Running);
    EXPECT_TRUE(reachable());
}

// A program that answers holds the folder even when its lock file is gone and no new one can be made.
TEST_F(Program, WithNoRoomForALockAProgramThatAnswersIsGivenWay) {
    SingleInstance first(folder);
    ASSERT_EQ(first.start(), SingleInstance::Start::First);
    int shown = 0;
    first.setRequestHandler([&](const ProgramRequest&) { ++shown; });
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(WorkingFolderLock::FileName)));

    QProcess& second = startProgram({}, 0);
    ASSERT_TRUE(waitForFinish(second)) << "the second start did not end";
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(runEventsUntil([&] { return shown == 1; }));
}

// With no byte allowed the lock file cannot be written, and no program answers: the program says so and
// does not run, rather than run beside another start that met the same full disk. The signal of the failed
// write does not end it.
TEST_F(Program, WithNoRoomForALockAndNoProgramToAnswerNoneRuns) {
    QProcess& program = startProgram({}, 0);
    QString printed = waitForError(program, QStringLiteral("does not start"));
    EXPECT_TRUE(printed.contains(QStringLiteral("cannot lock the working folder")) &&
                printed.contains(QStringLiteral("does not start")))
        << printed.toStdString();
    const bool endedBySignal = program.state() == QProcess::NotRunning &&
                               program.exitStatus() == QProcess::CrashExit && program.exitCode() == SIGXFSZ;
    EXPECT_FALSE(endedBySignal) << printed.toStdString();
    EXPECT_EQ(
        QDir(folder).entryList({QStringLiteral(".*lock*")}, QDir::AllEntries | QDir::Hidden | QDir::System),
        QStringList());
    // The box stays up until someone closes it; the web engine, which the windows start, never does. Waited
    // for as long as it takes to start when the windows are made (see EngineDiagnostics).
    printed += waitForError(program, QStringLiteral("Sandboxing disabled by user."), 5000);
    EXPECT_FALSE(printed.contains(QStringLiteral("Sandboxing disabled by user."))) << printed.toStdString();
}

// A pipe in place of a file the program reads as it starts (or a journal it finishes) is skipped at once:
// the program comes up and answers the next start, which hands its request over and ends.
struct PipedStart {
    const char* name;
    QString path;
};

void PrintTo(const PipedStart& row, std::ostream* os) {
    *os << row.name;
}

const PipedStart pipedStarts[] = {
    {"Journal", QStringLiteral(".~AAAAAAAA.journal")}, {"KeywordHistory", QStringLiteral("ls.qor")},
    {"PaneCount", QStringLiteral("bp.qor")},           {"StartSetting", QStringLiteral("sz.qor")},
    {"EngineRecord", QStringLiteral("yq.qor")},        {"Session", QStringLiteral("hh.qor")},
};

class PipedStarts : public Program, public ::testing::WithParamInterface<PipedStart> {};

TEST_P(PipedStarts, ComeUpAndAnswerTheNextStart) {
    const QString pipe = QDir(folder).filePath(GetParam().path);
    QFile::remove(pipe);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);

    QProcess& program = startProgram();
    ASSERT_TRUE(waitUntilReachable()) << program.readAllStandardError().toStdString();
    QProcess& next = startProgram();
    ASSERT_TRUE(waitForFinish(next, 60000)) << "the next start did not end";
    EXPECT_EQ(next.exitCode(), 0) << next.readAllStandardError().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(Files, PipedStarts, ::testing::ValuesIn(pipedStarts),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
