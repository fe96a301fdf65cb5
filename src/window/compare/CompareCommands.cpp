/*
 * Restores the stored pane count, keeps the compare command in step with the page tabs, and builds
 * the menu that changes the count. The count is restored first because the menu ticks the item
 * that equals it. One menu object serves both the window's menu and the tool button.
 */
#include "window/compare/CompareCommands.h"

#include "pages/model/ComparePanes.h"
#include "pages/tabs/PageTabs.h"
#include "window/WindowHost.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolButton>

void installCompareCommands(WindowHost& host, QToolButton& compareButton) {
    PageTabs* tabs = &host.pageArea();
    QWidget* w = &host.frame();
    QString unread;
    tabs->setComparePaneCount(compare::readPaneCount(compare::PaneCountFile, &unread));
    if (!unread.isEmpty())
        host.showNotice(unread);

    QAction* toggle = host.command(WindowCommand::CompareView);
    toggle->setCheckable(true);
    // The check mark comes from the view's own signal, so it is right however the view was
    // changed. setChecked does not emit triggered, so this does not run the command again.
    QObject::connect(tabs, &PageTabs::compareViewChanged, toggle, &QAction::setChecked);
    QObject::connect(tabs, &PageTabs::compareViewChanged, w, [&host] { host.updateCommandStates(); });
    QObject::connect(tabs, &PageTabs::tooFewPagesToCompare, w,
                     [&host] { host.showStatusText(TooFewPagesToCompareText); });

    auto* choice = new QMenu(QStringLiteral("并排页数"), w);
    choice->setObjectName(QStringLiteral("comparePaneCount"));
    // An action group is exclusive by default, so ticking one count clears the others.
    auto* group = new QActionGroup(choice);
    for (int count = compare::MinPanes; count <= compare::MaxPanes; ++count) {
        QAction* item = host.addCommand(QStringLiteral("comparePanes%1").arg(count),
                                        QStringLiteral("&%1 页").arg(count), {}, [tabs, count] {
                                            // The tabs change before the count is written for the
                                            // next start.
                                            tabs->setComparePaneCount(count);
                                            compare::writePaneCount(count);
                                        });
        item->setCheckable(true);
        item->setChecked(count == tabs->comparePaneCount());
        group->addAction(item);
        choice->addAction(item);
    }

    // The choice stands right below the command in the menu, and opens from the arrow of its button.
    host.placeInMenu(WindowMenu::Page, choice->menuAction(), toggle);
    QToolButton* button = &compareButton;
    button->setMenu(choice);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setAccessibleName(toggle->toolTip());
}
