/*
 * Gives each test a throwaway folder tree and starts real processes inside it. SetUp fills the
 * tree and points the test's own runtime folder at it, startInFolder launches every process with
 * an environment that leads back to the same tree, and the wait functions hand runEventsUntil a
 * condition to check. Processes stay owned by the fixture, so a test works with references, and
 * TearDown kills whatever still runs.
 */
#pragma once

// The real program as a process. Every run gets a working folder with the shipped data and home, runtime
// and data folders of its own.

#include "program/FolderSocket.h"
#include "program/SingleInstance.h"
#include "support/RunEvents.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <sys/resource.h>
#include <utility>
#include <vector>

// Walks files only, so an empty folder in the source has no counterpart in the target. QFile::copy
// neither creates folders nor overwrites, hence the mkpath before each copy.
inline void copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(source, target);
    }
}

// Creates missing parent folders and replaces existing content. A failed open or a short write
// ends the whole test process through qFatal, not just the current test.
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

class Program : public ::testing::Test {
protected:
    QTemporaryDir root;
    // Built from root, so it must stay declared after it.
    QString folder = root.filePath(QStringLiteral("work"));
    // Read while the fixture is constructed, before SetUp overwrites the variable.
    QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");

    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        copyTree(QStringLiteral(TOBRIN_SHIPPED_DATA), folder);
        for (const char* name : {"home", "data", "cache", "config"})
            QDir(root.path()).mkpath(QLatin1String(name));
        QDir(root.path()).mkpath(QStringLiteral("runtime"));
        // Owner-only access, as the XDG rules demand of a runtime folder; Qt checks these
        // permissions too.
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
        return startInFolder(QStringLiteral(TOBRIN_PROGRAM), {}, extra, fileSizeLimit);
    }
    // The same with the given arguments.
    QProcess& startProgramWith(const QStringList& arguments,
                               const QList<std::pair<QString, QString>>& extra = {}) {
        return startInFolder(QStringLiteral(TOBRIN_PROGRAM), arguments, extra);
    }
    // A command in the working folder, with the environment the program gets.
    QProcess& startInFolder(const QString& command, const QStringList& arguments,
                            const QList<std::pair<QString, QString>>& extra = {},
                            rlim_t fileSizeLimit = RLIM_INFINITY) {
        // The vector may move its pointers as it grows, but each QProcess stays put, so references
        // returned by earlier calls remain valid.
        auto& process = *m_processes.emplace_back(std::make_unique<QProcess>());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
        // Inherited logging settings could silence or add messages on standard error, which
        // waitForError searches.
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        env.remove(QStringLiteral("QT_LOGGING_CONF"));
        // Applied last, so a test can override even HOME or the runtime folder set above.
        for (const auto& [name, value] : extra)
            if (value.isEmpty())
                env.remove(name);
            else
                env.insert(name, value);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder);
        // The modifier runs in the child between fork and exec, so the test process keeps its own
        // limit. With 4096, for example, the child cannot grow a file beyond 4096 bytes.
        if (fileSizeLimit != RLIM_INFINITY)
            process.setChildProcessModifier([fileSizeLimit] {
                const rlimit limit{fileSizeLimit, fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        process.start(command, arguments);
        return process;
    }

    // True once a program answers on the folder's socket.
    bool reachable() const {
        // Each probe opens a new connection and drops it on return, so the program sees a
        // short-lived client every time.
        QLocalSocket socket;
        FolderSocket::connect(socket, folder);
        return socket.waitForConnected(200);
    }
    bool waitUntilReachable() {
        return runEventsUntil([this] { return reachable(); }, 30000);
    }

    static bool waitForFinish(QProcess& process, int timeoutMs = 20000) {
        // Also true for a process that failed to start, since that is NotRunning as well; check
        // the exit status separately.
        return runEventsUntil([&process] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    }
    // Waits for the text on the program's standard error; gives all it printed.
    static QString waitForError(QProcess& process, const QString& text, int timeoutMs = 30000) {
        QString seen;
        runEventsUntil(
            [&] {
                // Reading drains the channel, so chunks are collected: "rea" followed by "dy"
                // still matches "ready". A later call on the same process sees only newer output.
                seen += QString::fromLocal8Bit(process.readAllStandardError());
                return seen.contains(text) || process.state() == QProcess::NotRunning;
            },
            timeoutMs);
        // May lack the text if the process ended or time ran out, so the caller has to check.
        return seen;
    }

private:
    // Declared after root and therefore destroyed first, while the working folder still exists.
    std::vector<std::unique_ptr<QProcess>> m_processes;
};
