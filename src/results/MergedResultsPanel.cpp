/*
 * Shows the merged list under a row of filters and turns clicks, keys and menu choices into
 * signals, leaving the opening and saving to whoever is connected. Each filter control leads to
 * applyFilter, which hands the model a whole new filter; the model resets, and the reset's slots
 * bring back the current row and update the count. The list's input is caught by eventFilter,
 * because a badge is only painted and has no widget of its own to click. Engines are known by
 * their position in the model's names, in the menu, the filter and the signals alike.
 */
#include "results/MergedResultsPanel.h"

#include "results/MergedResultsDelegate.h"
#include "results/MergedResultsModel.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These are the indexes of the combo box, so its items must be added in this order.
enum FilterKind { AllResults, OneEngineAlone, AtLeast };

} // namespace

MergedResultsPanel::MergedResultsPanel(MergedResultsModel& model, QWidget* parent)
    : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("mergedResults"));
    m_kind = new QComboBox;
    m_kind->setObjectName(QStringLiteral("resultsFilter"));
    m_kind->setAccessibleName(QStringLiteral("显示哪些结果"));
    m_kind->addItems(
        {QStringLiteral("全部结果"), QStringLiteral("只有一个引擎找到的"), QStringLiteral("几个引擎一致的")});
    m_agreeing = new QSpinBox;
    m_agreeing->setObjectName(QStringLiteral("agreeingEngines"));
    m_agreeing->setAccessibleName(QStringLiteral("至少几个引擎一致"));
    // One engine is no agreement, so the count starts at 2.
    m_agreeing->setRange(2, 10);
    m_agreeing->setPrefix(QStringLiteral("至少 "));
    m_agreeing->setSuffix(QStringLiteral(" 个"));
    m_agreeing->setEnabled(false);
    m_leaveOut = new QToolButton;
    m_leaveOut->setObjectName(QStringLiteral("leaveOutEngines"));
    m_leaveOut->setText(QStringLiteral("不含引擎"));
    m_leaveOut->setPopupMode(QToolButton::InstantPopup);
    m_leaveOutMenu = new QMenu(m_leaveOut);
    m_leaveOut->setMenu(m_leaveOutMenu);
    auto* save = new QPushButton(QStringLiteral("保存汇总结果…"));
    save->setObjectName(QStringLiteral("saveMergedResults"));
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("mergedCount"));
    m_count->setTextFormat(Qt::PlainText);

    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("mergedList"));
    m_list->setAccessibleName(QStringLiteral("结果汇总列表"));
    m_list->setModel(&m_model);
    // The view does not take ownership of a delegate, so the list is made its parent.
    m_list->setItemDelegate(new MergedResultsDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Keys arrive at the list itself, but mouse events at its viewport, so both are watched.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);

    auto* filters = new QHBoxLayout;
    filters->addWidget(m_kind);
    filters->addWidget(m_agreeing);
    filters->addWidget(m_leaveOut);
    filters->addStretch(1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(m_count, 1);
    foot->addWidget(save);
    setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(filters);
    layout->addWidget(m_list, 1);
    layout->addLayout(foot);

    // Connected only now, since filling the combo box and setting the range change their values
    // too, and applyFilter needs the menu and the button to exist.
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] { applyFilter(); });
    connect(m_agreeing, &QSpinBox::valueChanged, this, [this] { applyFilter(); });
    connect(save, &QPushButton::clicked, this, &MergedResultsPanel::saveRequested);
    // The rows are made again as pages are read: the row the user is on stays the current one.
    connect(&m_model, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_current = m_list->currentIndex().data(MergedResultsModel::AddressRole).toString(); });
    // setModel above connected the view first, so its own reset, which clears the current row, has
    // run by now and does not undo this choice. The row is found again by address, as its number
    // may have changed. If the filter hides it, no row is current, and the next reset has nothing
    // to bring back.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        for (int row = 0; !m_current.isEmpty() && row < m_model.rowCount(); ++row)
            if (m_model.index(row).data(MergedResultsModel::AddressRole).toString() == m_current) {
                m_list->setCurrentIndex(m_model.index(row));
                break;
            }
        rowsChanged();
    });
    // Has to come after the connections: it ends in a model reset, whose slot writes the first
    // text of the count label.
    enginesChanged();
}

// Clearing the menu deletes its actions with their ticks and connections. The new ones are added
// in engine order, because applyFilter takes an action's position as the engine's number.
void MergedResultsPanel::enginesChanged() {
    m_leaveOutMenu->clear();
    const QStringList& engines = m_model.engineNames();
    for (qsizetype engine = 0; engine < engines.size(); ++engine) {
        // The engine's name as its text, which a "&" in it must not turn into a mnemonic.
        QString text = engines.at(engine);
        QAction* item = m_leaveOutMenu->addAction(text.replace(u'&', QStringLiteral("&&")));
        // Another search's engines: none is left out of it yet.
        item->setCheckable(true);
        connect(item, &QAction::toggled, this, [this] { applyFilter(); });
    }
    m_leaveOut->setEnabled(!engines.isEmpty());
    applyFilter();
}

// Builds the filter from the controls each time, so nothing of the previous one lingers. With the
// third kind chosen, 3 in the spin box and the second engine ticked, alone is Off, atLeast is 3
// and leftOut holds 1.
void MergedResultsPanel::applyFilter() {
    MergeFilter filter;
    const int kind = m_kind->currentIndex();
    m_agreeing->setEnabled(kind == AtLeast);
    filter.alone = kind == OneEngineAlone ? MergeFilter::AnyEngine : MergeFilter::Off;
    filter.atLeast = kind == AtLeast ? m_agreeing->value() : 1;
    const QList<QAction*> engines = m_leaveOutMenu->actions();
    for (qsizetype engine = 0; engine < engines.size(); ++engine)
        if (engines.at(engine)->isChecked())
            filter.leftOut.insert(int(engine));
    m_leaveOut->setText(filter.leftOut.isEmpty()
                            ? QStringLiteral("不含引擎")
                            : QStringLiteral("不含 %1 个引擎").arg(filter.leftOut.size()));
    m_model.setFilter(filter);
}

// Tells apart no search yet, engines without any result so far, and results. When the filter hides
// them all, the last text still shows, with 0 of the total.
void MergedResultsPanel::rowsChanged() {
    if (m_model.engineNames().isEmpty())
        m_count->setText(QStringLiteral("搜索后，这里汇总各引擎的结果"));
    else if (m_model.mergedCount() == 0)
        m_count->setText(QStringLiteral("还没有读到结果"));
    else
        m_count->setText(
            QStringLiteral("显示 %1 条，共 %2 条").arg(m_model.rowCount()).arg(m_model.mergedCount()));
}

// A row without an address opens nothing, and neither does an invalid index, whose data is empty.
void MergedResultsPanel::openRow(const QModelIndex& index, bool behind) {
    const QString address = index.data(MergedResultsModel::AddressRole).toString();
    if (index.isValid() && !address.isEmpty())
        Q_EMIT openRequested(address, behind);
}

void MergedResultsPanel::showRowMenu(const QModelIndex& index, const QPoint& globalAt) {
    if (!index.isValid())
        return;
    // The menu lives on the stack, so it has to be run by exec(), which returns once it is closed;
    // popup() would return at once and the menu would be gone.
    QMenu menu(this);
    menu.addAction(QStringLiteral("打开"), this, [this, index] { openRow(index, false); });
    menu.addAction(QStringLiteral("在后台打开"), this, [this, index] { openRow(index, true); });
    menu.addSeparator();
    const QStringList badges = index.data(MergedResultsModel::BadgesRole).toStringList();
    const QList<int> engines = index.data(MergedResultsModel::BadgeEnginesRole).value<QList<int>>();
    for (qsizetype i = 0; i < badges.size() && i < engines.size(); ++i) {
        // A "&" in the engine's name is doubled to show as itself, as in the menu of engines to
        // leave out.
        QString text = QStringLiteral("显示引擎页面：%1").arg(badges.at(i));
        const int engine = engines.at(i);
        menu.addAction(text.replace(u'&', QStringLiteral("&&")), this,
                       [this, engine] { Q_EMIT enginePageRequested(engine); });
    }
    menu.exec(globalAt);
}

// Returning true keeps an event from the view, and false lets the view handle it as well.
bool MergedResultsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            m_list->currentIndex().isValid()) {
            // With Ctrl held the page opens in the background, as with the middle button.
            openRow(m_list->currentIndex(), key->modifiers() & Qt::ControlModifier);
            return true;
        }
    }
    if ((watched == m_list || watched == m_list->viewport()) && event->type() == QEvent::ContextMenu) {
        const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        // The menu key has no place of its own, so the current row stands for it and the menu
        // opens at that row's middle. A right click on empty space gives an invalid index, for
        // which showRowMenu does nothing.
        const QModelIndex index = menuEvent->reason() == QContextMenuEvent::Mouse
                                      ? m_list->indexAt(menuEvent->pos())
                                      : m_list->currentIndex();
        const QPoint at = menuEvent->reason() == QContextMenuEvent::Mouse
                              ? menuEvent->globalPos()
                              : m_list->viewport()->mapToGlobal(m_list->visualRect(index).center());
        showRowMenu(index, at);
        return true;
    }
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = m_list->indexAt(mouse->position().toPoint());
        // Below the last row there is nothing to open, and the view gets the release as usual.
        if (!index.isValid())
            return false;
        if (mouse->button() == Qt::MiddleButton) {
            openRow(index, true);
            return true;
        }
        if (mouse->button() != Qt::LeftButton)
            return false;
        QStyleOptionViewItem option;
        option.initFrom(m_list);
        // initFrom sets the rectangle of the whole list, so the row's own must replace it.
        // visualRect counts from the viewport's corner, as the mouse position does.
        option.rect = m_list->visualRect(index);
        const QList<QRect> badges = MergedResultsDelegate::badgeRects(option, index);
        const QList<int> engines = index.data(MergedResultsModel::BadgeEnginesRole).value<QList<int>>();
        // The badges are tried before the row, and a hit returns at once, so it does not open the
        // result too. With badges for the engines 0 and 2, a click on the second emits 2, not its
        // position 1.
        for (qsizetype i = 0; i < badges.size() && i < engines.size(); ++i)
            if (badges.at(i).contains(mouse->position().toPoint())) {
                Q_EMIT enginePageRequested(engines.at(i));
                return false;
            }
        openRow(index, false);
    }
    return false;
}
