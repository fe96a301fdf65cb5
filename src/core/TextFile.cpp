#include "core/TextFile.h"

#include "core/Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char TemporaryPrefix[] = ".~";
constexpr char TemporarySuffix[] = ".saving";

// ".~<name>.<random>.saving" beside the target, created exclusively: no other writer, of this program or
// another, can open the same temporary file, so two saves never write into one file.
int createTemporaryFor(const QByteArray& target, mode_t mode, QByteArray& temporary) {
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray stem = target.left(slash + 1) + TemporaryPrefix + target.mid(slash + 1) + '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray random(8, '\0');
        for (char& c : random)
            c = Letters[QRandomGenerator::system()->bounded(int(sizeof Letters) - 1)];
        temporary = stem + random + TemporarySuffix;
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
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

// The bytes in a temporary of their own beside the target, on the disk; false, with no temporary left, when
// the target may not be replaced or the temporary cannot be written.
bool writeTemporaryFor(const QByteArray& target, const QByteArray& bytes, QByteArray& temporary) {
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    // A read-only data file stays as it is, as a direct write to it would.
    // Without write bits it counts as read-only for every user, root included.
    if (exists &&
        (S_ISDIR(old.st_mode) || (old.st_mode & 0222) == 0 || ::access(target.constData(), W_OK) != 0))
        return false;
    const mode_t mode = exists ? (old.st_mode & 07777) : 0666;
    const int fd = createTemporaryFor(target, mode, temporary);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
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

void replaceFilesTogether(const QList<FileReplacement>& files) {
    QList<QByteArray> targets;
    QList<QByteArray> temporaries;
    for (const FileReplacement& file : files) {
        const QByteArray target = QFile::encodeName(file.path);
        QByteArray temporary;
        if (file.path.isEmpty() || !writeTemporaryFor(target, file.bytes, temporary)) {
            for (const QByteArray& written : temporaries)
                ::unlink(written.constData());
            throw Failure::cannotCreate(file.path);
        }
        targets.append(target);
        temporaries.append(temporary);
    }
    for (qsizetype i = 0; i < targets.size(); ++i) {
        if (::rename(temporaries[i].constData(), targets[i].constData()) != 0) {
            for (qsizetype left = i; left < temporaries.size(); ++left)
                ::unlink(temporaries[left].constData());
            throw Failure::cannotCreate(files[i].path);
        }
    }
    // Files of one folder share its sync: the renames are all in it by now.
    QList<QByteArray> synced;
    for (const QByteArray& target : targets) {
        const QByteArray folder = target.left(target.lastIndexOf('/') + 1);
        if (!synced.contains(folder)) {
            synced.append(folder);
            syncFolderOf(target);
        }
    }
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
