/*
 * Joins the result lists of several engines into one list of distinct rows, then filters that list
 * without reading the pages again. mergeResults finds a row for each result by address key or by
 * title and site, joins the result into it and scores the row once all ranks are in. filterMerged
 * works on copies of those rows, removes the ranks of engines left out and scores and sorts anew.
 * In both, an engine is known by its position in the list given to mergeResults, which is also its
 * index in `ranks`.
 */
#include "results/ResultMerge.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace {

bool isTrackingParameter(const QString& name) {
    static const QSet<QString> names{
        QStringLiteral("spm"),    QStringLiteral("from"),        QStringLiteral("fr"),
        QStringLiteral("ref"),    QStringLiteral("ref_src"),     QStringLiteral("fbclid"),
        QStringLiteral("gclid"),  QStringLiteral("msclkid"),     QStringLiteral("yclid"),
        QStringLiteral("_hsenc"), QStringLiteral("_hsmi"),       QStringLiteral("mc_cid"),
        QStringLiteral("mc_eid"), QStringLiteral("igshid"),      QStringLiteral("scm"),
        QStringLiteral("wfr"),    QStringLiteral("share_token"), QStringLiteral("sharer_shareid")};
    // Names are compared in lower case, so "UTM_Source" and "FBCLID" are dropped too.
    const QString lower = name.toLower();
    return lower.startsWith(u"utm_") || names.contains(lower);
}

// Engines shorten titles differently, so closing dots and ellipses are removed: "Some Title ..."
// and "some title" give the same key.
QString titleKey(const QString& title) {
    QString key = title.simplified().toCaseFolded();
    while (key.endsWith(u'.') || key.endsWith(u'…'))
        key.chop(1);
    return key.trimmed();
}

// Ranks 1 and 4 give 1 + 0.25 = 1.25 and so beat a single first place, which gives 1. A rank of 0
// means not found and must be left out of the division.
double scoreOf(const QList<int>& ranks) {
    double score = 0;
    for (int rank : ranks)
        if (rank > 0)
            score += 1.0 / rank;
    return score;
}

// Gives 0 when no engine has ranked the row yet, which joinResult takes as "nothing to beat".
int bestRank(const MergedResult& row) {
    int best = 0;
    for (int rank : row.ranks)
        if (rank > 0 && (best == 0 || rank < best))
            best = rank;
    return best;
}

// Ranks 2 and 2 score 1.0, the same as one first place; the best rank then puts the first place
// ahead. The stable sort keeps rows equal in both in the order they came.
void sortByAgreement(QList<MergedResult>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const MergedResult& a, const MergedResult& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return bestRank(a) < bestRank(b);
    });
}

// Takes the text of the result ranked better than the row's best so far, and a real address over a link
// through an engine.
void joinResult(MergedResult& row, const FoundResult& found, int engine, int rank) {
    // Has to be taken before the rank is stored below, otherwise the new rank would already be
    // part of the best and could not beat it.
    const int best = bestRank(row);
    if (row.ranks[engine] == 0 || rank < row.ranks[engine])
        row.ranks[engine] = rank;
    const bool better = best == 0 || rank < best;
    // Independent of the rank: a real address from tenth place still replaces an engine's redirect
    // from first place, while title and link stay with the better one.
    if (row.viaEngine && !found.viaEngine) {
        row.address = found.address;
        row.viaEngine = false;
    }
    if (better || row.title.isEmpty()) {
        row.title = found.title;
        row.link = found.link.isEmpty() ? found.address : found.link;
        if (!found.snippet.isEmpty())
            row.snippet = found.snippet;
        if (!found.site.isEmpty())
            row.site = found.site;
    }
    // A result ranked worse still fills what the better one left empty.
    if (row.snippet.isEmpty())
        row.snippet = found.snippet;
    if (row.site.isEmpty())
        row.site = found.site;
}

QString siteOfAddress(const QString& address) {
    return siteKey(QUrl(address).host());
}

} // namespace

// A path "/a/" with the query "b=2&utm_source=x&a=1" gives "/a?a=1&b=2" after the host. The key
// serves for comparing only and is not an address to open.
QString addressKey(const QString& address) {
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != u"http" && scheme != u"https" && scheme != u"ftp"))
        return {};
    QString host = url.host().toLower();
    if (host.startsWith(u"www."))
        host = host.mid(4);
    // QUrl gives -1 where no port is written. The port must fit its scheme: 443 is dropped for
    // https but kept for http.
    const int port = url.port();
    const bool defaultPort = port < 0 || (port == 80 && scheme == u"http") ||
                             (port == 443 && scheme == u"https") || (port == 21 && scheme == u"ftp");
    QString key = scheme == u"ftp" ? QStringLiteral("ftp://") : QStringLiteral("//");
    key += host;
    if (!defaultPort)
        key += u':' + QString::number(port);
    // The encoded form keeps an escaped slash or question mark apart from a real one. Removing
    // every closing slash makes "/" and an empty path alike.
    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(u'/'))
        path.chop(1);
    key += path;
    QList<std::pair<QString, QString>> kept;
    for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyEncoded))
        if (!isTrackingParameter(name))
            kept.append({name, value});
    // Sorted by name alone and stably, so a parameter given several times keeps the order of its
    // values, which may matter to the site.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (qsizetype i = 0; i < kept.size(); ++i)
        key += (i == 0 ? u'?' : u'&') + kept[i].first + u'=' + kept[i].second;
    const QString fragment = url.fragment(QUrl::FullyEncoded);
    if (fragment.startsWith(u'/') || fragment.startsWith(u'!'))
        key += u'#' + fragment;
    return key;
}

QString siteKey(const QString& site) {
    QString host = site.trimmed().toLower();
    // The scheme must go first, since the colon after it would otherwise count as the end of the
    // host below.
    if (const qsizetype scheme = host.indexOf(QStringLiteral("://")); scheme >= 0)
        host = host.mid(scheme + 3);
    static const QRegularExpression hostEnd(QStringLiteral("[/\\s?#:…]"));
    const qsizetype end = host.indexOf(hostEnd);
    if (end >= 0)
        host.truncate(end);
    if (host.startsWith(u"www."))
        host = host.mid(4);
    return host;
}

int MergedResult::engineCount() const {
    return int(std::count_if(ranks.begin(), ranks.end(), [](int rank) { return rank > 0; }));
}

QList<MergedResult> mergeResults(const QList<EngineResults>& engines) {
    QList<MergedResult> rows;
    QHash<QString, qsizetype> byAddress;
    QHash<QString, qsizetype> byTitleAndSite;
    QList<QString> rowKeys; // each row's address key, empty while its real address is unknown
    // Returns the index of the row a result belongs to, adding a row if none fits. The address key
    // is tried first; title and site serve when the key is empty or new.
    const auto rowFor = [&](const FoundResult& found) -> qsizetype {
        // The line break cannot occur in a simplified title, so title and site cannot run into
        // each other.
        const QString titleSite = titleKey(found.title) + u'\n' +
                                  (found.viaEngine ? siteKey(found.site) : siteOfAddress(found.address));
        const QString key = found.viaEngine ? QString() : addressKey(found.address);
        qsizetype row = -1;
        if (!key.isEmpty())
            row = byAddress.value(key, -1);
        if (row < 0)
            row = byTitleAndSite.value(titleSite, -1);
        // Two known addresses that differ are two results, whatever their titles.
        if (row >= 0 && !key.isEmpty() && !rowKeys[row].isEmpty() && rowKeys[row] != key)
            row = -1;
        if (row < 0) {
            row = rows.size();
            MergedResult fresh;
            // Starts as unknown so that joinResult takes over the first real address it meets.
            fresh.viaEngine = true;
            fresh.ranks = QList<int>(engines.size(), 0);
            rows.append(fresh);
            rowKeys.append(QString());
        }
        // A row found by its title alone takes the first known key here; after that, a result with
        // another key gets a row of its own.
        if (!key.isEmpty()) {
            byAddress.insert(key, row);
            if (rowKeys[row].isEmpty())
                rowKeys[row] = key;
        }
        // The first row with this title and site keeps the entry, so later results without a real
        // address join that one.
        if (!byTitleAndSite.contains(titleSite))
            byTitleAndSite.insert(titleSite, row);
        return row;
    };
    for (qsizetype engine = 0; engine < engines.size(); ++engine) {
        const QList<FoundResult>& results = engines[engine].results;
        for (qsizetype i = 0; i < results.size(); ++i) {
            const qsizetype row = rowFor(results[i]);
            if (rows[row].address.isEmpty())
                rows[row].address = results[i].address;
            // Ranks start from 1 because 0 stands for "not found"; they count positions in the
            // engine's own list.
            joinResult(rows[row], results[i], int(engine), int(i) + 1);
        }
    }
    for (MergedResult& row : rows)
        row.score = scoreOf(row.ranks);
    sortByAgreement(rows);
    return rows;
}

QList<MergedResult> filterMerged(const QList<MergedResult>& merged, const MergeFilter& filter) {
    QList<MergedResult> kept;
    // Taken by value on purpose: the ranks are changed below while the merged list must stay whole
    // for the next filter.
    for (MergedResult row : merged) {
        for (int engine : filter.leftOut)
            if (engine >= 0 && engine < row.ranks.size())
                row.ranks[engine] = 0;
        // Counted after the ranks were removed: a row found by engines 0 and 1 counts as one
        // engine's when 1 is left out. A row with no engine left goes even if atLeast is 0.
        const int count = row.engineCount();
        if (count == 0 || count < filter.atLeast)
            continue;
        // AnyEngine is negative, so it asks only for a count of one. With alone = 2, the one rank
        // left must also be that of engine 2; an index beyond the list reads as 0 and keeps
        // nothing.
        if (filter.alone != MergeFilter::Off &&
            (count != 1 || (filter.alone >= 0 && row.ranks.value(filter.alone) == 0)))
            continue;
        row.score = scoreOf(row.ranks);
        kept.append(row);
    }
    sortByAgreement(kept);
    return kept;
}
