/*
 * Shows the download list as a table with buttons that act on the selected row. The view's
 * selection is the shared state: mirrorSelection turns it into enabled buttons, and each command
 * reads it again when it runs, so no row number goes stale. Changes in the list pick a new row
 * where none is selected and refresh the buttons. Opening ends in a callback that arrives with the
 * outcome, and the handlers wired in the constructor run their commands through guarded.
 */
#include "window/downloads/DownloadsWindow.h"

#include "core/CommandGuard.h"
#include "core/Dialogs.h"
#include "core/Shell.h"
#include "pages/model/DownloadList.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The 进度 cell of a running entry whose size is known draws a progress bar with its percentage.
class ProgressDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Without a valid percentage the cell is painted as ordinary text. Otherwise the role gives
    // the length of the bar and the cell's display text is written on it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QVariant percent = index.data(DownloadList::PercentRole);
        if (!percent.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionProgressBar bar;
        bar.rect = option.rect.adjusted(2, 2, -2, -2);
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = percent.toInt();
        bar.text = index.data().toString();
        bar.textVisible = true;
        // Styles can take the bar's direction from this flag; without it the bar could be drawn as
        // a vertical one.
        bar.state = option.state | QStyle::State_Horizontal;
        bar.palette = option.palette;
        QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter);
    }
};

// Push buttons in a dialog are auto-default, so Enter in the list could press one of them. Turning
// that off leaves Enter to the view's activated signal.
QPushButton* addButton(QHBoxLayout* row, const QString& name, const QString& text) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

} // namespace

DownloadsWindow::DownloadsWindow(DownloadList& list, Dialogs& dialogs, Shell& shell, QWidget* parent)
    : QDialog(parent), m_list(list), m_dialogs(dialogs), m_shell(shell) {
    setObjectName(QStringLiteral("downloadsWindow"));
    setWindowTitle(QStringLiteral("下载列表"));
    resize(680, 260);
    setSizeGripEnabled(true);

    m_view = new QTreeView;
    m_view->setObjectName(QStringLiteral("downloadsView"));
    m_view->setAccessibleName(QStringLiteral("下载列表"));
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setModel(&m_list);
    // The view does not take ownership of a column delegate, so the delegate is made its child.
    m_view->setItemDelegateForColumn(DownloadList::ProgressColumn, new ProgressDelegate(m_view));
    QHeaderView* header = m_view->header();
    // The free width goes to the name column instead of the last one.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(DownloadList::NameColumn, QHeaderView::Stretch);
    header->resizeSection(DownloadList::SizeColumn, 90);
    header->resizeSection(DownloadList::ProgressColumn, 110);
    header->resizeSection(DownloadList::StateColumn, 200);

    auto* buttons = new QHBoxLayout;
    m_open = addButton(buttons, QStringLiteral("openDownload"), QStringLiteral("打开(&O)"));
    m_openFolder =
        addButton(buttons, QStringLiteral("openDownloadFolder"), QStringLiteral("打开所在文件夹(&F)"));
    m_cancel = addButton(buttons, QStringLiteral("cancelDownload"), QStringLiteral("取消(&C)"));
    m_remove = addButton(buttons, QStringLiteral("removeDownload"), QStringLiteral("从列表中删除(&R)"));
    buttons->addStretch();
    QPushButton* close = addButton(buttons, QStringLiteral("closeDownloads"), QStringLiteral("关闭"));

    // The view and the buttons were made without a parent; adding them to this layout makes them
    // children of the dialog.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addLayout(buttons);

    connect(m_open, &QPushButton::clicked, this, [this] { guarded([this] { openSelected(); }); });
    connect(m_openFolder, &QPushButton::clicked, this, [this] { guarded([this] { openSelectedFolder(); }); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { guarded([this] { cancelSelected(); }); });
    connect(m_remove, &QPushButton::clicked, this, [this] { guarded([this] { removeSelected(); }); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Activation does not look at the open button, so openSelected can run here on an entry in any
    // state.
    connect(m_view, &QAbstractItemView::activated, this, [this] { guarded([this] { openSelected(); }); });

    auto* remove = new QAction(this);
    remove->setShortcut(QKeySequence::Delete);
    remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(remove, &QAction::triggered, this, [this] { guarded([this] { removeSelected(); }); });
    addAction(remove);

    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DownloadsWindow::mirrorSelection);
    // An entry can go from running to finished while it stays selected, which changes the buttons
    // without a selection signal.
    connect(&m_list, &QAbstractItemModel::dataChanged, this, &DownloadsWindow::mirrorSelection);
    // With three entries, removing row 2 leaves two, and min(2, 1) selects row 1; removing row 0
    // selects the new row 0. An emptied list selects nothing.
    connect(&m_list, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first) {
        // The user goes on from where the removed entry stood.
        if (!selectedRow() && m_list.count() > 0)
            selectRow(std::min(first, m_list.count() - 1));
        mirrorSelection();
    });
    // A new entry does not move an existing selection; only without one is the first row taken.
    connect(&m_list, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!selectedRow())
            selectRow(0);
        mirrorSelection();
    });
    // Sets the buttons for the starting state, before a signal has arrived.
    mirrorSelection();
}

void DownloadsWindow::guarded(const std::function<void()>& command) {
    runGuarded(m_dialogs, command);
}

// Serves the first showing and later ones alike. show alone does not bring a window that is
// already visible to the front, hence raise and activateWindow. Focus goes to the list so that the
// arrow keys, Enter and Delete work at once.
void DownloadsWindow::present() {
    if (!selectedRow() && m_list.count() > 0)
        selectRow(0);
    show();
    raise();
    activateWindow();
    m_view->setFocus(Qt::OtherFocusReason);
}

// The view allows a single selection, so the first row is the only one.
std::optional<int> DownloadsWindow::selectedRow() const {
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().row();
}

// Moves the current index together with the selection, so the arrow keys go on from this row. The
// row must exist in the list.
void DownloadsWindow::selectRow(int row) {
    const QModelIndex at = m_list.index(row, 0);
    m_view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
}

// An empty optional equals no state, so without a selection all four buttons are off. A running
// entry enables the folder and cancel buttons; a finished one enables open, folder and remove.
void DownloadsWindow::mirrorSelection() {
    const std::optional<int> row = selectedRow();
    const std::optional<DownloadEntry::State> state =
        row ? std::optional(m_list.at(*row).state) : std::nullopt;
    m_open->setEnabled(state == DownloadEntry::State::Finished);
    m_openFolder->setEnabled(row.has_value());
    m_cancel->setEnabled(state == DownloadEntry::State::Running);
    m_remove->setEnabled(state && *state != DownloadEntry::State::Running);
}

void DownloadsWindow::openSelected() {
    openSelectedAs(fileToOpen, fileNotOpenedText);
}

void DownloadsWindow::openSelectedFolder() {
    openSelectedAs(folderToOpen, folderNotOpenedText);
}

// The two function pointers are what sets opening a file apart from opening its folder. A refusal
// is told at once and the shell is not asked.
void DownloadsWindow::openSelectedAs(DownloadOpening (*opening)(const DownloadEntry&),
                                     QString (*notOpenedText)(const QString&, Shell::Opening)) {
    const std::optional<int> row = selectedRow();
    if (!row)
        return;
    // A copy, because the outcome comes later, when the row may have moved or gone.
    const DownloadEntry entry = m_list.at(*row);
    const DownloadOpening target = opening(entry);
    if (!target.refusal.isEmpty()) {
        tell(target.refusal);
        return;
    }
    m_shell.openLocal(target.path, this, [this, entry, opening, notOpenedText](Shell::Opening outcome) {
        if (outcome == Shell::Opening::Opened)
            return;
        guarded([&] {
            // The opener may have failed because the file went meanwhile: that is the news.
            const DownloadOpening now = opening(entry);
            tell(now.refusal.isEmpty() ? notOpenedText(now.path, outcome) : now.refusal);
        });
    });
}

// The boxes belong to the main window, which the desktop activates when one closes; the user goes on here.
void DownloadsWindow::tell(const QString& text) {
    m_dialogs.information(text);
    activateWindow();
}

void DownloadsWindow::cancelSelected() {
    if (const std::optional<int> row = selectedRow())
        m_list.cancel(*row);
}

// The rowsRemoved handler then chooses the next row and updates the buttons.
void DownloadsWindow::removeSelected() {
    if (const std::optional<int> row = selectedRow())
        m_list.remove(*row);
}
