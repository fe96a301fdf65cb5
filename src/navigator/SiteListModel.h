#pragma once

#include "navigator/SiteEntry.h"

#include <QAbstractTableModel>
#include <QList>

// The shown site list: one row per entry, name and address columns. Entries stay GB bytes and are decoded
// only for the rows a view asks for, so a list of any length shows at once. Names can be edited in place;
// an edit stays here until the list is next written to its file.
class SiteListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { NameColumn, AddressColumn, ColumnCount };

    explicit SiteListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    const QList<SiteEntry>& entries() const { return m_entries; }
    const SiteEntry& entry(int row) const { return m_entries.at(row); }
    void replaceAll(QList<SiteEntry> entries);
    void append(const SiteEntry& entry);
    void remove(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    QList<SiteEntry> m_entries;
};
