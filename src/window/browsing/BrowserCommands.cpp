/*
 * Registers the keyboard commands for finding, zooming, walking the shown pages and reaching the
 * input field, and appends them to the Page menu in call order. The commands hold pointers to the
 * host and the page set, so both must outlive the window's actions. Each one looks up the current
 * page when it runs, not when it is installed.
 */
#include "window/browsing/BrowserCommands.h"

#include "pages/browser/FindBar.h"
#include "pages/model/PageSet.h"
#include "pages/model/ZoomSteps.h"
#include "pages/tabs/PageTabs.h"
#include "window/WindowHost.h"

#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>

#include <functional>
#include <optional>
#include <utility>

namespace {

// The result is dereferenced unchecked, so callers need a current page that has a browser.
BrowserControl& currentBrowser(const PageSet& pages) {
    return *pages.browser(pages.current());
}

// A null step means reset to 1.0. The status text reads the factor back from the browser, so it
// shows what is in effect: 1.1 becomes "缩放 110%" after rounding.
void zoomCurrent(WindowHost& host, const PageSet& pages, double (*step)(double)) {
    BrowserControl& browser = currentBrowser(pages);
    browser.setZoomFactor(step ? step(browser.zoomFactor()) : 1.0);
    host.showStatusText(QStringLiteral("缩放 %1%").arg(qRound(browser.zoomFactor() * 100)));
}

// The mode is asked at each key press, so a switch of mode needs no new wiring. Selecting all lets
// typing replace the old text.
void focusTypingField(const TypingFields& fields) {
    QLineEdit* field = fields.mode() == WorkingMode::Navigator ? fields.address : fields.keyword;
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
}

void selectNeighbour(WindowHost& host, const PageSet& pages, int step) {
    host.pageArea().selectByUser(pages.shownNeighbour(pages.current(), step));
}

} // namespace

BrowserCommandParts installBrowserCommands(WindowHost& host, PageSet& pages, const TypingFields& fields) {
    WindowHost* h = &host;
    PageSet* p = &pages;
    // The find bar gets a function, not a browser, because the current page can change while the
    // bar exists.
    auto* findBar = new FindBar([p] { return &currentBrowser(*p); }, &host.frame());
    QObject::connect(findBar, &FindBar::closed, &host.frame(), [h] {
        if (QWidget* page = h->pageArea().currentWidget())
            page->setFocus(Qt::OtherFocusReason);
    });

    auto gap = WindowHost::Gap::None;
    QAction* last = nullptr;
    // std::exchange uses a requested separator up: zoomIn takes it, and zoomOut and zoomReset
    // after it get None.
    const auto add = [h, &gap, &last](const QString& name, const QString& text,
                                      const QList<QKeySequence>& keys, std::function<void()> command,
                                      std::optional<PageCommand> state = std::nullopt) {
        QAction* item = h->addCommand(name, text, keys, std::move(command));
        if (state)
            h->followPageState(item, *state);
        h->placeInMenu(WindowMenu::Page, item, nullptr, std::exchange(gap, WindowHost::Gap::None));
        last = item;
    };
    using K = QKeySequence;
    gap = WindowHost::Gap::SeparatorBefore;
    add(
        QStringLiteral("findInPage"), QStringLiteral("查找(&F)"), {K(Qt::CTRL | Qt::Key_F)},
        [findBar] { findBar->open(); }, PageCommand::Find);
    gap = WindowHost::Gap::SeparatorBefore;
    add(QStringLiteral("zoomIn"), QStringLiteral("放大"),
        {K(Qt::CTRL | Qt::Key_Plus), K(Qt::CTRL | Qt::Key_Equal)},
        [h, p] { zoomCurrent(*h, *p, zoomsteps::larger); });
    add(QStringLiteral("zoomOut"), QStringLiteral("缩小"), {K(Qt::CTRL | Qt::Key_Minus)},
        [h, p] { zoomCurrent(*h, *p, zoomsteps::smaller); });
    add(QStringLiteral("zoomReset"), QStringLiteral("原始大小"), {K(Qt::CTRL | Qt::Key_0)},
        [h, p] { zoomCurrent(*h, *p, nullptr); });
    gap = WindowHost::Gap::SeparatorBefore;
    add(QStringLiteral("nextPage"), QStringLiteral("下一个页面"), {K(Qt::CTRL | Qt::Key_Tab)},
        [h, p] { selectNeighbour(*h, *p, 1); });
    // X11 reports Ctrl+Shift+Tab as Backtab; the shortcut map tries it both ways, but not every platform
    // does.
    add(QStringLiteral("previousPage"), QStringLiteral("上一个页面"),
        {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), K(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)},
        [h, p] { selectNeighbour(*h, *p, -1); });
    // Must be read before the next add, which overwrites last.
    QAction* previousPage = last;
    add(QStringLiteral("focusTypingField"), QStringLiteral("转到输入框"), {K(Qt::CTRL | Qt::Key_L)},
        [fields] { focusTypingField(fields); });
    return {findBar, previousPage};
}
