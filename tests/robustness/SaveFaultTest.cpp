// Saves that the file system refuses: a full disk, a file size limit, a read-only folder and read-only
// files. Each save fails with "Cannot create file <path>" and why, and leaves the old file as it was, with
// no temporary file beside it.

#include "RobustnessSupport.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace savesequence;
using namespace robustness;

namespace {

// Undoes what a fault set up, last first.
using Cleanups = std::vector<std::function<void()>>;

// Mounts a small tmpfs on the working folder and enters it; false where mounting is not allowed.
bool mountTmpfs(const Sandbox& sandbox, Cleanups& cleanups, const char* options) {
    const QByteArray work = QFile::encodeName(sandbox.workPath());
    if (::mount("tmpfs", work.constData(), "tmpfs", 0, options) != 0)
        return false;
    cleanups.push_back([work, root = sandbox.rootPath()] {
        QDir::setCurrent(root);
        ::umount2(work.constData(), MNT_DETACH);
    });
    // The current folder still is the folder beneath the mount until it is entered again.
    QDir::setCurrent(sandbox.workPath());
    return true;
}

void fillFileSystem() {
    const int fd = ::open("filler", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const QByteArray chunk(4096, 'f');
    for (qsizetype size = chunk.size(); size > 0; size /= 2)
        while (::write(fd, chunk.constData(), size_t(size)) == size) {
        }
    ::close(fd);
}

struct Fault {
    const char* name;
    // Brings the fault about in a working folder that holds step 1; gives why it cannot be made here, if so.
    std::function<QString(const Sandbox&, Cleanups&)> setUp;
    // Why each save fails, in the user's words.
    std::function<QString()> reason;
    // Runs the saves of step 2 under the fault; gives their failure messages.
    std::function<QStringList()> save = [] { return saveStep(2); };
};

QString reason(const char* text) {
    return QString::fromUtf8(text);
}

// The child meets the limit as the program does, after the program's own start-up step: without it, the
// first write past the limit ends the child by SIGXFSZ.
QStringList savedUnderFileSizeLimit() {
    SavingChild child({"limited", "2"});
    if (!child.started())
        return {QStringLiteral("<the child did not start>")};
    const QString output = QString::fromUtf8(child.read());
    const int status = child.wait();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {QStringLiteral("<the child ended with status %1>").arg(status)};
    return output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

const Fault faults[] = {
    {"FullFileSystem",
     [](const Sandbox& sandbox, Cleanups& cleanups) {
         if (!mountTmpfs(sandbox, cleanups, "size=512k"))
             return QStringLiteral("mounting a tmpfs is not allowed here");
         writeState(1);
         fillFileSystem();
         return QString();
     },
     [] { return reason("磁盘空间不足"); }},
    {"FileSizeLimit", [](const Sandbox&, Cleanups&) { return QString(); },
     [] { return reason("超出了文件大小的限制"); }, savedUnderFileSizeLimit},
    {"ReadOnlyFolder",
     [](const Sandbox& sandbox, Cleanups& cleanups) {
         // Root writes into folders without write bits, so for root the folder is a read-only mount.
         if (::geteuid() != 0) {
             ::chmod("dh/za", 0555);
             ::chmod(".", 0555);
             cleanups.push_back([] {
                 ::chmod(".", 0755);
                 ::chmod("dh/za", 0755);
             });
             return QString();
         }
         if (!mountTmpfs(sandbox, cleanups, "size=1m"))
             return QStringLiteral("mounting a tmpfs is not allowed here");
         writeState(1);
         const QByteArray work = QFile::encodeName(sandbox.workPath());
         if (::mount("tmpfs", work.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m") != 0)
             return QString(QStringLiteral("remounting read-only failed: ") +
                            QString::fromLocal8Bit(strerror(errno)));
         return QString();
     },
     [] { return reason(::geteuid() == 0 ? "文件系统只读" : "没有权限"); }},
    {"ReadOnlyFiles",
     [](const Sandbox&, Cleanups&) {
         for (const QString& path : AllPaths)
             QFile::setPermissions(path,
                                   QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
         return QString();
     },
     [] { return reason("没有权限"); }},
};

void PrintTo(const Fault& fault, std::ostream* os) {
    *os << fault.name;
}

class RefusedSave : public ::testing::TestWithParam<Fault> {};

TEST_P(RefusedSave, FailsWithCannotCreateAndKeepsTheOldFiles) {
    Sandbox sandbox;
    writeState(1);
    Cleanups cleanups;
    const QString unavailable = GetParam().setUp(sandbox, cleanups);
    if (!unavailable.isEmpty()) {
        for (auto it = cleanups.rbegin(); it != cleanups.rend(); ++it)
            (*it)();
        GTEST_SKIP() << unavailable.toStdString();
    }

    const QStringList failures = GetParam().save();
    QMap<QString, QByteArray> contents;
    for (const QString& path : AllPaths)
        contents.insert(path, readBytes(path));
    const QStringList leftovers = temporaryFilesUnder(QDir::currentPath());
    for (auto it = cleanups.rbegin(); it != cleanups.rend(); ++it)
        (*it)();

    QStringList expected;
    for (const char* path : {"dh/za/追加.txt", "dh/za/列表.txt", "qor.qor", "sz.qor"})
        expected.append(
            QStringLiteral("Cannot create file %1 | %2").arg(QString::fromUtf8(path), GetParam().reason()));
    EXPECT_EQ(failures, expected);
    for (const QString& path : AllPaths)
        EXPECT_EQ(contents.value(path), contentAt(path, 1)) << path.toStdString();
    EXPECT_EQ(leftovers, QStringList());
}

INSTANTIATE_TEST_SUITE_P(Faults, RefusedSave, ::testing::ValuesIn(faults),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
