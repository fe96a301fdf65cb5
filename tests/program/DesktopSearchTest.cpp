// Searching from outside the window with the real program as a process: the command line, the desktop's
// selection on an X server, against engines on a loopback server.

#include "LoopbackServer.h"
#include "program/ProgramFixture.h"
#include "program/WorkingFolderLock.h"
#include "program/desktopsearch/DesktopSearchService.h"
#include "support/QtPrinting.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QProcess>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The working folder's categories ty and rj search the loopback server: ty's engine 1 takes the keyword in
// UTF-8 at /ty1, its engine 2 in GBK at /ty2; rj's one engine is at /rj1.
class DesktopSearch : public Program {
protected:
    static constexpr int SearchTimeoutMs = 60000;
    LoopbackServer server;

    void SetUp() override {
        Program::SetUp();
        ASSERT_TRUE(server.listen());
        const QByteArray origin = server.origin();
        write("ty/a.txt", "ty-1\r\nty-2\r\n");
        write("ty/b.txt", origin + "/ty1?q=\r\n" + origin + "/ty2?q=\r\n");
        write("ty/c.txt", "\r\n\r\n");
        write("ty/d.txt", "\r\nGBK\r\n");
        write("rj/a.txt", "rj-1\r\n");
        write("rj/b.txt", origin + "/rj1?q=\r\n");
        write("rj/c.txt", "\r\n");
        write("rj/d.txt", "\r\n");
        write("sz.qor", "0\r\n");
    }

    void write(const char* path, const QByteArray& bytes) const {
        writeFile(QDir(folder).filePath(QString::fromLatin1(path)), bytes);
    }
    // Waits until a request to the path arrives; its keyword.
    std::optional<QByteArray> keywordAt(const QByteArray& path) {
        runEventsUntil([&] { return keywordSentTo(server.targets(), path).has_value(); }, SearchTimeoutMs);
        return keywordSentTo(server.targets(), path);
    }
    // Waits until a request to the path carries the keyword.
    bool searched(const QByteArray& path, const QByteArray& keyword) {
        return runEventsUntil([&] { return hasSearched(path, keyword); }, SearchTimeoutMs);
    }
    // Whether a request to the path has carried the keyword, without waiting.
    bool hasSearched(const QByteArray& path, const QByteArray& keyword) const {
        const QByteArray target = path + "?q=" + keyword.toPercentEncoding();
        for (const QByteArray& seen : server.targets())
            if (QByteArray::fromPercentEncoding(seen) == QByteArray::fromPercentEncoding(target))
                return true;
        return false;
    }
    QString targets() const { return QString::fromLatin1(server.targets().join(' ')); }

    // The programs that run in the working folder, the test's own children or not: those that the desktop
    // search starts are nobody's children.
    QList<qint64> programsInFolder() const {
        QList<qint64> found;
        const QString program = QFileInfo(QStringLiteral(TOBRIN_PROGRAM)).canonicalFilePath();
        const QString here = QFileInfo(folder).canonicalFilePath();
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            const QString base = QStringLiteral("/proc/") + entry;
            if (number && QFileInfo(base + QStringLiteral("/exe")).canonicalFilePath() == program &&
                QFileInfo(base + QStringLiteral("/cwd")).canonicalFilePath() == here)
                found.append(pid);
        }
        return found;
    }
    // Those of them that have windows: the desktop search's service runs there as well. A program's own
    // child that has not yet become the web engine's helper is not another program.
    QList<qint64> windowProgramsInFolder() const {
        QList<qint64> windowed;
        for (const qint64 pid : programsInFolder()) {
            QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (commandLine.open(QIODevice::ReadOnly) && !commandLine.readAll().contains("--search-service"))
                windowed.append(pid);
        }
        QList<qint64> found;
        for (const qint64 pid : windowed)
            if (!windowed.contains(parentOf(pid)))
                found.append(pid);
        return found;
    }
    static qint64 parentOf(qint64 pid) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("PPid:"))
                return line.mid(5).trimmed().toLongLong();
        return 0;
    }
    void TearDown() override {
        for (const qint64 pid : programsInFolder())
            ::kill(pid_t(pid), SIGKILL);
        Program::TearDown();
    }
};

// A name in the abstract namespace, as the program's sockets use them: a 0 byte, then the name's bytes.
bool connectToAbstractName(int descriptor, const QByteArray& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
    const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
    return ::connect(descriptor, reinterpret_cast<sockaddr*>(&address), size) == 0;
}

// An X server of the test's own.
class XServer final {
public:
    XServer() {
        // Xvfb writes its display number to the descriptor once it takes connections.
        m_process.start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
        runEventsUntil(
            [this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; }, 30000);
        const QByteArray number = m_process.readLine().trimmed();
        if (!number.isEmpty())
            m_display = QLatin1Char(':') + QString::fromLatin1(number);
    }
    ~XServer() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // ":<n>", or empty when the server did not start.
    const QString& display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

// Another user's program, which can reach the abstract name as any program on the host can, is turned
// away unanswered: the program checks the caller's user id. Only root can act as another user.
TEST_F(Program, TheSocketAnswersTheSameUsersProgramsOnly) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    SingleInstance first(folder);
    ASSERT_EQ(first.start(), SingleInstance::Start::First);
    int handled = 0;
    first.setRequestHandler([&](const ProgramRequest&) { ++handled; });
    const QByteArray name = FolderSocket::nameFor(folder).toUtf8();

    const QByteArray request =
        encodeRequest({ProgramRequest::Action::Search, QStringLiteral("x"), std::nullopt});
    // The child connects as nobody and exits 0 when it was answered, 1 when it was not, 2 when it could not
    // connect at all.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (!connectToAbstractName(descriptor, name))
            ::_exit(2);
        // Turned away before it writes, the child must not die of the broken pipe.
        if (::send(descriptor, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size())
            ::_exit(1);
        char reply[16] = {};
        ::_exit(::read(descriptor, reply, sizeof reply) > 0 ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    bool ended = false;
    ASSERT_TRUE(
        runEventsUntil([&] { return ended || (ended = ::waitpid(child, &status, WNOHANG) == child); }));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "2: no connection, 0: answered";
    // The handler is called from the event loop; a request let in would have been handled by the time the
    // same user's request below is.
    QLocalSocket own;
    FolderSocket::connect(own, folder);
    ASSERT_TRUE(own.waitForConnected(5000));
    own.write(encodeRequest({}));
    ASSERT_TRUE(runEventsUntil([&] { return handled > 0; }));
    EXPECT_EQ(handled, 1);
}

// Another user's process that took the folder's name first is given no request: the keyword is not for
// its eyes.
TEST_F(Program, NoRequestIsHandedToAnotherUsersSocket) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to listen as another user";
    const QByteArray name = FolderSocket::nameFor(folder).toUtf8();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child listens as nobody and exits 0 when its caller sent nothing, 1 when it sent something.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
        const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
        if (::bind(listening, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listening, 4) != 0)
            ::_exit(2);
        if (::write(ready[1], "r", 1) != 1)
            ::_exit(2);
        const int caller = ::accept(listening, nullptr, nullptr);
        char byte = 0;
        ::_exit(::read(caller, &byte, 1) > 0 ? 1 : 0);
    }
    ASSERT_GT(child, 0);
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child could not listen";
    ::close(ready[0]);

    const FolderSocket::Delivery delivery = FolderSocket::deliver(
        folder, encodeRequest({ProgramRequest::Action::Search, QStringLiteral("私事"), std::nullopt}), 5000);
    EXPECT_EQ(delivery.outcome, FolderSocket::Delivery::Outcome::OtherUser);
    EXPECT_EQ(delivery.otherUser, 65534);
    int status = 0;
    bool ended = false;
    ASSERT_TRUE(
        runEventsUntil([&] { return ended || (ended = ::waitpid(child, &status, WNOHANG) == child); }));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the request was sent, 2: the child could not listen";
}

// With no program on the folder, the start runs its start-up as the start mode says (navigator mode with
// the pages closed), then searches in search mode.
TEST_F(DesktopSearch, AFirstStartSearchesItsKeywordAfterTheStartUp) {
    write("sz.qor", "1\r\n");
    QProcess& program = startProgramWith({QStringLiteral("你们好"), QStringLiteral("C++")});
    EXPECT_EQ(keywordAt("/ty1"), QByteArray("\xE4\xBD\xA0\xE4\xBB\xAC\xE5\xA5\xBD C++"))
        << targets().toStdString();
    EXPECT_EQ(keywordAt("/ty2"), QByteArray("\xC4\xE3\xC3\xC7\xBA\xC3 C++")) << targets().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
}

// A later start hands its keyword and category to the running program over the folder's socket and ends.
TEST_F(DesktopSearch, ALaterStartHandsItsKeywordToTheRunningProgram) {
    QProcess& running = startProgram();
    ASSERT_TRUE(waitUntilReachable()) << running.readAllStandardError().toStdString();
    QProcess& later =
        startProgramWith({QStringLiteral("--category"), QStringLiteral("软件搜索"), QStringLiteral("--"),
                          QStringLiteral("--播放器"), QStringLiteral("x64")});
    ASSERT_TRUE(waitForFinish(later)) << "the later start did not end";
    EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
    EXPECT_EQ(keywordAt("/rj1"), QByteArray("--\xE6\x92\xAD\xE6\x94\xBE\xE5\x99\xA8 x64"))
        << targets().toStdString();
    EXPECT_EQ(running.state(), QProcess::Running);
}

struct EnvironmentCase {
    const char* name;
    QList<std::pair<QString, QString>> environment; // of the later start; an empty value removes it
};

void PrintTo(const EnvironmentCase& row, std::ostream* os) {
    *os << row.name;
}

class LaterStartElsewhere : public DesktopSearch, public ::testing::WithParamInterface<EnvironmentCase> {};

// The user's later start reaches the running program whatever runtime folder its environment names.
TEST_P(LaterStartElsewhere, ReachesTheRunningProgram) {
    QProcess& running = startProgram();
    ASSERT_TRUE(waitUntilReachable()) << running.readAllStandardError().toStdString();
    QList<std::pair<QString, QString>> environment = GetParam().environment;
    for (auto& [name, value] : environment)
        value.replace(QStringLiteral("ROOT"), root.path());
    QDir(root.path()).mkpath(QStringLiteral("other-runtime"));
    QProcess& later = startProgramWith({QStringLiteral("远处")}, environment);
    ASSERT_TRUE(waitForFinish(later, 60000)) << "the later start did not end";
    EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
    EXPECT_TRUE(searched("/ty1", "\xE8\xBF\x9C\xE5\xA4\x84")) << targets().toStdString();
    EXPECT_EQ(running.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(
    RuntimeFolders, LaterStartElsewhere,
    ::testing::Values(EnvironmentCase{"AnotherRuntimeFolder",
                                      {{QStringLiteral("XDG_RUNTIME_DIR"),
                                        QStringLiteral("ROOT/other-runtime")}}},
                      EnvironmentCase{"NoRuntimeFolder", {{QStringLiteral("XDG_RUNTIME_DIR"), QString()}}},
                      EnvironmentCase{"AnotherTemporaryFolder",
                                      {{QStringLiteral("XDG_RUNTIME_DIR"), QString()},
                                       {QStringLiteral("TMPDIR"), QStringLiteral("ROOT/other-runtime")}}}),
    [](const auto& row) { return std::string(row.param.name); });

// Refused arguments end the start with status 2 and a message before it takes the folder or shows anything.
TEST_F(DesktopSearch, RefusedArgumentsStartNothing) {
    const QStringList refusedLines[] = {
        {QStringLiteral("--category"), QStringLiteral("电影"), QStringLiteral("x")},
        QStringList(16, QString(64 * 1024, QLatin1Char('k'))), // 1 MB
    };
    for (const QStringList& arguments : refusedLines) {
        QProcess& start = startProgramWith(arguments);
        ASSERT_TRUE(waitForFinish(start));
        EXPECT_EQ(start.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(start.exitCode(), 2);
        const QString error = QString::fromLocal8Bit(start.readAllStandardError());
        EXPECT_TRUE(error.startsWith(QStringLiteral("tobrin："))) << error.left(200).toStdString();
        EXPECT_FALSE(QFile::exists(QDir(folder).filePath(WorkingFolderLock::FileName)));
        EXPECT_FALSE(reachable());
    }
    EXPECT_TRUE(server.targets().isEmpty());
}

// The text selected in another program on the X server (the PRIMARY selection, which xclip holds here) is
// searched by the selection search's rules in the running program.
TEST_F(DesktopSearch, TheDesktopsSelectionIsSearched) {
    const XServer x;
    ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
    const QList<std::pair<QString, QString>> onX{{QStringLiteral("QT_QPA_PLATFORM"), QString()},
                                                 {QStringLiteral("DISPLAY"), x.display()}};
    QProcess& running = startProgramWith({}, onX);
    ASSERT_TRUE(waitUntilReachable()) << running.readAllStandardError().toStdString();

    QProcess& owner = startInFolder(QStringLiteral("xclip"),
                                    {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                     QStringLiteral("primary"), QStringLiteral("-in")},
                                    onX);
    owner.write("  \xE5\x8C\x97\xE4\xBA\xAC\r\n\t\xE5\xA4\xA9\xE6\xB0\x94  ");
    owner.closeWriteChannel();
    ASSERT_TRUE(runEventsUntil([&] {
        QProcess reader;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x.display());
        reader.setProcessEnvironment(env);
        reader.start(QStringLiteral("xclip"),
                     {QStringLiteral("-out"), QStringLiteral("-selection"), QStringLiteral("primary")});
        return reader.waitForFinished(5000) && reader.readAll().contains("\xE5\xA4\xA9");
    })) << "xclip never held the selection";

    QProcess& later = startProgramWith({QStringLiteral("--selection")}, onX);
    ASSERT_TRUE(waitForFinish(later));
    EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
    EXPECT_TRUE(searched("/ty1", "\xE5\x8C\x97\xE4\xBA\xAC \xE5\xA4\xA9\xE6\xB0\x94"))
        << targets().toStdString();
}

// The desktops' search boxes, driven as GNOME Shell and KRunner drive them, over a private session bus on
// which the program's search service runs.
class DesktopSearchBoxes : public DesktopSearch {
protected:
    QString busAddress;
    QProcess* bus = nullptr;

    void SetUp() override {
        DesktopSearch::SetUp();
        const QString addressFile = root.filePath(QStringLiteral("bus-address"));
        bus = &startInFolder(
            QStringLiteral("dbus-run-session"),
            {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
             QStringLiteral("printf '%s' \"$DBUS_SESSION_BUS_ADDRESS\" > \"$0.part\" && mv \"$0.part\" "
                            "\"$0\" && exec \"$1\" --search-service"),
             addressFile, QStringLiteral(TOBRIN_PROGRAM)});
        ASSERT_TRUE(runEventsUntil([&] { return QFile::exists(addressFile); }, 30000))
            << "dbus-run-session did not start";
        QFile file(addressFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        busAddress = QString::fromUtf8(file.readAll());
        // The service is up once it answers.
        ASSERT_TRUE(runEventsUntil(
            [&] { return call(QStringLiteral("org.kde.krunner1.Actions"), {}).has_value(); }, 30000));
    }

    // The service ends with the programs in the folder; dbus-run-session then ends its bus and itself.
    void TearDown() override {
        QDBusConnection::disconnectFromBus(TestBusName);
        for (const qint64 pid : programsInFolder())
            ::kill(pid_t(pid), SIGKILL);
        if (bus)
            waitForFinish(*bus);
        DesktopSearch::TearDown();
    }

    // gdbus call on the service's object; what it printed, or nothing when the call failed.
    std::optional<QString> call(const QString& method, const QStringList& arguments) const {
        return gdbus(QStringList{QStringLiteral("call"), QStringLiteral("--method"), method} + arguments);
    }
    // gdbus on the service's object with the arguments; what it printed, or nothing when it failed.
    std::optional<QString> gdbus(QStringList arguments) const {
        QProcess gdbus;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        gdbus.setProcessEnvironment(env);
        arguments.insert(1, QStringLiteral("--session"));
        arguments.insert(2, QStringLiteral("--dest"));
        arguments.insert(3, DesktopSearchService::BusName);
        arguments.insert(4, QStringLiteral("--object-path"));
        arguments.insert(5, DesktopSearchService::ObjectPath);
        gdbus.start(QStringLiteral("gdbus"), arguments);
        if (!gdbus.waitForFinished(20000) || gdbus.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(gdbus.readAllStandardOutput()).trimmed();
    }

    // The test's own connection to the private bus, for calls that gdbus cannot make.
    QDBusConnection testBus() const { return QDBusConnection::connectToBus(busAddress, TestBusName); }
    static QDBusMessage method(const QString& interface, const QString& name, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            DesktopSearchService::BusName, DesktopSearchService::ObjectPath, interface, name);
        message.setArguments(arguments);
        return message;
    }
    static inline const QString TestBusName = QStringLiteral("desktop-search-test");
};

const QString ShellProvider = QStringLiteral("org.gnome.Shell.SearchProvider2.");

// With no program running, activating the result starts the program, which searches; a search launched
// later goes to the program that runs by then.
TEST_F(DesktopSearchBoxes, GnomeShellOffersOneResultAndActivatingItSearches) {
    EXPECT_EQ(
        call(ShellProvider + QStringLiteral("GetInitialResultSet"), {QStringLiteral("['北京', '天气']")}),
        QStringLiteral("(['北京 天气'],)"));
    EXPECT_EQ(call(ShellProvider + QStringLiteral("GetSubsearchResultSet"),
                   {QStringLiteral("['北京 天气']"), QStringLiteral("['北京', '天气', '预报']")}),
              QStringLiteral("(['北京 天气 预报'],)"));
    const std::optional<QString> metas =
        call(ShellProvider + QStringLiteral("GetResultMetas"), {QStringLiteral("['北京 天气']")});
    ASSERT_TRUE(metas);
    EXPECT_TRUE(metas->contains(QStringLiteral("'id': <'北京 天气'>"))) << metas->toStdString();
    EXPECT_TRUE(metas->contains(QStringLiteral("'name': <'用Tobrin搜索“北京 天气”'>")))
        << metas->toStdString();
    EXPECT_TRUE(metas->contains(QStringLiteral("'gicon': <'tobrin'>"))) << metas->toStdString();
    EXPECT_FALSE(reachable()) << "the program started before a result was chosen";

    EXPECT_TRUE(call(ShellProvider + QStringLiteral("ActivateResult"),
                     {QStringLiteral("北京 天气"), QStringLiteral("['北京', '天气']"), QStringLiteral("0")}));
    EXPECT_TRUE(searched("/ty1", "\xE5\x8C\x97\xE4\xBA\xAC \xE5\xA4\xA9\xE6\xB0\x94"))
        << targets().toStdString();
    EXPECT_TRUE(call(ShellProvider + QStringLiteral("LaunchSearch"),
                     {QStringLiteral("['你们好']"), QStringLiteral("0")}));
    EXPECT_TRUE(searched("/ty2", "\xC4\xE3\xC3\xC7\xBA\xC3")) << targets().toStdString();
}

TEST_F(DesktopSearchBoxes, KRunnerOffersOneMatchAndRunningItSearches) {
    EXPECT_EQ(call(QStringLiteral("org.kde.krunner1.Actions"), {}), QStringLiteral("(@a(sss) [],)"));
    const std::optional<QString> matches =
        call(QStringLiteral("org.kde.krunner1.Match"), {QStringLiteral("你们好")});
    ASSERT_TRUE(matches);
    EXPECT_TRUE(matches->startsWith(QStringLiteral("([('你们好', '用Tobrin搜索“你们好”', 'tobrin', 30, 0.5")))
        << matches->toStdString();
    EXPECT_EQ(call(QStringLiteral("org.kde.krunner1.Match"), {QStringLiteral("' '")}),
              QStringLiteral("(@a(sssida{sv}) [],)"));

    EXPECT_TRUE(
        call(QStringLiteral("org.kde.krunner1.Run"), {QStringLiteral("你们好"), QStringLiteral("''")}));
    EXPECT_TRUE(searched("/ty1", "\xE4\xBD\xA0\xE4\xBB\xAC\xE5\xA5\xBD")) << targets().toStdString();
}

// Asking for results warms the connections of the running program's engines and tells it nothing typed;
// with no program running, asking starts none.
TEST_F(DesktopSearchBoxes, AskingForResultsWarmsTheRunningProgramsEnginesAndStartsNone) {
    ASSERT_TRUE(call(ShellProvider + QStringLiteral("GetInitialResultSet"), {QStringLiteral("['北京']")}));
    ASSERT_TRUE(call(QStringLiteral("org.kde.krunner1.Match"), {QStringLiteral("天气")}));
    // The calls before it have been answered, and what they handed on has been tried.
    ASSERT_TRUE(call(QStringLiteral("org.kde.krunner1.Actions"), {}));
    EXPECT_TRUE(windowProgramsInFolder().isEmpty()) << "a program was started for a warm-up";
    EXPECT_FALSE(reachable());

    QProcess& running = startProgram();
    ASSERT_TRUE(waitUntilReachable()) << running.readAllStandardError().toStdString();
    EXPECT_FALSE(server.targets().contains("/favicon.ico")) << targets().toStdString();
    const QString keyword = QStringLiteral("机密词");
    // The warm-up before may be recent enough for the service to skip one: asked until it comes.
    EXPECT_TRUE(runEventsUntil(
        [&] {
            call(ShellProvider + QStringLiteral("GetInitialResultSet"),
                 {QStringLiteral("['%1']").arg(keyword)});
            return server.targets().contains("/favicon.ico");
        },
        SearchTimeoutMs))
        << targets().toStdString();
    for (const QByteArray& target : server.targets())
        EXPECT_EQ(target, "/favicon.ico") << "the program asked the engines for more than their icons";
    EXPECT_EQ(running.state(), QProcess::Running);
}

// Thousands of ids to describe are answered for the first few, and the service stays on the bus.
TEST_F(DesktopSearchBoxes, ManyIdsAreDescribedWithinTheCap) {
    qDBusRegisterMetaType<QList<QVariantMap>>();
    QDBusConnection connection = testBus();
    ASSERT_TRUE(connection.isConnected());
    const QStringList ids(1000000, QStringLiteral("北京"));
    const QDBusMessage reply = connection.call(
        method(QStringLiteral("org.gnome.Shell.SearchProvider2"), QStringLiteral("GetResultMetas"), {ids}),
        QDBus::Block, 120000);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const auto metas = qdbus_cast<QList<QVariantMap>>(reply.arguments().value(0));
    ASSERT_FALSE(metas.isEmpty());
    EXPECT_LE(metas.size(), DesktopSearchService::MaxDescribedResults);
    EXPECT_EQ(metas.front().value(QStringLiteral("id")).toString(), QStringLiteral("北京"));
    EXPECT_TRUE(call(QStringLiteral("org.kde.krunner1.Actions"), {})) << "the service left the bus";
}

// Terms longer than the program takes are offered cut to what it takes, and the offer searches.
TEST_F(DesktopSearchBoxes, OverLongTermsAreOfferedAsTheProgramTakesThem) {
    const QString longest(MaxArgumentCharacters, QLatin1Char('k'));
    EXPECT_EQ(call(ShellProvider + QStringLiteral("GetInitialResultSet"),
                   {QStringLiteral("['%1']").arg(QString(40000, QLatin1Char('k')))}),
              QStringLiteral("(['%1'],)").arg(longest));
    EXPECT_TRUE(call(ShellProvider + QStringLiteral("ActivateResult"),
                     {longest, QStringLiteral("['%1']").arg(longest), QStringLiteral("0")}));
    EXPECT_TRUE(searched("/ty1", longest.toLatin1())) << targets().left(200).toStdString();
}

// However many activations arrive at once, one program starts and searches; the others wait for it.
TEST_F(DesktopSearchBoxes, ActivationsFromManyCallsStartOneProgram) {
    QDBusConnection connection = testBus();
    ASSERT_TRUE(connection.isConnected());
    std::vector<QDBusPendingCall> calls;
    for (int i = 0; i < 300; ++i)
        calls.push_back(connection.asyncCall(method(
            QStringLiteral("org.gnome.Shell.SearchProvider2"), QStringLiteral("ActivateResult"),
            {QStringLiteral("北京"), QStringList{QStringLiteral("北京")}, QVariant::fromValue(uint(0))})));
    qsizetype mostAtOnce = 0;
    const bool done = runEventsUntil(
        [&] {
            mostAtOnce = std::max(mostAtOnce, windowProgramsInFolder().size());
            return std::all_of(calls.begin(), calls.end(), [](const auto& c) { return c.isFinished(); }) &&
                   hasSearched("/ty1", "\xE5\x8C\x97\xE4\xBA\xAC");
        },
        SearchTimeoutMs);
    EXPECT_TRUE(done) << targets().toStdString();
    EXPECT_EQ(mostAtOnce, 1);
    for (const QDBusPendingCall& pending : calls)
        EXPECT_FALSE(pending.isError()) << pending.error().message().toStdString();
}

// The methods and their arguments as a D-Bus introspection lists them for one interface: each method's
// name with its arguments' directions and types, and the names of those it takes in.
QMap<QString, QStringList> methodsOf(const QString& introspection, const QString& interface) {
    QMap<QString, QStringList> methods;
    QXmlStreamReader xml(introspection);
    bool inside = false;
    QString current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("interface"))
            inside = false;
        if (!xml.isStartElement())
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == QLatin1String("interface"))
            inside = attributes.value(QLatin1String("name")) == interface;
        else if (inside && xml.name() == QLatin1String("method"))
            methods[current = attributes.value(QLatin1String("name")).toString()];
        else if (inside && xml.name() == QLatin1String("arg")) {
            const QString direction = attributes.value(QLatin1String("direction")).toString();
            QString type = attributes.value(QLatin1String("type")).toString();
            // KF5's file writes Config's answer "{sv}", which is no D-Bus type; KRunner reads a map.
            if (type == QLatin1String("{sv}"))
                type = QStringLiteral("a{sv}");
            QString argument = direction + QLatin1Char(' ') + type;
            if (direction == QLatin1String("in"))
                argument += QLatin1Char(' ') + attributes.value(QLatin1String("name")).toString();
            methods[current].append(argument);
        }
    }
    // A call's arguments and its answer are lists apart: only the order within each counts.
    for (QStringList& arguments : methods)
        std::stable_partition(arguments.begin(), arguments.end(), [](const QString& argument) {
            return argument.startsWith(QLatin1String("in "));
        });
    return methods;
}

// The runner offers the whole of KRunner's D-Bus interface as KF5 defines it (a copy of its definition is
// in the test data), and each method answers.
TEST_F(DesktopSearchBoxes, KRunnerHasTheWholeInterface) {
    QFile definition(QStringLiteral(TEST_DATA_DIR "/kf5_org.kde.krunner1.xml"));
    ASSERT_TRUE(definition.open(QIODevice::ReadOnly));
    const QMap<QString, QStringList> expected =
        methodsOf(QString::fromUtf8(definition.readAll()), QStringLiteral("org.kde.krunner1"));
    ASSERT_FALSE(expected.isEmpty());
    const std::optional<QString> introspection =
        gdbus({QStringLiteral("introspect"), QStringLiteral("--xml")});
    ASSERT_TRUE(introspection);
    EXPECT_EQ(methodsOf(*introspection, QStringLiteral("org.kde.krunner1")), expected);

    EXPECT_EQ(call(QStringLiteral("org.kde.krunner1.Config"), {}),
              QStringLiteral("({'MatchRegex': <'\\\\S'>},)"));
    EXPECT_EQ(call(QStringLiteral("org.kde.krunner1.Teardown"), {}), QStringLiteral("()"));
}

// The service ends soon after its session bus, not minutes later.
TEST_F(DesktopSearch, TheSearchServiceEndsWithItsBus) {
    QProcess& daemon =
        startInFolder(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address=1")});
    ASSERT_TRUE(runEventsUntil([&] { return daemon.canReadLine(); }, 30000)) << "dbus-daemon did not start";
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    QProcess& service = startProgramWith({QStringLiteral("--search-service")},
                                         {{QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address}});
    ASSERT_TRUE(runEventsUntil(
        [&] {
            QProcess gdbus;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
            gdbus.setProcessEnvironment(env);
            gdbus.start(QStringLiteral("gdbus"),
                        {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                         DesktopSearchService::BusName, QStringLiteral("--object-path"),
                         DesktopSearchService::ObjectPath, QStringLiteral("--method"),
                         QStringLiteral("org.kde.krunner1.Actions")});
            return gdbus.waitForFinished(20000) && gdbus.exitCode() == 0;
        },
        30000))
        << "the service never answered";
    daemon.kill();
    EXPECT_TRUE(waitForFinish(service, 60000)) << "the service outlived its bus";
    EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
}

struct KeywordCase {
    const char* name;
    QStringList terms;
    QStringList results;
};

void PrintTo(const KeywordCase& row, std::ostream* os) {
    *os << row.name;
}

class OfferedResults : public ::testing::TestWithParam<KeywordCase> {};

// What is offered can be carried out: it is what the program takes as a keyword, and activating it
// searches.
TEST_P(OfferedResults, AreKeywordsTheProgramTakes) {
    const KeywordCase& row = GetParam();
    const QStringList results = DesktopSearchService::resultsFor(row.terms);
    EXPECT_EQ(results, row.results);
    for (const QString& result : results) {
        EXPECT_TRUE(DesktopSearchService::isOffered(result));
        EXPECT_TRUE(parseCommandLine({result}).request) << "the command line would refuse it";
    }
}

const QString Full(MaxArgumentCharacters, QLatin1Char('k'));

INSTANTIATE_TEST_SUITE_P(
    Terms, OfferedResults,
    ::testing::Values(
        KeywordCase{"BlankOffersNothing", {QStringLiteral(" "), QString()}, {}},
        KeywordCase{"TermsAreJoinedWithBlanks",
                    {QStringLiteral("北京"), QStringLiteral("天气")},
                    {QStringLiteral("北京 天气")}},
        KeywordCase{"TheLongestIsOfferedWhole", {Full}, {Full}},
        KeywordCase{"ALongerTermIsCut", {Full + QStringLiteral("kkkk")}, {Full}},
        KeywordCase{
            "ManyTermsAreCutWhereTheKeywordIsFull",
            QStringList(100000, QStringLiteral("ab")),
            {QStringList(100000, QStringLiteral("ab")).join(QLatin1Char(' ')).left(MaxArgumentCharacters)}},
        KeywordCase{"APairIsNeverSplit",
                    {Full.left(MaxArgumentCharacters - 1) + QStringLiteral("\U00020BB7")},
                    {Full.left(MaxArgumentCharacters - 1)}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(OfferedResults, BlankTermsWarmNothing) {
    int warmUps = 0;
    DesktopSearchService service([](const QString&) {}, [&warmUps] { ++warmUps; });
    EXPECT_TRUE(service.offerResults({QStringLiteral(" "), QString()}).isEmpty());
    EXPECT_EQ(warmUps, 0);
    EXPECT_EQ(service.offerResults({QStringLiteral("北京")}), QStringList{QStringLiteral("北京")});
    EXPECT_EQ(warmUps, 1);
}

TEST(OfferedResults, OnlyWhatIsOfferedIsCarriedOut) {
    EXPECT_FALSE(DesktopSearchService::isOffered(Full + QLatin1Char('k')));
    EXPECT_FALSE(DesktopSearchService::isOffered(QStringLiteral("  ")));
    EXPECT_TRUE(DesktopSearchService::isOffered(Full));
}

} // namespace
