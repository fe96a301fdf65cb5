/*
 * Shows the catalogue's engines in a sortable table with the figures of their last searches. The
 * model takes its rows once, in its constructor, from the catalogue and the record, so an open
 * dialog does not follow later searches. For each cell, data gives words to the display role and a
 * plain value to SortRole, and the proxy between model and table orders the rows by that value.
 * openEngineStatusDialog brings an open dialog forward or builds a new one, which deletes itself
 * on closing.
 */
#include "search/EngineStatusDialog.h"

#include "core/GbText.h"
#include "search/EngineCatalogue.h"
#include "search/SearchCategories.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <limits>

namespace {

// Must stand in the order of EngineStatusModel::Column, as headerData picks a caption by its
// column number.
const QStringList ColumnCaptions{QStringLiteral("分类"),     QStringLiteral("位置"),
                                 QStringLiteral("搜索引擎"), QStringLiteral("成功"),
                                 QStringLiteral("载入时间"), QStringLiteral("状态")};

// The state column sorts the engines that failed their last searches apart from the rest, and those with
// no record apart again.
enum class State { NoRecord, Working, FailingLately };

// The enum's order is the sort order: ascending puts engines without a record first, then the
// working ones, then those failing lately.
State stateOf(const EngineFigures& figures) {
    if (figures.searches == 0)
        return State::NoRecord;
    return figures.failingLately ? State::FailingLately : State::Working;
}

} // namespace

EngineStatusModel::EngineStatusModel(EngineCatalogue& catalogue, EngineRecord& record, QObject* parent)
    : QAbstractTableModel(parent) {
    for (int category = 0; category < SearchCategoryCount; ++category) {
        const QList<EngineRow>& engines = catalogue.engines(category);
        for (int position = 0; position < engines.size(); ++position) {
            const QByteArray& name = engines[position].name;
            // The record is asked with the name's raw bytes, as its keys hold them; the decoded
            // name is only for showing. The first loads call may read the record's file.
            m_rows.append({category, position + 1, fromGb(name),
                           figuresOf(record.loads({searchCategories()[category].folder, name}))});
        }
    }
}

int EngineStatusModel::rowCount(const QModelIndex& parent) const {
    // A table has rows only under the invalid root index; a cell has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int EngineStatusModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant EngineStatusModel::text(const Row& row, int column) const {
    const EngineFigures& figures = row.figures;
    switch (column) {
    case CategoryColumn:
        return searchCategories()[row.category].tabCaption;
    case PositionColumn:
        return row.position;
    case NameColumn:
        return row.name;
    case SuccessColumn:
        // Gives the counts alone: the time has its own column, and the loads without a readable
        // result are told in the tool tip.
        return figures.searches == 0 ? QStringLiteral("无记录")
                                     : QStringLiteral("%1/%2 成功").arg(figures.loaded).arg(figures.searches);
    case TimeColumn:
        return figures.medianMilliseconds ? secondsText(*figures.medianMilliseconds) : QString();
    // Stands for StateColumn, the one column without a case above.
    default:
        switch (stateOf(figures)) {
        case State::NoRecord:
            return QString();
        case State::Working:
            return QStringLiteral("正常");
        case State::FailingLately:
            return failingText();
        }
        return {};
    }
}

// Within a column the rows all give the same type, be it int, string, double or qint64, so the
// proxy compares like with like. A missing figure gets a value at one end instead of an empty one.
QVariant EngineStatusModel::sortValue(const Row& row, int column) const {
    const EngineFigures& figures = row.figures;
    switch (column) {
    // Position 7 of category 2 gives 200007. The order holds while a category has fewer than
    // 100000 engines.
    case CategoryColumn:
        // Tab order, and the engines of a category in their positions.
        return row.category * 100000 + row.position;
    case PositionColumn:
        return row.position;
    case NameColumn:
        return row.name;
    // 9 of 10 gives 0.90001 and 45 of 50 gives 0.90005. With at most 50 searches the addition
    // stays at or below 0.00005, less than the gap between two different rates, so it decides only
    // between equal ones. No record gives -1, below an engine that failed every time with a rate
    // of 0.
    case SuccessColumn:
        // Of two equal rates, the one over more searches is surer.
        return figures.successRate() ? *figures.successRate() + figures.searches * 1e-6 : -1.0;
    // An engine with no load to time, such as one at 0 of 5, gets the largest number and so comes
    // last in ascending order.
    case TimeColumn:
        return figures.medianMilliseconds ? *figures.medianMilliseconds : std::numeric_limits<qint64>::max();
    default:
        return int(stateOf(figures));
    }
}

QVariant EngineStatusModel::data(const QModelIndex& index, int role) const {
    // Turns away an invalid index and one outside the table, so that the row lookup below stays in
    // range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return text(row, index.column());
    case SortRole:
        return sortValue(row, index.column());
    // The same for every column, so the whole row explains itself wherever the pointer rests.
    case Qt::ToolTipRole:
        return figuresDescription(row.figures);
    case Qt::DecorationRole:
        // A shape beside the words, which say it as well: never a colour alone.
        return index.column() == StateColumn && row.figures.failingLately
                   ? QVariant(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning))
                   : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == PositionColumn || index.column() == TimeColumn
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant();
    default:
        return {};
    }
}

QVariant EngineStatusModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The other roles and the vertical header keep Qt's defaults.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return ColumnCaptions.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

EngineStatusDialog::EngineStatusDialog(EngineCatalogue& catalogue, EngineRecord& record, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("EngineStatusDialog"));
    setWindowTitle(QStringLiteral("引擎状态"));
    auto* model = new EngineStatusModel(catalogue, record, this);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(model);
    // Without this the proxy would sort by the displayed words, where "10/10" comes before "9/10".
    m_sorted->setSortRole(EngineStatusModel::SortRole);
    // Affects strings only, which here means the names.
    m_sorted->setSortLocaleAware(true);

    // Made without a parent; adding it to the layout below hands it to the dialog.
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("engineStatusTable"));
    m_table->setAccessibleName(QStringLiteral("搜索引擎状态"));
    m_table->setModel(m_sorted);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Settings for a single column need that column to exist, so they come after setModel. The
    // name takes the width the other columns leave.
    m_table->horizontalHeader()->setSectionResizeMode(EngineStatusModel::NameColumn, QHeaderView::Stretch);
    m_table->setColumnWidth(EngineStatusModel::CategoryColumn, 100);
    m_table->setColumnWidth(EngineStatusModel::PositionColumn, 50);
    m_table->setColumnWidth(EngineStatusModel::SuccessColumn, 100);
    m_table->setColumnWidth(EngineStatusModel::TimeColumn, 80);
    m_table->setColumnWidth(EngineStatusModel::StateColumn, 160);
    // Turning sorting on already sorts by whatever column the header marks, so the starting order
    // is set after it.
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(EngineStatusModel::CategoryColumn, Qt::AscendingOrder);

    auto* hint =
        new QLabel(QStringLiteral("每个搜索引擎最近 %1 次搜索的记录：成功的次数，载入时间取成功各次的中位数。"
                                  "单击列标题可按该列排序。")
                       .arg(EngineRecord::MaxLoads));
    hint->setObjectName(QStringLiteral("engineStatusHint"));
    hint->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QPushButton* close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setText(QStringLiteral("关闭"));
    close->setAccessibleName(close->text());
    // Close has the reject role, so the box emits rejected and not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    // The stretch of 1 gives all extra height to the table.
    layout->addWidget(m_table, 1);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    resize(720, 480);
}

EngineStatusDialog* openEngineStatusDialog(QWidget& window, EngineCatalogue& catalogue,
                                           EngineRecord& record) {
    // The dialog is made with the window as its parent, so a search among direct children finds
    // it, and each window has its own.
    if (auto* open = window.findChild<EngineStatusDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* dialog = new EngineStatusDialog(catalogue, record, &window);
    // Closing destroys the dialog, so the next call builds one with fresh figures. A caller must
    // not use the returned pointer after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Shows without blocking, so the caller goes on at once. The catalogue and the record were
    // used only while building the rows and need not outlive the dialog.
    dialog->show();
    return dialog;
}
