#include "window/browsing/PageNumberKeys.h"

#include "pages/model/PageNumbers.h"
#include "pages/tabs/PageTabs.h"
#include "window/MainWindow.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace {

void selectPageNumber(MainWindow& window, int number) {
    if (const std::optional<int> page = pagenumbers::pageFor(window.pages(), number))
        window.pageTabs()->selectByUser(*page);
}

QString itemText(int number) {
    if (number == pagenumbers::LastShown)
        return QStringLiteral("最后一个页面(&%1)").arg(number);
    if (number == pagenumbers::First)
        return QStringLiteral("第&%1个页面（Tobrin）").arg(number);
    return QStringLiteral("第&%1个页面").arg(number);
}

} // namespace

void installPageNumberKeys(MainWindow& window) {
    auto* submenu = new QMenu(QStringLiteral("转到页面"), &window);
    submenu->setObjectName(QStringLiteral("selectPageByNumber"));
    MainWindow* w = &window;
    for (int number = pagenumbers::First; number <= pagenumbers::LastShown; ++number) {
        const QString name = number == pagenumbers::LastShown ? QStringLiteral("selectLastPage")
                                                              : QStringLiteral("selectPage%1").arg(number);
        // The digit keys as Qt names them, Key_1 … Key_9 in a row.
        const QKeySequence key(Qt::CTRL | Qt::Key(Qt::Key_0 + number));
        submenu->addAction(
            window.addCommand(name, itemText(number), {key}, [w, number] { selectPageNumber(*w, number); }));
    }
    // Beside the other commands that walk the pages, when they are there.
    QMenu* menu = window.pageMenu();
    const QList<QAction*> items = menu->actions();
    qsizetype at = -1;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items.at(i)->objectName() == QLatin1String("previousPage"))
            at = i;
    menu->insertMenu(at >= 0 && at + 1 < items.size() ? items.at(at + 1) : nullptr, submenu);
}
