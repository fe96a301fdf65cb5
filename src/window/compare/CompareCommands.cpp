#include "window/compare/CompareCommands.h"

#include "pages/model/ComparePanes.h"
#include "pages/tabs/PageTabs.h"
#include "window/MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolButton>

void installCompareCommands(MainWindow& window) {
    PageTabs* tabs = window.pageTabs();
    QString unread;
    tabs->setComparePaneCount(compare::readPaneCount(compare::PaneCountFile, &unread));
    if (!unread.isEmpty())
        window.showNotice(unread);

    QAction* toggle = window.command(MainWindow::Command::CompareView);
    toggle->setCheckable(true);
    QObject::connect(tabs, &PageTabs::compareViewChanged, toggle, &QAction::setChecked);
    QObject::connect(tabs, &PageTabs::compareViewChanged, &window,
                     [&window] { window.updateCommandStates(); });
    QObject::connect(tabs, &PageTabs::tooFewPagesToCompare, &window,
                     [&window] { window.showStatusText(TooFewPagesToCompareText); });

    auto* choice = new QMenu(QStringLiteral("并排页数"), &window);
    choice->setObjectName(QStringLiteral("comparePaneCount"));
    auto* group = new QActionGroup(choice);
    for (int count = compare::MinPanes; count <= compare::MaxPanes; ++count) {
        QAction* item = window.addCommand(QStringLiteral("comparePanes%1").arg(count),
                                          QStringLiteral("&%1 页").arg(count), {}, [tabs, count] {
                                              tabs->setComparePaneCount(count);
                                              compare::writePaneCount(count);
                                          });
        item->setCheckable(true);
        item->setChecked(count == tabs->comparePaneCount());
        group->addAction(item);
        choice->addAction(item);
    }

    // The choice stands right below the command in the menu, and opens from the arrow of its button.
    QMenu* menu = window.pageMenu();
    const QList<QAction*> items = menu->actions();
    const qsizetype at = items.indexOf(toggle);
    menu->insertMenu(at >= 0 && at + 1 < items.size() ? items.at(at + 1) : nullptr, choice);
    QToolButton* button = window.compareButton();
    button->setMenu(choice);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setAccessibleName(toggle->toolTip());
}
