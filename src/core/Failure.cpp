/*
 * Builds failures for files that cannot be opened or created and turns their error numbers into
 * Chinese text. The number kept in a Failure goes through reasonForError, and withReason and
 * cannotWriteText join the result to their own wording, leaving the reason out when it is empty.
 */
#include "core/Failure.h"

#include <cerrno>
#include <cstring>

Failure Failure::cannotOpen(const QString& path, int error) {
    return Failure(QStringLiteral("Cannot open file %1").arg(path), error, path);
}

Failure Failure::cannotCreate(const QString& path, int error) {
    return Failure(QStringLiteral("Cannot create file %1").arg(path), error, path);
}

bool Failure::isMissingFile() const noexcept {
    // A path that runs through a plain file gives ENOTDIR, which does not count as missing here.
    return m_error == ENOENT;
}

QString Failure::reason() const {
    return reasonForError(m_error);
}

QString reasonForError(int error) {
    switch (error) {
    case 0:
        return {};
    // The program's own two codes are negative, so they cannot collide with errno values, which
    // are positive.
    case NotRegularFile:
        return QStringLiteral("不是普通文件（是管道、设备或套接字）");
    case FileTooLarge:
        return QStringLiteral("文件太大");
    case ENOSPC:
        return QStringLiteral("磁盘空间不足");
    case EDQUOT:
        return QStringLiteral("超出了磁盘配额");
    case EFBIG:
        return QStringLiteral("超出了文件大小的限制");
    case EROFS:
        return QStringLiteral("文件系统只读");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有权限");
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在");
    case ENOTDIR:
        return QStringLiteral("路径中有一项不是文件夹");
    case EISDIR:
        return QStringLiteral("这是一个文件夹");
    case ELOOP:
        return QStringLiteral("路径中有符号链接，没有跟随");
    case EIO:
        return QStringLiteral("磁盘读写出错");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件太多");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString withReason(const QString& what, const Failure& failure) {
    const QString reason = failure.reason();
    return reason.isEmpty() ? what : what + QStringLiteral("：") + reason;
}

QString cannotWriteText(const QString& doing, const Failure& failure) {
    // A failure made without a path puts its message in the path's place.
    const QString path = failure.path().isEmpty() ? failure.message() : failure.path();
    const QString reason = failure.reason();
    // One arg call fills all places in a single pass, so a "%3" inside a path stays as it is.
    return reason.isEmpty() ? QStringLiteral("%1：无法写入 %2。").arg(doing, path)
                            : QStringLiteral("%1：无法写入 %2（%3）。").arg(doing, path, reason);
}

QString withFullStop(const QString& message) {
    // Every non-ASCII character sorts after "." both as GB bytes and as UTF-16, so one comparison serves;
    // a Chinese sentence already ends in its own full stop, exclamation or question mark.
    static const QString ChineseSentenceEnds = QStringLiteral("。！？");
    // "Done" gains a full stop; "Done." and "Done!" stay as they are, since "!" sorts before ".".
    if (!message.isEmpty() && message.back() > QLatin1Char('.') &&
        !ChineseSentenceEnds.contains(message.back()))
        return message + QLatin1Char('.');
    return message;
}
