#pragma once

#include "results/ResultMerge.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>

// The merged list as the panel shows it: one row per distinct result, in order by agreement, through the
// filter. Every text is the page's plain text; the view must never take it for markup.
class MergedResultsModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        SnippetRole = Qt::UserRole + 1,
        SiteRole,
        AddressRole,      // the address a click opens: the real one, or the engine's link as it stands
        BadgesRole,       // QStringList: "百度 1", one per engine that found it, in engine order
        BadgeEnginesRole, // QList<int>: the engine of each badge
    };

    explicit MergedResultsModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    // What the engines gave so far, in engine order.
    void setResults(const QList<EngineResults>& engines);
    void setFilter(const MergeFilter& filter);
    const MergeFilter& filter() const { return m_filter; }
    const QStringList& engineNames() const { return m_engines; }
    // The rows shown, in order.
    const QList<MergedResult>& rows() const { return m_rows; }
    // Of every engine's results, unfiltered.
    qsizetype mergedCount() const { return m_merged.size(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void refilter();

    QStringList m_engines;
    QList<MergedResult> m_merged;
    QList<MergedResult> m_rows;
    MergeFilter m_filter;
};

// "百度 1": an engine's name and the result's rank there.
QString badgeText(const QString& engine, int rank);
