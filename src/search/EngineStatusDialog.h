#pragma once

#include "search/EngineFigures.h"

#include <QAbstractTableModel>
#include <QDialog>

class EngineCatalogue;
class QSortFilterProxyModel;
class QTableView;

// Every engine of every category, as the catalogue lists them, with its figures over its last searches.
// Each column sorts by its value (EngineStatusModel::SortRole): the category and the position in tab
// order, the success rate and the load time as numbers, engines without a time after those with one.
class EngineStatusModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        CategoryColumn,
        PositionColumn,
        NameColumn,
        SuccessColumn,
        TimeColumn,
        StateColumn,
        ColumnCount
    };
    static constexpr int SortRole = Qt::UserRole;

    struct Row {
        int category = 0;
        int position = 0; // from 1, as the editor counts
        QString name;
        EngineFigures figures;
    };

    EngineStatusModel(EngineCatalogue& catalogue, EngineRecord& record, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant text(const Row& row, int column) const;
    QVariant sortValue(const Row& row, int column) const;

    QList<Row> m_rows;
};

// 引擎状态: the table of EngineStatusModel, sortable by a click on a column's header, and 关闭.
class EngineStatusDialog final : public QDialog {
    Q_OBJECT
public:
    EngineStatusDialog(EngineCatalogue& catalogue, EngineRecord& record, QWidget* parent = nullptr);

    QTableView* table() const { return m_table; }
    QSortFilterProxyModel* sorted() const { return m_sorted; }

private:
    QTableView* m_table = nullptr;
    QSortFilterProxyModel* m_sorted = nullptr;
};

// Opens the dialog over the window, or brings the open one forward; it shows the record as it stands when
// opened.
EngineStatusDialog* openEngineStatusDialog(QWidget& window, EngineCatalogue& catalogue, EngineRecord& record);
