/*
 * Shows the catalogue's engine lists as one checkable list per tab, with tab index, category
 * number and catalogue index all the same. User edits flow from a list item straight into the
 * catalogue row of equal position, while fillList carries rows the other way. m_filling separates
 * the two directions, so a refill is not taken for editing.
 */
#include "search/CategoryTabs.h"

#include "core/GbText.h"
#include "search/EngineCatalogue.h"

#include <QListWidget>
#include <QScopedValueRollback>

CategoryTabs::CategoryTabs(EngineCatalogue& catalogue, QWidget* parent)
    : QTabWidget(parent), m_catalogue(catalogue) {
    for (int category = 0; category < SearchCategoryCount; ++category) {
        auto* list = new QListWidget;
        list->setObjectName(QStringLiteral("ListView%1").arg(category + 1));
        // Small-icon style: names run left to right and wrap into further rows.
        list->setViewMode(QListView::ListMode);
        list->setFlow(QListView::LeftToRight);
        list->setWrapping(true);
        list->setResizeMode(QListView::Adjust);
        list->setSpacing(2);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
        connect(list, &QListWidget::itemChanged, this, [this, category](QListWidgetItem* item) {
            if (m_filling)
                return;
            QList<EngineRow>& rows = m_catalogue.engines(category);
            // The item's place in its list is the catalogue index, so both must keep the same
            // order.
            const int row = item->listWidget()->row(item);
            if (row < 0 || row >= rows.size())
                return;
            rows[row].ticked = item->checkState() == Qt::Checked;
            renameGbText(rows[row].name, item->text());
        });
        addTab(list, searchCategories()[category].tabCaption);
        widget(category)->setObjectName(QStringLiteral("Ts%1").arg(category + 1));
    }
    setCurrentIndex(0);
    // Connected after the tabs are built, so the index changes made while adding them emit
    // nothing.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0)
            Q_EMIT categorySelectedByUser(index);
    });
}

QListWidget* CategoryTabs::engineList(int category) const {
    return qobject_cast<QListWidget*>(widget(category));
}

std::optional<int> CategoryTabs::activeCategory() const {
    if (currentIndex() < 0)
        return std::nullopt;
    return currentIndex();
}

void CategoryTabs::showEngineLists() {
    for (int category = 0; category < SearchCategoryCount; ++category)
        fillList(category);
}

void CategoryTabs::fillList(int category) {
    // Items change while already in the list, and each change signals. Unguarded, setFlags would
    // report a still unchecked item and clear row.ticked before it is read below.
    const QScopedValueRollback<bool> guard(m_filling, true);
    QListWidget* list = engineList(category);
    list->clear();
    for (const EngineRow& row : m_catalogue.engines(category)) {
        auto* item = new QListWidgetItem(fromGb(row.name), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                       Qt::ItemIsEditable);
        item->setCheckState(row.ticked ? Qt::Checked : Qt::Unchecked);
    }
}
