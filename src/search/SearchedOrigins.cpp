/*
 * Walks the engines in order and reduces the URL head of each ticked one to scheme, host and port,
 * keeping the first of equal results.
 */
#include "search/SearchedOrigins.h"

#include "core/GbText.h"
#include "search/EngineEdits.h"

#include <QUrl>

QStringList searchedOrigins(const QList<EngineRow>& engines, const LineBuffer& heads) {
    QStringList origins;
    for (int position = 0; position < engines.size() && positionIsSearched(position); ++position) {
        if (!engines[position].ticked)
            continue;
        // A head may end anywhere in the address; what follows it cannot change the host.
        QUrl url(fromGb(heads.line(position)).trimmed() + QStringLiteral("x"));
        if (!url.isValid() ||
            (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
            url.host().isEmpty())
            continue;
        // QUrl keeps a port as written, so under https "host:443" and "host" would count as two
        // origins; setting -1 removes the port.
        if (url.port() == (url.scheme() == QLatin1String("https") ? 443 : 80))
            url.setPort(-1);
        const QString origin =
            url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                .toString(QUrl::FullyEncoded);
        if (!origins.contains(origin))
            origins.append(origin);
    }
    return origins;
}
