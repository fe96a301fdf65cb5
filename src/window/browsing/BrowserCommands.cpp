#include "window/browsing/BrowserCommands.h"

#include "pages/browser/FindBar.h"
#include "pages/model/ZoomSteps.h"
#include "pages/tabs/PageTabs.h"
#include "window/MainWindow.h"

#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>

#include <functional>
#include <optional>
#include <utility>

namespace {

BrowserControl& currentBrowser(MainWindow& window) {
    return *window.pages().browser(window.pages().current());
}

void zoomCurrent(MainWindow& window, double (*step)(double)) {
    BrowserControl& browser = currentBrowser(window);
    browser.setZoomFactor(step ? step(browser.zoomFactor()) : 1.0);
    window.showStatusText(QStringLiteral("缩放 %1%").arg(qRound(browser.zoomFactor() * 100)));
}

void focusTypingField(MainWindow& window) {
    QLineEdit* field =
        window.workingMode() == WorkingMode::Navigator ? window.addressField() : window.keywordField();
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
}

void selectNeighbour(MainWindow& window, int step) {
    PageSet& pages = window.pages();
    window.pageTabs()->selectByUser(pages.shownNeighbour(pages.current(), step));
}

} // namespace

void installBrowserCommands(MainWindow& window) {
    auto* findBar = new FindBar([&window] { return &currentBrowser(window); }, &window);
    window.addToolBar(Qt::BottomToolBarArea, findBar);
    QObject::connect(findBar, &FindBar::closed, &window, [&window] {
        if (QWidget* page = window.pageTabs()->currentWidget())
            page->setFocus(Qt::OtherFocusReason);
    });

    QMenu* menu = window.pageMenu();
    const auto add = [&window, menu](const QString& name, const QString& text,
                                     const QList<QKeySequence>& keys, std::function<void()> command,
                                     std::optional<PageCommand> state = std::nullopt) {
        QAction* item = window.addCommand(name, text, keys, std::move(command));
        if (state)
            window.followPageState(item, *state);
        menu->addAction(item);
    };
    MainWindow* w = &window;
    using K = QKeySequence;
    menu->addSeparator();
    add(
        QStringLiteral("findInPage"), QStringLiteral("查找(&F)"), {K(Qt::CTRL | Qt::Key_F)},
        [findBar] { findBar->open(); }, PageCommand::Find);
    menu->addSeparator();
    add(QStringLiteral("zoomIn"), QStringLiteral("放大"),
        {K(Qt::CTRL | Qt::Key_Plus), K(Qt::CTRL | Qt::Key_Equal)},
        [w] { zoomCurrent(*w, zoomsteps::larger); });
    add(QStringLiteral("zoomOut"), QStringLiteral("缩小"), {K(Qt::CTRL | Qt::Key_Minus)},
        [w] { zoomCurrent(*w, zoomsteps::smaller); });
    add(QStringLiteral("zoomReset"), QStringLiteral("原始大小"), {K(Qt::CTRL | Qt::Key_0)},
        [w] { zoomCurrent(*w, nullptr); });
    menu->addSeparator();
    add(QStringLiteral("nextPage"), QStringLiteral("下一个页面"), {K(Qt::CTRL | Qt::Key_Tab)},
        [w] { selectNeighbour(*w, 1); });
    // X11 reports Ctrl+Shift+Tab as Backtab; the shortcut map tries it both ways, but not every platform
    // does.
    add(QStringLiteral("previousPage"), QStringLiteral("上一个页面"),
        {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), K(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)},
        [w] { selectNeighbour(*w, -1); });
    add(QStringLiteral("focusTypingField"), QStringLiteral("转到输入框"), {K(Qt::CTRL | Qt::Key_L)},
        [w] { focusTypingField(*w); });
}
