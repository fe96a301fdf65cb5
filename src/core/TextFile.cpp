#include "core/TextFile.h"

#include "core/Descriptor.h"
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
#include <mutex>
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
    if (exists && S_ISDIR(old.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    if (exists && (old.st_mode & 0222) == 0) {
        errno = EACCES;
        return -1;
    }
    // errno says why: no permission, or a read-only file system.
    if (exists && ::access(target.constData(), W_OK) != 0)
        return -1;
    const mode_t mode = exists ? (old.st_mode & 07777) : 0666;
    return createTemporaryFor(target, mode, temporary);
}

// The bytes into the open temporary and, when sync, onto the disk.
// The temporary is closed, and removed on failure, with errno telling why.
bool fillTemporary(int fd, const QByteArray& bytes, const QByteArray& temporary, bool sync = true) {
    const bool written = writeAll(fd, bytes) && (!sync || ::fsync(fd) == 0);
    int error = written ? 0 : (errno != 0 ? errno : EIO);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        errno = error;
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

// Whether every folder step of a path relative to the working folder is a real folder, no link: a link
// would lead the read or the write out of the folder. errno is ELOOP (or why a step cannot be looked at)
// when not. A path from the root is a place the user chose and is not looked at.
bool foldersAreReal(const QByteArray& path) {
    if (path.startsWith('/'))
        return true;
    qsizetype from = 0;
    for (qsizetype slash = path.indexOf('/'); slash >= 0; slash = path.indexOf('/', from)) {
        struct stat info {};
        const QByteArray folder = path.left(slash);
        from = slash + 1;
        if (folder.endsWith('/') || folder.endsWith("/.") || folder == ".")
            continue;
        if (::lstat(folder.constData(), &info) != 0)
            return false;
        if (S_ISLNK(info.st_mode)) {
            errno = ELOOP;
            return false;
        }
    }
    return true;
}

bool replaceFile(const QByteArray& target, const QByteArray& bytes) {
    if (!foldersAreReal(target))
        return false;
    QByteArray temporary;
    if (!writeTemporaryFor(target, bytes, temporary))
        return false;
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        errno = error;
        return false;
    }
    syncFolderOf(target);
    return true;
}

// The system's error number for what stands at the path, when it is no regular file to read; 0 for one.
int refusalOf(const struct stat& info) {
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    if (S_ISLNK(info.st_mode))
        return ELOOP;
    return S_ISREG(info.st_mode) ? 0 : NotRegularFile;
}

} // namespace

QByteArray readWholeFile(const QString& path) {
    return readFileStart(path, -1);
}

// Looked at before it is opened, and opened without following a link and without waiting: a pipe put in a
// data file's place would otherwise hold the program in open() or read() for ever. What was opened is
// looked at again, as the file may have been swapped in between.
QByteArray readFileStart(const QString& path, qsizetype maxBytes, FileLinks links) {
    const QByteArray name = QFile::encodeName(path);
    const bool follow = links == FileLinks::Followed;
    struct stat info {};
    if (name.isEmpty() || (!follow && !foldersAreReal(name)) ||
        (follow ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0)
        throw Failure::cannotOpen(path, name.isEmpty() ? ENOENT : errno);
    if (const int refusal = refusalOf(info))
        throw Failure::cannotOpen(path, refusal);
    const Descriptor file(
        ::open(name.constData(), O_RDONLY | (follow ? 0 : O_NOFOLLOW) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        throw Failure::cannotOpen(path, errno);
    if (::fstat(file.get(), &info) != 0)
        throw Failure::cannotOpen(path, errno);
    if (const int refusal = refusalOf(info))
        throw Failure::cannotOpen(path, refusal);
    const bool whole = maxBytes < 0;
    if (whole && info.st_size > MaxDataFileBytes)
        throw Failure::cannotOpen(path, FileTooLarge);
    // One byte past the cap tells a file that grew while it was read.
    const qsizetype limit = whole ? MaxDataFileBytes + 1 : maxBytes;
    QByteArray bytes(qsizetype(std::min<qint64>(limit, qint64(info.st_size) + 1)), Qt::Uninitialized);
    qsizetype size = 0;
    while (size < limit) {
        if (size == bytes.size())
            bytes.resize(std::min<qsizetype>(limit, bytes.size() * 2 + 4096));
        const ssize_t got = ::read(file.get(), bytes.data() + size, size_t(bytes.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Failure::cannotOpen(path, errno);
        if (got == 0)
            break;
        size += got;
    }
    if (whole && size > MaxDataFileBytes)
        throw Failure::cannotOpen(path, FileTooLarge);
    bytes.truncate(size);
    return bytes;
}

void replaceFileAtomically(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty())
        throw Failure::cannotCreate(path, ENOENT);
    if (!replaceFile(QFile::encodeName(path), bytes))
        throw Failure::cannotCreate(path, errno);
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
    const QByteArray& path() const { return m_path; }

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

// A group whose files did not all take their places after its commit: its journal stays for the next
// start, and this run's next group save finishes it first, so that the journal can never roll an older
// content over a newer one.
struct UnfinishedGroup {
    QByteArray journal;
    QList<savejournal::Entry> renames;
};

QList<UnfinishedGroup>& unfinishedGroups() {
    static QList<UnfinishedGroup> groups;
    return groups;
}

// A bookmark import saves on a thread of its own.
std::mutex& unfinishedGroupsMutex() {
    static std::mutex mutex;
    return mutex;
}

// The renames of the entries that have not taken their places yet; the index of the first that fails, with
// errno telling why. With goneIsDone a temporary that is gone has taken its place already (a start, or
// another program on the folder, finished the group).
std::optional<qsizetype> renameAll(QList<savejournal::Entry>& renames, bool goneIsDone = false) {
    std::optional<qsizetype> failed;
    int error = 0;
    QList<savejournal::Entry> left;
    for (qsizetype i = 0; i < renames.size(); ++i) {
        if (::rename(renames[i].temporary.constData(), renames[i].target.constData()) == 0 ||
            (goneIsDone && errno == ENOENT && !isRegularFile(renames[i].temporary)))
            continue;
        if (!failed) {
            failed = i;
            error = errno;
        }
        left.append(renames[i]);
    }
    QList<QByteArray> targets;
    for (const savejournal::Entry& entry : std::as_const(renames))
        targets.append(entry.target);
    syncFoldersOf(targets);
    renames = left;
    errno = error;
    return failed;
}

// Finishes the groups this run left unfinished; fails with "Cannot create file <path>" for the first
// file that still cannot take its place.
void finishUnfinishedGroups() {
    const std::lock_guard lock(unfinishedGroupsMutex());
    QList<UnfinishedGroup>& groups = unfinishedGroups();
    while (!groups.isEmpty()) {
        UnfinishedGroup& group = groups.first();
        if (renameAll(group.renames, true)) {
            const int error = errno;
            throw Failure::cannotCreate(QFile::decodeName(group.renames.first().target), error);
        }
        ::unlink(group.journal.constData());
        syncFolderOf(group.journal);
        groups.removeFirst();
    }
}

} // namespace

bool replaceFilesTogether(const QList<FileReplacement>& files, const SaveProgress& progress) {
    if (files.isEmpty())
        return true;
    QList<QByteArray> targets;
    for (const FileReplacement& file : files) {
        targets.append(QFile::encodeName(file.path));
        // The journal may name only paths inside the working folder; see SaveJournal.h.
        if (!savejournal::staysInside(targets.last()))
            throw Failure::cannotCreate(file.path, EACCES);
        if (!foldersAreReal(targets.last()))
            throw Failure::cannotCreate(file.path, errno);
    }
    finishUnfinishedGroups();
    GroupJournal journal;
    QList<QByteArray> temporaries;
    const auto fail = [&journal, &temporaries](const QString& path) {
        const int error = errno != 0 ? errno : EIO;
        for (const QByteArray& written : std::as_const(temporaries))
            ::unlink(written.constData());
        journal.remove();
        return Failure::cannotCreate(path, error);
    };
    if (!journal.open())
        throw fail(files.first().path);
    const bool syncEach = files.size() <= SyncedOneByOne;
    for (qsizetype i = 0; i < files.size(); ++i) {
        QByteArray temporary;
        const int fd = openTemporaryFor(targets[i], temporary);
        if (fd < 0)
            throw fail(files[i].path);
        if (!journal.add({temporary, targets[i]})) {
            const int error = errno;
            ::close(fd);
            ::unlink(temporary.constData());
            errno = error;
            throw fail(files[i].path);
        }
        if (!fillTemporary(fd, files[i].bytes, temporary, syncEach))
            throw fail(files[i].path);
        temporaries.append(temporary);
        if (progress && !progress(i + 1, files.size())) {
            fail(files[i].path);
            return false;
        }
    }
    if (!syncEach && !syncFileSystemsOf(temporaries))
        throw fail(files.first().path);
    if (!journal.commit(files.size()))
        throw fail(files.first().path);
    // Past the commit every file takes its place. One that cannot now (which the checks of
    // openTemporaryFor make all but impossible) keeps its temporary and the journal, and the save fails.
    QList<savejournal::Entry> renames;
    for (qsizetype i = 0; i < targets.size(); ++i)
        renames.append({temporaries[i], targets[i]});
    if (const std::optional<qsizetype> failed = renameAll(renames)) {
        const int error = errno;
        {
            const std::lock_guard lock(unfinishedGroupsMutex());
            unfinishedGroups().append({journal.path(), renames});
        }
        throw Failure::cannotCreate(files[*failed].path, error);
    }
    journal.remove();
    return true;
}

namespace {

// The folder at the relative path inside the open folder, opened step by step without following a link;
// -1 when a step is missing, no folder, or a link.
int openFolderInside(int base, const QByteArray& relative) {
    int folder = ::openat(base, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (relative.isEmpty() || folder < 0)
        return folder;
    for (const QByteArray& step : relative.split('/')) {
        if (step.isEmpty() || step == "." || step == "..") {
            ::close(folder);
            return -1;
        }
        const int next = ::openat(folder, step.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(folder);
        if (next < 0)
            return -1;
        folder = next;
    }
    return folder;
}

enum class Found { Nothing, RegularFile, Other };

Found lookAt(int folder, const QByteArray& name) {
    struct stat info {};
    if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Found::Nothing : Found::Other;
    return S_ISREG(info.st_mode) ? Found::RegularFile : Found::Other;
}

// One journal entry checked against the folder it names: its folder open, when it may be followed.
struct CheckedEntry {
    int folder = -1;
    QByteArray temporaryName;
    QByteArray targetName;
};

std::optional<CheckedEntry> check(int base, const savejournal::Entry& entry, const GroupFileRule& rule) {
    if (!rule || !rule(entry.target))
        return std::nullopt;
    // isSafe has made sure that the temporary lives in its target's folder.
    const qsizetype slash = entry.target.lastIndexOf('/');
    CheckedEntry checked{openFolderInside(base, slash < 0 ? QByteArray() : entry.target.left(slash)),
                         entry.temporary.mid(slash + 1), entry.target.mid(slash + 1)};
    if (checked.folder < 0)
        return std::nullopt;
    if (lookAt(checked.folder, checked.temporaryName) == Found::Other ||
        lookAt(checked.folder, checked.targetName) == Found::Other) {
        ::close(checked.folder);
        return std::nullopt;
    }
    return checked;
}

// Finishes one journal's group; true when it rolled forward.
bool finishJournal(int base, const QByteArray& journal, const GroupFileRule& rule, QStringList& skipped) {
    savejournal::Contents contents;
    try {
        contents = savejournal::parse(readFileStart(QFile::decodeName(journal), MaxJournalBytes + 1));
    } catch (const Failure&) {
    }
    QList<CheckedEntry> checked;
    bool allFollowed = true;
    for (const savejournal::Entry& entry : std::as_const(contents.entries)) {
        if (std::optional<CheckedEntry> found = check(base, entry, rule)) {
            checked.append(*found);
        } else {
            allFollowed = false;
            skipped.append(QFile::decodeName(entry.target));
        }
    }
    const bool forward = contents.committed && allFollowed;
    for (const CheckedEntry& entry : std::as_const(checked)) {
        // A temporary that is gone has taken its place already.
        if (lookAt(entry.folder, entry.temporaryName) == Found::RegularFile &&
            (!forward || ::renameat(entry.folder, entry.temporaryName.constData(), entry.folder,
                                    entry.targetName.constData()) != 0))
            ::unlinkat(entry.folder, entry.temporaryName.constData(), 0);
        ::fsync(entry.folder);
        ::close(entry.folder);
    }
    return forward;
}

} // namespace

SaveRecovery finishInterruptedSaves(const QString& folder, const GroupFileRule& writtenInGroups) {
    SaveRecovery recovery;
    const QDir dir(folder);
    const Descriptor base(
        ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (base.get() < 0)
        return recovery;
    const QStringList journals = dir.entryList(
        {QLatin1String(savejournal::Prefix) + QLatin1Char('*') + QLatin1String(savejournal::Suffix)},
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : journals) {
        const QByteArray journal = QFile::encodeName(dir.filePath(name));
        const bool forward = finishJournal(base.get(), journal, writtenInGroups, recovery.skipped);
        ++(forward ? recovery.rolledForward : recovery.rolledBack);
        ::unlinkat(base.get(), QFile::encodeName(name).constData(), 0);
    }
    if (!journals.isEmpty())
        ::fsync(base.get());
    return recovery;
}

void removeStaleTemporaries(const QString& workingFolder, const QStringList& folders) {
    const QDir working(workingFolder.isEmpty() ? QStringLiteral(".") : workingFolder);
    const Descriptor base(
        ::open(QFile::encodeName(working.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (base.get() < 0)
        return;
    for (const QString& folder : folders) {
        const Descriptor real(openFolderInside(base.get(), QFile::encodeName(folder)));
        if (real.get() < 0)
            continue;
        // Listed by the path, removed by the folder opened: a link put in the folder's place meanwhile
        // changes nothing outside.
        const QStringList names =
            QDir(working.filePath(folder))
                .entryList(
                    {QLatin1String(TemporaryPrefix) + QLatin1Char('*') + QLatin1String(TemporarySuffix)},
                    QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
        for (const QString& name : names) {
            const QByteArray file = QFile::encodeName(name);
            if (lookAt(real.get(), file) == Found::RegularFile)
                ::unlinkat(real.get(), file.constData(), 0);
        }
    }
}

void letOversizedWritesFail() {
    std::signal(SIGXFSZ, SIG_IGN);
}
