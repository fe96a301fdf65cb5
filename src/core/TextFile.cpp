#include "core/TextFile.h"

#include "core/Failure.h"
#include "core/SaveJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char TemporaryPrefix[] = ".~";
constexpr char TemporarySuffix[] = ".saving";

// <stem><8 random letters><suffix>, created exclusively: no other writer, of this program or another, can
// open the same file, so two saves never write into one file.
int createUniqueFile(const QByteArray& stem, const char* suffix, mode_t mode, QByteArray& created) {
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray random(8, '\0');
        for (char& c : random)
            c = Letters[QRandomGenerator::system()->bounded(int(sizeof Letters) - 1)];
        created = stem + random + suffix;
        const int fd = ::open(created.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// ".~<name>.<random>.saving" beside the target.
int createTemporaryFor(const QByteArray& target, mode_t mode, QByteArray& temporary) {
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray stem = target.left(slash + 1) + TemporaryPrefix + target.mid(slash + 1) + '.';
    return createUniqueFile(stem, TemporarySuffix, mode, temporary);
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// The rename lives in the folder; until the folder reaches the disk, a power cut may bring the old file back.
// The file is already replaced when this runs, so a folder that cannot be synced changes nothing for the
// caller.
void syncFolderOf(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A new empty temporary for the target, or -1 when the target may not be replaced or no temporary can be
// made.
int openTemporaryFor(const QByteArray& target, QByteArray& temporary) {
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    // A read-only data file stays as it is, as a direct write to it would.
    // Without write bits it counts as read-only for every user, root included.
    if (exists &&
        (S_ISDIR(old.st_mode) || (old.st_mode & 0222) == 0 || ::access(target.constData(), W_OK) != 0))
        return -1;
    const mode_t mode = exists ? (old.st_mode & 07777) : 0666;
    return createTemporaryFor(target, mode, temporary);
}

// The bytes into the open temporary and, when sync, onto the disk; the temporary is closed, and removed on
// failure.
bool fillTemporary(int fd, const QByteArray& bytes, const QByteArray& temporary, bool sync = true) {
    const bool written = writeAll(fd, bytes) && (!sync || ::fsync(fd) == 0);
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

// The bytes in a temporary of their own beside the target, on the disk; false, with no temporary left, when
// the target may not be replaced or the temporary cannot be written.
bool writeTemporaryFor(const QByteArray& target, const QByteArray& bytes, QByteArray& temporary) {
    const int fd = openTemporaryFor(target, temporary);
    return fd >= 0 && fillTemporary(fd, bytes, temporary);
}

bool replaceFile(const QByteArray& target, const QByteArray& bytes) {
    QByteArray temporary;
    if (!writeTemporaryFor(target, bytes, temporary))
        return false;
    if (::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    syncFolderOf(target);
    return true;
}

} // namespace

QByteArray readWholeFile(const QString& path) {
    return readFileStart(path, -1);
}

QByteArray readFileStart(const QString& path, qsizetype maxBytes) {
    QFile file(path);
    // A folder opens for reading on Linux but is no data file.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw Failure::cannotOpen(path);
    QByteArray bytes = maxBytes < 0 ? file.readAll() : file.read(maxBytes);
    if (file.error() != QFileDevice::NoError)
        throw Failure::cannotOpen(path);
    return bytes;
}

void replaceFileAtomically(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty() || !replaceFile(QFile::encodeName(path), bytes))
        throw Failure::cannotCreate(path);
}

namespace {

// The journal of one group save, in the working folder (the current one), written as the group's
// temporaries are made; see SaveJournal.h.
class GroupJournal final {
public:
    GroupJournal() = default;
    GroupJournal(const GroupJournal&) = delete;
    GroupJournal& operator=(const GroupJournal&) = delete;
    ~GroupJournal() { closeFile(); }

    bool open() {
        m_fd = createUniqueFile(savejournal::Prefix, savejournal::Suffix, 0666, m_path);
        if (m_fd < 0)
            m_path.clear();
        return m_fd >= 0 && writeAll(m_fd, savejournal::Header);
    }
    // Without a sync: a kill keeps what was written, and a power cut that loses the line loses the
    // temporary's content too, whose name the start-up's search for temporaries finds.
    bool add(const savejournal::Entry& entry) { return writeAll(m_fd, savejournal::entryLine(entry)); }
    // From here on the group counts as saved: the next start finishes what a kill leaves undone.
    bool commit(qsizetype files) {
        const bool done = writeAll(m_fd, savejournal::commitLine(files)) && ::fsync(m_fd) == 0;
        if (!closeFile() || !done)
            return false;
        syncFolderOf(m_path);
        return true;
    }
    void remove() {
        closeFile();
        if (m_path.isEmpty())
            return;
        ::unlink(m_path.constData());
        syncFolderOf(m_path);
    }

private:
    bool closeFile() {
        const bool closed = m_fd < 0 || ::close(m_fd) == 0;
        m_fd = -1;
        return closed;
    }

    int m_fd = -1;
    QByteArray m_path;
};

void syncFoldersOf(const QList<QByteArray>& paths) {
    QList<QByteArray> synced;
    for (const QByteArray& path : paths) {
        const QByteArray folder = path.left(path.lastIndexOf('/') + 1);
        if (!synced.contains(folder)) {
            synced.append(folder);
            syncFolderOf(path);
        }
    }
}

// A group of more files than this is put on the disk by one sync of each file system it writes to, not a
// sync per file: thousands of syncs would take minutes (a bookmark import of many folders).
constexpr qsizetype SyncedOneByOne = 16;

bool syncFileSystemsOf(const QList<QByteArray>& paths) {
    QList<QByteArray> synced;
    for (const QByteArray& path : paths) {
        const qsizetype slash = path.lastIndexOf('/');
        const QByteArray folder = slash < 0 ? QByteArray(".") : path.left(slash + 1);
        if (synced.contains(folder))
            continue;
        synced.append(folder);
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool done = fd >= 0 && ::syncfs(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!done)
            return false;
    }
    return true;
}

bool isRegularFile(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// Larger than the journal of any group the program saves.
constexpr qint64 MaxJournalBytes = 64 * 1024 * 1024;

} // namespace

bool replaceFilesTogether(const QList<FileReplacement>& files, const SaveProgress& progress) {
    if (files.isEmpty())
        return true;
    QList<QByteArray> targets;
    for (const FileReplacement& file : files) {
        targets.append(QFile::encodeName(file.path));
        // The journal may name only paths inside the working folder; see SaveJournal.h.
        if (!savejournal::staysInside(targets.last()))
            throw Failure::cannotCreate(file.path);
    }
    GroupJournal journal;
    QList<QByteArray> temporaries;
    const auto undo = [&journal, &temporaries] {
        for (const QByteArray& written : std::as_const(temporaries))
            ::unlink(written.constData());
        journal.remove();
    };
    if (!journal.open()) {
        undo();
        throw Failure::cannotCreate(files.first().path);
    }
    const bool syncEach = files.size() <= SyncedOneByOne;
    for (qsizetype i = 0; i < files.size(); ++i) {
        QByteArray temporary;
        const int fd = openTemporaryFor(targets[i], temporary);
        if (fd < 0) {
            undo();
            throw Failure::cannotCreate(files[i].path);
        }
        if (!journal.add({temporary, targets[i]})) {
            ::close(fd);
            ::unlink(temporary.constData());
            undo();
            throw Failure::cannotCreate(files[i].path);
        }
        if (!fillTemporary(fd, files[i].bytes, temporary, syncEach)) {
            undo();
            throw Failure::cannotCreate(files[i].path);
        }
        temporaries.append(temporary);
        if (progress && !progress(i + 1, files.size())) {
            undo();
            return false;
        }
    }
    if (!syncEach && !syncFileSystemsOf(temporaries)) {
        undo();
        throw Failure::cannotCreate(files.first().path);
    }
    if (!journal.commit(files.size())) {
        undo();
        throw Failure::cannotCreate(files.first().path);
    }
    // Past the commit every file takes its place, even when one cannot: a rename that fails now (which the
    // checks of openTemporaryFor make all but impossible) is told, and the others are kept.
    std::optional<qsizetype> failed;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        if (::rename(temporaries[i].constData(), targets[i].constData()) != 0) {
            ::unlink(temporaries[i].constData());
            failed = failed.value_or(i);
        }
    }
    syncFoldersOf(targets);
    journal.remove();
    if (failed)
        throw Failure::cannotCreate(files[*failed].path);
    return true;
}

SaveRecovery finishInterruptedSaves(const QString& folder) {
    SaveRecovery recovery;
    const QDir dir(folder);
    const QByteArray base = QFile::encodeName(dir.path()) + '/';
    const QStringList journals = dir.entryList(
        {QLatin1String(savejournal::Prefix) + QLatin1Char('*') + QLatin1String(savejournal::Suffix)},
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : journals) {
        const QByteArray journalPath = QFile::encodeName(dir.filePath(name));
        QFile file(dir.filePath(name));
        const bool readable = file.open(QIODevice::ReadOnly) && file.size() <= MaxJournalBytes;
        const savejournal::Contents contents = savejournal::parse(readable ? file.readAll() : QByteArray());
        file.close();
        QList<QByteArray> targets;
        for (const savejournal::Entry& entry : contents.entries) {
            const QByteArray temporary = base + entry.temporary;
            const QByteArray target = base + entry.target;
            if (!isRegularFile(temporary))
                continue;
            if (!contents.committed || ::rename(temporary.constData(), target.constData()) != 0)
                ::unlink(temporary.constData());
            else
                targets.append(target);
        }
        syncFoldersOf(targets);
        ++(contents.committed ? recovery.rolledForward : recovery.rolledBack);
        ::unlink(journalPath.constData());
    }
    if (!journals.isEmpty())
        syncFolderOf(base + '.');
    return recovery;
}

void removeStaleTemporaries(const QStringList& folders) {
    for (const QString& folder : folders) {
        const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
        const QStringList names = dir.entryList(
            {QLatin1String(TemporaryPrefix) + QLatin1Char('*') + QLatin1String(TemporarySuffix)},
            QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
        for (const QString& name : names)
            ::unlink(QFile::encodeName(dir.filePath(name)).constData());
    }
}

void letOversizedWritesFail() {
    std::signal(SIGXFSZ, SIG_IGN);
}
