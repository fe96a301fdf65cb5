/*
 * Serves the entries to views as a flat table and takes name edits back into them. Changes to the
 * row set run between the matching begin and end calls, which keep attached views and their
 * indexes in step. An edit passes through flags, which offers only the name column, and then
 * setData, which stores the bytes before signalling.
 */
#include "navigator/SiteListModel.h"

#include "core/GbText.h"

void SiteListModel::replaceAll(QList<SiteEntry> entries) {
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

void SiteListModel::append(const SiteEntry& entry) {
    // The size before the append is the new row's index: with three entries, row 3.
    const int row = int(m_entries.size());
    beginInsertRows(QModelIndex(), row, row);
    m_entries.append(entry);
    endInsertRows();
}

// The row must exist; it is not checked here.
void SiteListModel::remove(int row) {
    beginRemoveRows(QModelIndex(), row, row);
    m_entries.removeAt(row);
    endRemoveRows();
}

int SiteListModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so a valid parent reports none.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int SiteListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SiteListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const SiteEntry& site = m_entries.at(index.row());
    return fromGb(index.column() == NameColumn ? site.name : site.address);
}

QVariant SiteListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == NameColumn ? QStringLiteral("站点名称") : QStringLiteral("地址");
}

Qt::ItemFlags SiteListModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags base = QAbstractTableModel::flags(index);
    return index.isValid() && index.column() == NameColumn ? base | Qt::ItemIsEditable : base;
}

bool SiteListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || index.column() != NameColumn ||
        !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    // Works directly on the stored name; when it returns false, views get no change signal.
    if (!renameGbText(m_entries[index.row()].name, value.toString()))
        return false;
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}
