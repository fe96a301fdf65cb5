/*
 * Presents a list of engine drafts as an editable table: the model reads and writes the drafts
 * through a pointer it does not own, the delegate supplies the cell editors, and the view settles
 * where Tab goes. An edit travels from the cell's editor through the delegate's setModelData to
 * the model's setData, which changes the draft and then signals every cell whose text depends on
 * it. Because a row's number is the engine's search position, taking out or moving a row also
 * refreshes the notes and shades of the others. The encoding is kept as written and only shown
 * under its usual name, so looking at a cell never rewrites it.
 */
#include "search/EngineTable.h"

#include "core/EncodingNames.h"
#include "core/GbText.h"
#include "search/KeywordEncoding.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPalette>
#include <QStyle>

namespace {

// The searched test comes first, so a position that fails both tests gets only the first note. An
// empty result means there is nothing to say about the position.
QString positionNote(int position) {
    if (!positionIsSearched(position))
        return QStringLiteral("不参与搜索（只用前十个）");
    if (!positionTakesKeyword(position))
        return QStringLiteral("只打开地址，不带关键词");
    return QString();
}

// A blank text counts as UTF-8 in keywordEncodingNamed, so an empty encoding is not unknown.
bool isUnknownEncoding(const QString& written) {
    return !keywordEncodingNamed(toGb(written));
}

// A name the search does not know stops the engine at every search: the note says so and what to do.
QString rowNote(int position, const EngineDraft& draft) {
    QString note = positionNote(position);
    if (isUnknownEncoding(draft.encoding)) {
        // The separator goes in only when a position note stands before it; an engine can have
        // both notes.
        if (!note.isEmpty())
            note += QStringLiteral("；");
        note += QStringLiteral("未知的编码，不能搜索");
    }
    return note;
}

// The order must follow EngineTableModel::Column: the header and the editors' accessible names
// look a caption up by column number.
const QStringList ColumnCaptions{
    QStringLiteral("名称"), QStringLiteral("搜索地址"), QStringLiteral("编码"),    QStringLiteral("说明"),
    QStringLiteral("记录"), QStringLiteral("搜索建议"), QStringLiteral("读取规则")};

// The encoding as the search reads it, by the name the choice offers: an empty line means UTF-8, and any
// spelling the search knows ("utf8", "cp936", " gbk ") shows as its usual name. An unknown name shows as
// written.
QString shownEncoding(const QString& written) {
    if (written.trimmed().isEmpty())
        return EngineTableModel::EncodingChoices.front();
    // usualEncodingName gives an empty result for a name it does not know, and the text then comes
    // back untrimmed, exactly as written.
    const QByteArray usual = usualEncodingName(toGb(written));
    return usual.isEmpty() ? written : QString::fromLatin1(usual);
}

} // namespace

// UTF-8 must stay first, because shownEncoding takes the front entry for an empty line.
const QStringList EngineTableModel::EncodingChoices{QStringLiteral("UTF-8"), QStringLiteral("GBK"),
                                                    QStringLiteral("GB18030"), QStringLiteral("GB2312"),
                                                    QStringLiteral("Big5")};

// The whole model is reset because rows of the old list mean nothing in the new one. A null
// pointer is allowed and gives a table without rows.
void EngineTableModel::showEngines(QList<EngineDraft>* engines) {
    beginResetModel();
    m_engines = engines;
    endResetModel();
}

void EngineTableModel::append(const EngineDraft& draft) {
    // Taken before the draft is added, so the old size is the new row's number: with three engines
    // the new one is row 3. A list must be shown first.
    const int row = rowCount();
    beginInsertRows({}, row, row);
    m_engines->append(draft);
    endInsertRows();
}

void EngineTableModel::remove(int row) {
    beginRemoveRows({}, row, row);
    m_engines->removeAt(row);
    endRemoveRows();
    // The engines below moved up by one, so one that was just outside the searched positions may
    // now be inside them.
    positionsChanged();
}

void EngineTableModel::swap(int row, int other) {
    m_engines->swapItemsAt(row, other);
    // No row is added or taken out, so two change signals are enough. Selection and persistent
    // indexes stay on their row numbers here, whereas in moveTo they travel with the engine.
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
    Q_EMIT dataChanged(index(other, 0), index(other, ColumnCount - 1));
}

void EngineTableModel::moveTo(int row, int to) {
    // beginMoveRows refuses a move of a row onto itself, and endMoveRows must not follow a refused
    // begin.
    if (row == to)
        return;
    // The model's move names the row before which the engine goes, as it stands before the move.
    beginMoveRows({}, row, row, {}, to > row ? to + 1 : to);
    // QList::move wants the final row instead. Moving row 1 to 3 passes 4 to beginMoveRows and 3
    // here; moving row 3 to 1 passes 1 to both.
    m_engines->move(row, to);
    endMoveRows();
    positionsChanged();
}

void EngineTableModel::positionsChanged() {
    // Without rows the last index would be built from row -1 and be invalid.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1),
                           {Qt::DisplayRole, Qt::ForegroundRole});
}

int EngineTableModel::rowCount(const QModelIndex& parent) const {
    // A cell has no children in a flat table, so any valid parent has no rows.
    return parent.isValid() || !m_engines ? 0 : int(m_engines->size());
}

int EngineTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant EngineTableModel::data(const QModelIndex& index, int role) const {
    // Without a list rowCount is 0 and no index passes this check, so m_engines is non-null below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (index.column() == FiguresColumn)
        return figuresData(index.row(), role);
    const EngineDraft& draft = m_engines->at(index.row());
    const auto text = [&]() -> QString {
        switch (index.column()) {
        case NameColumn:
            return draft.name;
        case AddressColumn:
            return draft.address;
        case EncodingColumn:
            // An editor must get the spelling of the file, or opening the cell could replace
            // "utf8" by "UTF-8".
            return role == Qt::EditRole ? draft.encoding : shownEncoding(draft.encoding);
        case SuggestionColumn:
            return draft.suggestions;
        case RuleColumn:
            // The words for a blank rule are for display only; in the edit role they would end up
            // in the draft as a rule.
            return role == Qt::EditRole || !draft.rule.trimmed().isEmpty() ? draft.rule
                                                                           : QStringLiteral("（通用读取）");
        default:
            return rowNote(index.row(), draft);
        }
    };
    switch (role) {
    case Qt::DisplayRole:
        return withVisibleLineBreaks(text());
    case Qt::EditRole:
        return text();
    case Qt::ToolTipRole:
        // Addresses are shortened in the middle; the tip holds them whole.
        if (index.column() == AddressColumn)
            return withVisibleLineBreaks(draft.address);
        if (index.column() == SuggestionColumn)
            return QStringLiteral("打字时向它询问搜索建议的地址，%s 是输入的文字；留空则不询问");
        if ((index.column() == EncodingColumn || index.column() == NoteColumn) &&
            isUnknownEncoding(draft.encoding))
            return QStringLiteral("未知的编码“%1”，这个搜索引擎不能搜索。请在“编码”中改选一种：%2")
                .arg(withVisibleLineBreaks(draft.encoding.trimmed()),
                     EncodingChoices.join(QStringLiteral("、")));
        return {};
    case Qt::DecorationRole:
        // A shape beside the words, which say it as well: never a colour alone.
        return index.column() == EncodingColumn && isUnknownEncoding(draft.encoding)
                   ? QVariant(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning))
                   : QVariant();
    case Qt::ForegroundRole:
        // An empty value leaves the view's own text colour in place.
        return positionIsSearched(index.row())
                   ? QVariant()
                   : QVariant(QApplication::palette().brush(QPalette::Disabled, QPalette::Text));
    default:
        return {};
    }
}

QVariant EngineTableModel::figuresData(int row, int role) const {
    // Calling an empty std::function would throw.
    if (!m_figures)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // The figures are asked for anew at each request and not kept, so a repaint shows what the
        // record holds then.
        return markedFiguresText(m_figures(row));
    case Qt::ToolTipRole:
        return figuresDescription(m_figures(row));
    case Qt::DecorationRole:
        // A shape beside the words, which say it as well: never a colour alone.
        return m_figures(row).failingLately
                   ? QVariant(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning))
                   : QVariant();
    default:
        return {};
    }
}

bool EngineTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    EngineDraft& draft = (*m_engines)[index.row()];
    // Maps the column to the draft's field. The note and figures columns have none and are
    // refused, which matches the columns that flags leaves read-only.
    QString* field = index.column() == NameColumn         ? &draft.name
                     : index.column() == AddressColumn    ? &draft.address
                     : index.column() == EncodingColumn   ? &draft.encoding
                     : index.column() == SuggestionColumn ? &draft.suggestions
                     : index.column() == RuleColumn       ? &draft.rule
                                                          : nullptr;
    if (!field)
        return false;
    *field = value.toString();
    // Sent after the write, because views read the new text in response. An open editor on this
    // cell is filled again through setEditorData.
    Q_EMIT dataChanged(index, index);
    // The note tells an unknown encoding.
    if (index.column() == EncodingColumn)
        Q_EMIT dataChanged(index.siblingAtColumn(NoteColumn), index.siblingAtColumn(NoteColumn));
    // A new name is a new engine for the record.
    if (index.column() == NameColumn)
        Q_EMIT dataChanged(index.siblingAtColumn(FiguresColumn), index.siblingAtColumn(FiguresColumn));
    return true;
}

Qt::ItemFlags EngineTableModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return index.column() == NoteColumn || index.column() == FiguresColumn ? flags
                                                                           : flags | Qt::ItemIsEditable;
}

QVariant EngineTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return ColumnCaptions.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QWidget* EngineCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    const QString caption = ColumnCaptions.value(index.column());
    if (index.column() != EngineTableModel::EncodingColumn) {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor->setAccessibleName(caption);
        return editor;
    }
    auto* choice = new QComboBox(parent);
    choice->setObjectName(QStringLiteral("encodingChoice"));
    choice->setAccessibleName(caption);
    // The wheel turns the choice only once it has the focus, never while it scrolls past.
    choice->setFocusPolicy(Qt::StrongFocus);
    // The name is stored as item data too, since setModelData writes the data and not the visible
    // text.
    for (const QString& name : EngineTableModel::EncodingChoices)
        choice->addItem(name, name);
    // A choice counts at once, whether clicked in the list or turned with the arrow keys; the cell stays open
    // until the focus leaves it.
    connect(choice, &QComboBox::activated, this,
            [this, choice] { Q_EMIT const_cast<EngineCellDelegate*>(this)->commitData(choice); });
    return choice;
}

void EngineCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* choice = qobject_cast<QComboBox*>(editor);
    if (!choice) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // The edit text is mapped to the name on offer: both "" and "utf8" become "UTF-8" and select
    // entry 0.
    const QString shown = shownEncoding(index.data(Qt::EditRole).toString());
    int at = choice->findText(shown.trimmed(), Qt::MatchFixedString); // any case
    if (at < 0) {
        // A name the search does not know stays as the file has it until another is chosen.
        choice->addItem(QStringLiteral("%1（未知）").arg(withVisibleLineBreaks(shown.trimmed())), shown);
        at = choice->count() - 1;
    }
    // Setting the index from code does not emit activated, so filling the choice commits nothing.
    choice->setCurrentIndex(at);
    // The starting entry is remembered on the editor itself, for setModelData to compare with; the
    // delegate holds no state per cell.
    choice->setProperty("shownIndex", at);
}

void EngineCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    auto* choice = qobject_cast<QComboBox*>(editor);
    if (!choice) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // Only a new choice changes the engine: opening the cell and leaving it keeps the line as written.
    if (choice->currentIndex() == choice->property("shownIndex").toInt())
        return;
    // For the added unknown entry the data is the name as written, without the label's "（未知）".
    model->setData(index, choice->currentData().toString(), Qt::EditRole);
    // The entry just written becomes the new starting point. The commit made when the focus leaves
    // then writes nothing, while going back to the earlier entry counts as a change again.
    choice->setProperty("shownIndex", choice->currentIndex());
}

// The view installs its delegate as an event filter on each editor. Tab is caught here because the
// base class would open the neighbouring cell for editing.
bool EngineCellDelegate::eventFilter(QObject* watched, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(watched);
    if (editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // The editor's parent is the view's viewport, and the viewport's parent is the view.
            auto* view = editor->parentWidget()
                             ? qobject_cast<EngineTableView*>(editor->parentWidget()->parentWidget())
                             : nullptr;
            // The text must be committed before the editor closes, or it would be lost. NoHint
            // then keeps the view from opening another cell.
            Q_EMIT commitData(editor);
            Q_EMIT closeEditor(editor, NoHint);
            if (view)
                view->leave(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

EngineTableView::EngineTableView(QWidget* parent) : QTableView(parent) {
    setTabKeyNavigation(false);
    // setItemDelegate takes no ownership, so the view is made the delegate's parent.
    setItemDelegate(new EngineCellDelegate(this));
}

void EngineTableView::keyPressEvent(QKeyEvent* event) {
    // Qt's own focus handling leaves Tab with Ctrl alone, so it is handled here. Shift+Tab may
    // arrive as Backtab or as Tab with Shift, and both go backward.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        (event->modifiers() & Qt::ControlModifier)) {
        leave(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    QTableView::keyPressEvent(event);
}
