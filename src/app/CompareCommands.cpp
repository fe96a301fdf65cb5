/*
 * Ties the side-by-side view of pages to the window: it restores the stored pane count, keeps the
 * checkable command in step with the tabs, and adds a submenu that changes the count. The tabs
 * hold the count in use, and the submenu takes its first mark from them. The command's action must
 * exist before the call, as it is used without a null test.
 */
#include "app/CompareCommands.h"

#include "app/MainWindow.h"
#include "core/CommandGuard.h"
#include "pages/model/ComparePanes.h"
#include "pages/tabs/PageTabs.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolButton>

void installCompareCommands(MainWindow& window, Dialogs& dialogs) {
    PageTabs* tabs = window.pageTabs();
    tabs->setComparePaneCount(compare::readPaneCount());

    QAction* toggle = window.action(QStringLiteral("compareView"));
    toggle->setCheckable(true);
    QObject::connect(tabs, &PageTabs::compareViewChanged, toggle, &QAction::setChecked);
    QObject::connect(tabs, &PageTabs::tooFewPagesToCompare, &window,
                     [&window] { window.showStatusText(TooFewPagesToCompareText); });

    auto* choice = new QMenu(QStringLiteral("并排页数"), &window);
    choice->setObjectName(QStringLiteral("comparePaneCount"));
    auto* group = new QActionGroup(choice);
    for (int count = compare::MinPanes; count <= compare::MaxPanes; ++count) {
        QAction* item = choice->addAction(QStringLiteral("&%1 页").arg(count));
        item->setObjectName(QStringLiteral("comparePanes%1").arg(count));
        item->setCheckable(true);
        item->setChecked(count == tabs->comparePaneCount());
        group->addAction(item);
        QObject::connect(item, &QAction::triggered, &window, [&dialogs, tabs, count] {
            runGuarded(dialogs, [tabs, count] {
                // The tabs change before the count is stored, so a failing write comes after the
                // new layout is in place.
                tabs->setComparePaneCount(count);
                compare::writePaneCount(count);
            });
        });
    }

    // The choice stands right below the command in the menu, and opens from the arrow of its button.
    QMenu* menu = window.pageMenu();
    const QList<QAction*> items = menu->actions();
    const qsizetype at = items.indexOf(toggle);
    // With the command at index 3 of 6 the submenu goes in before item 4; if it is last or not
    // found, the null makes insertMenu append.
    menu->insertMenu(at >= 0 && at + 1 < items.size() ? items.at(at + 1) : nullptr, choice);
    if (auto* button = window.findChild<QToolButton*>(QStringLiteral("compareButton"))) {
        button->setMenu(choice);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setAccessibleName(toggle->toolTip());
    }
}
