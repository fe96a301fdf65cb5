#include "search/SearchUrl.h"

#include "core/GbText.h"

#include <QUrl>

QString buildSearchUrl(const QByteArray& head, const QString& keyword, const QByteArray& tail,
                       bool usesKeyword) {
    if (!usesKeyword)
        return fromGb(head);
    return fromGb(head) + QString::fromLatin1(QUrl::toPercentEncoding(keyword)) + fromGb(tail);
}
