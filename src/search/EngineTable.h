#pragma once

#include "search/EngineEdits.h"
#include "search/EngineFigures.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

// The engine editor's table: one row per engine of a category, in its search position, with 名称, 搜索地址,
// 编码, 说明, 记录 (the engine's figures over its last searches) and 读取规则 (how its result page is read).
// The model edits the editor's drafts in place; the view makes an editor only for the cell being edited, so a
// category of any size opens at once.

class EngineTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        NameColumn,
        AddressColumn,
        EncodingColumn,
        NoteColumn,
        FiguresColumn,
        SuggestionColumn,
        RuleColumn,
        ColumnCount
    };
    // The figures of the engine in a row, as the record knows it by the name the row will be written with.
    using FiguresOf = std::function<EngineFigures(int row)>;

    using QAbstractTableModel::QAbstractTableModel;

    // Shows these drafts, which the model then changes; they must stay until another list is shown.
    void showEngines(QList<EngineDraft>* engines);
    // Without it the 记录 column stays empty.
    void setFigures(FiguresOf figures) { m_figures = std::move(figures); }

    void append(const EngineDraft& draft);
    void remove(int row);
    void swap(int row, int other);
    // Takes the engine out of its row and puts it in another; those between shift by one.
    void moveTo(int row, int to);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static const QStringList EncodingChoices;

private:
    // Every row's note and shade follow its position.
    void positionsChanged();

    QVariant figuresData(int row, int role) const;

    QList<EngineDraft>* m_engines = nullptr;
    FiguresOf m_figures;
};

// Opens the 编码 cell as a choice of the encodings the search knows; other cells as a line of text.
class EngineCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Tab and Shift+Tab go on to the dialog's next control, also from a cell being edited (which they close,
// keeping what was typed), and so do Ctrl+Tab and Ctrl+Shift+Tab; the arrow keys walk the cells.
class EngineTableView final : public QTableView {
    Q_OBJECT
public:
    explicit EngineTableView(QWidget* parent = nullptr);

    void leave(bool forward) { focusNextPrevChild(forward); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
