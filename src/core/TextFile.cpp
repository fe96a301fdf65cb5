#include "core/TextFile.h"

#include "core/Failure.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary file has a fixed name beside its target, so one left by a killed run is simply taken over
// by the next save instead of piling up.
QByteArray temporaryPathFor(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return path.left(slash + 1) + ".~" + path.mid(slash + 1) + ".saving";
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

bool replaceFile(const QByteArray& target, const QByteArray& bytes) {
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    // A read-only data file stays as it is, as a direct write to it would.
    // Without write bits it counts as read-only for every user, root included.
    if (exists &&
        (S_ISDIR(old.st_mode) || (old.st_mode & 0222) == 0 || ::access(target.constData(), W_OK) != 0))
        return false;
    const QByteArray temporary = temporaryPathFor(target);
    const mode_t mode = exists ? (old.st_mode & 07777) : 0666;
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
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
