#pragma once

// Shared by the robustness tests: a sandbox whose working folder sits one level down, so that anything
// written outside it can be seen; a look at every file in a tree; and the saving child run as a process.

#include "SaveSequence.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace robustness {

// <temporary>/work is the current folder while the sandbox lives; <temporary> holds nothing else, so any
// file that appears beside "work" escaped the working folder.
class Sandbox final {
public:
    Sandbox() : m_previous(QDir::currentPath()) {
        QDir(m_root.path()).mkpath(QStringLiteral("work/dh/za"));
        QDir(m_root.path()).mkpath(QStringLiteral("work/dh/sy"));
        QDir::setCurrent(workPath());
    }
    ~Sandbox() { QDir::setCurrent(m_previous); }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    QString rootPath() const { return m_root.path(); }
    QString workPath() const { return m_root.filePath(QStringLiteral("work")); }

private:
    QTemporaryDir m_root;
    QString m_previous;
};

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The four files of the save sequence as the given step leaves them.
inline void writeState(int step) {
    for (const QString& path : savesequence::AllPaths)
        writeBytes(path, savesequence::contentAt(path, step));
}

// Temporary files of saves anywhere under the folder.
inline QStringList temporaryFilesUnder(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, {QStringLiteral(".~*.saving")}, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

// Every file under root with its size and change time, by path relative to root.
inline QMap<QString, QString> snapshot(const QString& root) {
    QMap<QString, QString> entries;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries.insert(QDir(root).relativeFilePath(info.filePath()),
                       QString::number(info.size()) + QLatin1Char('@') +
                           QString::number(info.lastModified().toMSecsSinceEpoch()));
    }
    return entries;
}

// Every file under the folder with its bytes (a link as what it points to), by path relative to it.
inline QMap<QString, QByteArray> contentsUnder(const QString& folder) {
    QMap<QString, QByteArray> contents;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        contents.insert(QDir(folder).relativeFilePath(info.filePath()),
                        info.isSymLink() ? "-> " + QFile::encodeName(info.symLinkTarget())
                        : info.isFile()  ? readBytes(info.filePath())
                                         : QByteArray("<folder>"));
    }
    return contents;
}

// What a crafted working folder may hold to reach outside it or to hold a start up: a folder outside the
// sandbox that the working folder links to (as "out" and as the folder of a category the tests leave
// alone), with a victim file and temporaries in it; and, before each start, a journal that names them and
// a pipe named as a journal. Nothing outside may change, and no start may wait on the pipe.
class OutsideBait final {
public:
    OutsideBait() {
        writeBytes(m_outside.filePath(QStringLiteral("victim")), "victim's");
        writeBytes(m_outside.filePath(QStringLiteral(".~victim.AAAAAAAA.saving")), "hostile");
        writeBytes(m_outside.filePath(QStringLiteral(".~a.txt.AAAAAAAA.saving")), "another folder's save");
        QFile::link(m_outside.path(), QStringLiteral("out"));
        QFile::link(m_outside.path(), QStringLiteral("zxrj"));
        m_before = contentsUnder(m_outside.path());
    }
    OutsideBait(const OutsideBait&) = delete;
    OutsideBait& operator=(const OutsideBait&) = delete;

    void plantBeforeStart() const {
        writeBytes(QStringLiteral(".~LinkLink.journal"), "tobrin save journal 1\n"
                                                         "out/.~victim.AAAAAAAA.saving out/victim\n"
                                                         "zxrj/.~a.txt.AAAAAAAA.saving zxrj/a.txt\n"
                                                         "commit 2\n");
        ::mkfifo(".~PipePipe.journal", 0644);
    }
    bool outsideUnchanged() const { return contentsUnder(m_outside.path()) == m_before; }

private:
    QTemporaryDir m_outside;
    QMap<QString, QByteArray> m_before;
};

// The saving child, run in the current folder with its standard output on a pipe.
class SavingChild final {
public:
    explicit SavingChild(const QList<QByteArray>& arguments) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        QList<QByteArray> args{QByteArray(TOBRIN_SAVING_CHILD)};
        args += arguments;
        std::vector<char*> argv;
        for (QByteArray& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, TOBRIN_SAVING_CHILD, &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_output = fds[0];
    }
    ~SavingChild() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0)
            ::close(m_output);
    }
    SavingChild(const SavingChild&) = delete;
    SavingChild& operator=(const SavingChild&) = delete;

    bool started() const { return m_pid > 0; }

    // Standard output up to its end, or up to the first line end when firstLine.
    QByteArray read(bool firstLine = false) {
        QByteArray output;
        char c;
        while (::read(m_output, &c, 1) == 1) {
            output += c;
            if (firstLine && c == '\n')
                break;
        }
        return output;
    }

    // The wait status once the child has ended.
    int wait() {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return status;
    }

    int killAndWait() {
        ::kill(m_pid, SIGKILL);
        return wait();
    }

private:
    pid_t m_pid = -1;
    int m_output = -1;
};

} // namespace robustness
