#include "core/Failure.h"

Failure Failure::cannotOpen(const QString& path) {
    return Failure(QStringLiteral("Cannot open file %1").arg(path));
}

Failure Failure::cannotCreate(const QString& path) {
    return Failure(QStringLiteral("Cannot create file %1").arg(path));
}

QString withFullStop(const QString& message) {
    // Every non-ASCII character sorts after "." both as GB bytes and as UTF-16, so one comparison serves;
    // a Chinese sentence already ends in its own full stop, exclamation or question mark.
    static const QString ChineseSentenceEnds = QStringLiteral("。！？");
    if (!message.isEmpty() && message.back() > QLatin1Char('.') &&
        !ChineseSentenceEnds.contains(message.back()))
        return message + QLatin1Char('.');
    return message;
}
