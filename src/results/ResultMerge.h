#pragma once

#include "results/PageReading.h"

#include <QList>
#include <QSet>
#include <QString>

// The address as merging compares it: http and https alike, the host in lower case without "www.", no
// default port, no trailing slash, no fragment (but a route after "#/" or "#!", which hash-routed sites
// show their pages by), no common tracking parameters (utm_*, spm, from, …), the other parameters in order
// of name. Empty for an address that is not http, https or ftp.
QString addressKey(const QString& address);
// The site as merging compares it: the host a shown site names ("www.Example.com/a/…" → "example.com").
QString siteKey(const QString& site);

struct EngineResults {
    QString engine; // its name, as the engine list shows it
    QList<FoundResult> results;
};

// One distinct result with its rank at each engine (from 1; 0 where that engine did not find it).
struct MergedResult {
    QString title;
    QString address;
    QString link;
    QString snippet;
    QString site;
    bool viaEngine = false;
    QList<int> ranks;
    double score = 0;

    int engineCount() const;
};

// One row per distinct result: results are one when their address keys are the same; those whose real
// address is unknown are one by title and site, and join the row of a known address with that title and
// site. Ordered by agreement: the sum over engines of 1/rank, then the best rank, then the order found.
// The row shows the text of the engine that ranks it best, and its real address where any engine knew it.
QList<MergedResult> mergeResults(const QList<EngineResults>& engines);

struct MergeFilter {
    static constexpr int AnyEngine = -1;
    static constexpr int Off = -2;
    // Only what one engine alone found: that engine, AnyEngine for any one, or Off.
    int alone = Off;
    // Only what at least this many engines agree on.
    int atLeast = 1;
    // Engines left out: their ranks are dropped before the rest of the filter and the order.
    QSet<int> leftOut;
};

// The rows the filter keeps, in their order by agreement among the engines that stay.
QList<MergedResult> filterMerged(const QList<MergedResult>& merged, const MergeFilter& filter);
