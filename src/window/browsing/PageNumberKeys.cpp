/*
 * Builds a submenu with one window command for each page number and places it after the given
 * action. A number is turned into a page only when its key is pressed, so the commands need no
 * update as tabs come and go.
 */
#include "window/browsing/PageNumberKeys.h"

#include "pages/model/PageNumbers.h"
#include "pages/tabs/PageTabs.h"
#include "window/WindowHost.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace {

// A number without a page does nothing.
void selectPageNumber(WindowHost& host, const PageSet& pages, int number) {
    if (const std::optional<int> page = pagenumbers::pageFor(pages, number))
        host.pageArea().selectByUser(*page);
}

// The & makes the digit the item's mnemonic: 3 gives "第&3个页面".
QString itemText(int number) {
    if (number == pagenumbers::LastShown)
        return QStringLiteral("最后一个页面(&%1)").arg(number);
    if (number == pagenumbers::First)
        return QStringLiteral("第&%1个页面（Tobrin）").arg(number);
    return QStringLiteral("第&%1个页面").arg(number);
}

} // namespace

void installPageNumberKeys(WindowHost& host, PageSet& pages, QAction* after) {
    auto* submenu = new QMenu(QStringLiteral("转到页面"), &host.frame());
    submenu->setObjectName(QStringLiteral("selectPageByNumber"));
    WindowHost* h = &host;
    PageSet* p = &pages;
    // Key_0 + number names a digit key only from 0 to 9, so the bounds must stay single digits; 3
    // gives Ctrl+3 and "selectPage3".
    for (int number = pagenumbers::First; number <= pagenumbers::LastShown; ++number) {
        const QString name = number == pagenumbers::LastShown ? QStringLiteral("selectLastPage")
                                                              : QStringLiteral("selectPage%1").arg(number);
        // The digit keys as Qt names them, Key_1 … Key_9 in a row.
        const QKeySequence key(Qt::CTRL | Qt::Key(Qt::Key_0 + number));
        submenu->addAction(host.addCommand(name, itemText(number), {key},
                                           [h, p, number] { selectPageNumber(*h, *p, number); }));
    }
    // Beside the other commands that walk the pages.
    host.placeInMenu(WindowMenu::Page, submenu->menuAction(), after);
}
