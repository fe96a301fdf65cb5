#include "core/Failure.h"

Failure Failure::cannotOpen(const QString& path) {
    return Failure(QStringLiteral("Cannot open file %1").arg(path));
}

Failure Failure::cannotCreate(const QString& path) {
    return Failure(QStringLiteral("Cannot create file %1").arg(path));
}

QString withFullStop(const QString& message) {
    // Every non-ASCII character sorts after "." both as GB bytes and as UTF-16, so one comparison serves.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}
