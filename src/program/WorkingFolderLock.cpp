#include "program/WorkingFolderLock.h"

#include "core/Descriptor.h"
#include "core/MessageText.h"
#include "core/TextFile.h"
#include "navigator/NavigatorPaths.h"
#include "search/SearchCategories.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// What stands at the lock file's place.
struct Found {
    enum class Kind { Nothing, Live, OtherHost, Stale, Folder } kind;
    QString host;
    qint64 process = 0;
};

// The lock file's first lines are the process id, the program's name and the host name, as QLockFile,
// which earlier releases used, writes them. Without a process id first, nothing in it is believed.
Found readHolder(int fd) {
    char bytes[512];
    const ssize_t size = ::read(fd, bytes, sizeof bytes);
    const QList<QByteArray> lines = QByteArray(bytes, size > 0 ? size : 0).split('\n');
    bool isNumber = false;
    const qint64 process = lines.value(0).toLongLong(&isNumber);
    if (!isNumber || process <= 0)
        return {Found::Kind::Stale, {}, 0};
    return {Found::Kind::Stale, QString::fromUtf8(lines.value(2)).trimmed(), process};
}

bool processRuns(qint64 process) {
    return process > 0 && (::kill(pid_t(process), 0) == 0 || errno == EPERM);
}

// Never follows a link: a link, whatever it points at, is no lock of this program.
Found look(const QByteArray& path) {
    struct stat entry {};
    if (::lstat(path.constData(), &entry) != 0)
        return {errno == ENOENT ? Found::Kind::Nothing : Found::Kind::Stale, {}, 0};
    if (S_ISDIR(entry.st_mode))
        return {Found::Kind::Folder, {}, 0};
    if (!S_ISREG(entry.st_mode))
        return {Found::Kind::Stale, {}, 0};
    // Non-blocking, should the file turn into a pipe meanwhile. A lock file that cannot be read is no
    // program's of this release: it makes its lock readable to everyone.
    const Descriptor file(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        return {Found::Kind::Stale, {}, 0};
    Found found = readHolder(file.get());
    if (!found.host.isEmpty() && found.host != QSysInfo::machineHostName()) {
        found.kind = Found::Kind::OtherHost;
        return found;
    }
    bool live = false;
    if (::flock(file.get(), LOCK_SH | LOCK_NB) != 0)
        // A file system without flock cannot tell; the process it names then decides.
        live = errno == EWOULDBLOCK || processRuns(found.process);
    found.kind = live ? Found::Kind::Live : Found::Kind::Stale;
    return found;
}

bool writeAll(int fd, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno != EINTR)
            return false;
        if (written > 0)
            done += written;
    }
    return true;
}

QString reasonFor(int error) {
    switch (error) {
    case ENOSPC:
        return QStringLiteral("磁盘已满");
    case EDQUOT:
        return QStringLiteral("超出了磁盘配额");
    case EFBIG:
        return QStringLiteral("超出了文件大小的限制");
    case EROFS:
        return QStringLiteral("磁盘是只读的");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入这个文件夹的权限");
    case ENOTEMPTY:
    case EEXIST:
        return QStringLiteral("那里有一个同名的文件夹，里面有文件");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace

WorkingFolderLock::WorkingFolderLock(const QString& folder) : m_folder(folder) {}

WorkingFolderLock::~WorkingFolderLock() {
    if (m_fd < 0)
        return;
    // Only while the file there is still this program's own.
    const QByteArray path = QFile::encodeName(filePath());
    struct stat mine {};
    struct stat there {};
    if (::fstat(m_fd, &mine) == 0 && ::lstat(path.constData(), &there) == 0 && mine.st_dev == there.st_dev &&
        mine.st_ino == there.st_ino)
        ::unlink(path.constData());
    ::close(m_fd);
}

QString WorkingFolderLock::filePath() const {
    return QDir(m_folder).filePath(FileName);
}

WorkingFolderLock::Outcome WorkingFolderLock::acquire() {
    if (m_fd >= 0)
        return Outcome::Held;
    Outcome outcome = Outcome::Unavailable;
    {
        const Descriptor folder(
            ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.get() < 0) {
            m_failure = errno;
            return Outcome::Unavailable;
        }
        // Starts on the folder judge and replace its lock one at a time, so that two of them never both
        // take a stale lock over. One that is judging now will hold the folder or find its holder.
        if (::flock(folder.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
            return Outcome::HeldElsewhere;
        outcome = judgeAndTake();
    }
    if (outcome == Outcome::Held)
        removeTemporariesOfKilledSaves();
    return outcome;
}

WorkingFolderLock::Outcome WorkingFolderLock::judgeAndTake() {
    const Found found = look(QFile::encodeName(filePath()));
    m_holderHost = found.host;
    m_holderProcess = found.process;
    switch (found.kind) {
    case Found::Kind::Live:
        return Outcome::HeldElsewhere;
    case Found::Kind::OtherHost:
        return Outcome::OtherHost;
    case Found::Kind::Folder:
    case Found::Kind::Nothing:
    case Found::Kind::Stale:
        break;
    }
    m_holderHost.clear();
    m_holderProcess = 0;
    return takeOver(found.kind == Found::Kind::Folder) ? Outcome::Held : Outcome::Unavailable;
}

// The new lock file is written and locked under a temporary name first and then renamed into place, which
// replaces a stale file or link at once: the lock is never missing, half written or unlocked in between.
bool WorkingFolderLock::takeOver(bool removeFolder) {
    const QByteArray path = QFile::encodeName(filePath());
    // An empty folder goes; one with files in it is the user's to look at.
    if (removeFolder && ::rmdir(path.constData()) != 0) {
        m_failure = errno;
        return false;
    }
    // Named as a save's temporary, so that one left by a kill is removed as they are.
    QByteArray temporary =
        QFile::encodeName(QDir(m_folder).filePath(QStringLiteral(".~%1.XXXXXX.saving").arg(FileName)));
    Descriptor file(::mkostemps(temporary.data(), int(std::strlen(".saving")), O_CLOEXEC));
    if (file.get() < 0) {
        m_failure = errno;
        return false;
    }
    const QByteArray contents = QByteArray::number(QCoreApplication::applicationPid()) + "\ntobrin\n" +
                                QSysInfo::machineHostName().toUtf8() + '\n';
    const bool made = ::fchmod(file.get(), 0644) == 0 && ::flock(file.get(), LOCK_EX | LOCK_NB) == 0 &&
                      writeAll(file.get(), contents) &&
                      ::rename(temporary.constData(), path.constData()) == 0;
    if (!made) {
        m_failure = errno;
        ::unlink(temporary.constData());
        return false;
    }
    m_fd = file.release();
    return true;
}

namespace {

// The files that group saves write: a category's engine files (the engine editor), the navigator's lists
// and its tree (a bookmark import). A journal naming any other file, the lock above all, is not followed.
bool writtenInGroups(const QByteArray& path) {
    const QString file = QFile::decodeName(path);
    if (isSiteListPath(file) || isCategoryTreePath(file))
        return true;
    for (const SearchCategory& category : searchCategories())
        if (file == category.namesFile() || file == category.urlHeadFile() ||
            file == category.urlTailFile() || file == category.keywordEncodingFile())
            return true;
    return false;
}

} // namespace

void WorkingFolderLock::removeTemporariesOfKilledSaves() {
    // The program writes the start-up setting, the category tree and the session file here, site lists in
    // both list folders, and the engine editor a category's engine files in its folder.
    QStringList written{QString(), CommonListFolder.chopped(1), AllListFolder.chopped(1)};
    for (const SearchCategory& category : searchCategories())
        written.append(category.folder);
    // Group saves a kill interrupted are finished first: rolling one forward needs its temporaries.
    m_recovery = finishInterruptedSaves(m_folder, writtenInGroups);
    removeStaleTemporaries(m_folder, written);
}

QString WorkingFolderLock::recoveryNote() const {
    if (m_recovery.skipped.isEmpty())
        return {};
    QStringList quoted;
    for (const QString& path : m_recovery.skipped)
        quoted.append(cutForMessage(path));
    return QStringLiteral("上次中断的保存记录中有 %1 项指向符号链接、工作文件夹以外或不由成组保存写入的文件，"
                          "已跳过，那一组文件保持原样：%2")
        .arg(m_recovery.skipped.size())
        .arg(quoted.join(QStringLiteral("、")));
}

QString WorkingFolderLock::whyNotHeld(Outcome outcome) const {
    const QString folder = QDir::toNativeSeparators(m_folder);
    const QString file = QDir::toNativeSeparators(filePath());
    switch (outcome) {
    case Outcome::Held:
        break;
    case Outcome::HeldElsewhere:
        return QStringLiteral(
                   "另一个 Tobrin%1正在使用工作文件夹 %2，但没有响应。请稍后再启动，或者先结束那个 "
                   "Tobrin。")
            .arg(m_holderProcess > 0 ? QStringLiteral("（进程 %1）").arg(m_holderProcess)
                                     : QStringLiteral(" "),
                 folder);
    case Outcome::OtherHost:
        return QStringLiteral("工作文件夹 %1 的锁文件 %2 是主机“%3”上的 Tobrin 建立的，那里的 Tobrin "
                              "可能还在使用这个文件夹。确认主机“%3”上没有 Tobrin 在运行后，删除这个锁文件，"
                              "再启动 Tobrin。")
            .arg(folder, file, m_holderHost);
    case Outcome::Unavailable:
        return QStringLiteral("无法在工作文件夹 %1 中建立锁文件 %2（%3）。没有锁文件，就不能保证只有一个 "
                              "Tobrin 在改写这个文件夹里的文件；为了不丢失修改，Tobrin 不启动。解决这个问题后"
                              "请再启动 Tobrin。")
            .arg(folder, file, reasonFor(m_failure));
    }
    return {};
}
