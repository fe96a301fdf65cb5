/*
 * Holds the merged results twice, whole and filtered, and serves the filtered rows to the view.
 * New results are merged and then filtered, while a new filter only runs over the merge already
 * made. Both ways end in refilter, whose model reset tells the view and the panel, so names and
 * merge must be in place before it.
 */
#include "results/MergedResultsModel.h"

void MergedResultsModel::setResults(const QList<EngineResults>& engines) {
    m_engines.clear();
    for (const EngineResults& engine : engines)
        m_engines.append(engine.engine);
    m_merged = mergeResults(engines);
    refilter();
}

void MergedResultsModel::setFilter(const MergeFilter& filter) {
    m_filter = filter;
    refilter();
}

void MergedResultsModel::refilter() {
    // Slots of the about-to-reset signal still read the old rows, so m_rows may change only
    // between these two calls.
    beginResetModel();
    m_rows = filterMerged(m_merged, m_filter);
    endResetModel();
}

int MergedResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString badgeText(const QString& engine, int rank) {
    return QStringLiteral("%1 %2").arg(engine).arg(rank);
}

QVariant MergedResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const MergedResult& row = m_rows.at(index.row());
    QStringList badges;
    QList<int> engines;
    // Both lists grow together, so badge i belongs to engine engines[i]. Ranks 1, 0, 3 for engines
    // A, B, C give the badges "A 1" and "C 3" with the engines 0 and 2.
    for (qsizetype engine = 0; engine < row.ranks.size() && engine < m_engines.size(); ++engine)
        if (row.ranks.at(engine) > 0) {
            badges.append(badgeText(m_engines.at(engine), row.ranks.at(engine)));
            engines.append(int(engine));
        }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.title;
    case Qt::AccessibleDescriptionRole:
        return QStringList{row.site, badges.join(QStringLiteral(" · ")), row.snippet}.join(u'\n');
    case SnippetRole:
        return row.snippet;
    case SiteRole:
        return row.site;
    case AddressRole:
        return row.address;
    case BadgesRole:
        return badges;
    case BadgeEnginesRole:
        return QVariant::fromValue(engines);
    default:
        return {};
    }
}
