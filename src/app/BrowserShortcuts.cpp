/*
 * Creates the find bar and binds keys to window methods and to the small helpers above the
 * installer. Each key becomes a QShortcut owned by the window, and its activation runs the command
 * through runGuarded with the given dialogs. Helpers find the current page at the moment of the
 * key press, so nothing needs rebinding when pages change. Esc alone is switched on and off,
 * following the loading state of the current page.
 */
#include "app/BrowserShortcuts.h"

#include "app/MainWindow.h"
#include "core/CommandGuard.h"
#include "core/Dialogs.h"
#include "pages/browser/FindBar.h"
#include "pages/browser/WebEngineBrowser.h"
#include "pages/browser/ZoomSteps.h"
#include "pages/tabs/PageTabs.h"

#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>

#include <functional>
#include <initializer_list>

namespace {

// Needs a current page that has a browser, as the result is dereferenced at once.
BrowserControl& currentBrowser(MainWindow& window) {
    return *window.pages().browser(window.pages().current());
}

// Without a step function the factor becomes 1.0. The percentage comes from the browser after the
// change, not from the requested value, and is rounded: 1.25 reads as 125%.
void zoomCurrent(MainWindow& window, double (*step)(double)) {
    BrowserControl& browser = currentBrowser(window);
    browser.setZoomFactor(step ? step(browser.zoomFactor()) : 1.0);
    window.showStatusText(QStringLiteral("缩放 %1%").arg(qRound(browser.zoomFactor() * 100)));
}

// The mode is taken from the check mark of action N3; if there is no such action, the keyword
// field gets the focus.
void focusTypingField(MainWindow& window) {
    const QAction* navigatorMode = window.action(QStringLiteral("N3"));
    QLineEdit* field =
        navigatorMode && navigatorMode->isChecked() ? window.addressField() : window.keywordField();
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
}

// Moves by step among the shown pages, 1 forwards and -1 backwards, counted from the current page.
void selectNeighbour(MainWindow& window, int step) {
    PageSet& pages = window.pages();
    window.pageTabs()->selectByUser(pages.shownNeighbour(pages.current(), step));
}

} // namespace

void installBrowserShortcuts(MainWindow& window, Dialogs& dialogs) {
    // The bar asks this function for its browser, so it can outlast any single page; the window
    // owns the bar.
    auto* findBar = new FindBar([&window] { return &currentBrowser(window); }, &window);
    window.addToolBar(Qt::BottomToolBarArea, findBar);
    QObject::connect(findBar, &FindBar::closed, &window, [&window] {
        if (QWidget* page = window.pageTabs()->currentWidget())
            page->setFocus(Qt::OtherFocusReason);
    });

    // The last key's shortcut is returned.
    const auto bind = [&window, &dialogs](std::initializer_list<QKeySequence> keys,
                                          std::function<void()> command) {
        QShortcut* shortcut = nullptr;
        for (const QKeySequence& key : keys) {
            // A separate shortcut per sequence, so two keys can run the same command. An empty
            // list would make none and return null.
            shortcut = new QShortcut(key, &window);
            shortcut->setContext(Qt::WindowShortcut);
            // The command is copied into each connection, but dialogs is held by reference and
            // must live as long as the shortcuts can fire.
            QObject::connect(shortcut, &QShortcut::activated, &window,
                             [&dialogs, command] { runGuarded(dialogs, command); });
        }
        return shortcut;
    };
    MainWindow* w = &window;
    bind({QKeySequence(Qt::ALT | Qt::Key_Left)}, [w] { w->goBack(); });
    bind({QKeySequence(Qt::ALT | Qt::Key_Right)}, [w] { w->goForward(); });
    bind({QKeySequence(Qt::Key_F5)}, [w] { w->reloadPage(); });
    bind({QKeySequence(Qt::CTRL | Qt::Key_W)}, [w] { w->closeCurrentPage(); });
    bind({QKeySequence(Qt::CTRL | Qt::Key_S)}, [w] { w->savePage(); });
    bind({QKeySequence(Qt::CTRL | Qt::Key_P)}, [w] { w->printPage(); });
    bind({QKeySequence(Qt::CTRL | Qt::Key_L)}, [w] { focusTypingField(*w); });
    // X11 reports Ctrl+Shift+Tab as Backtab; the shortcut map tries it both ways, but not every platform
    // does.
    bind({QKeySequence(Qt::CTRL | Qt::Key_Tab)}, [w] { selectNeighbour(*w, 1); });
    bind({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)},
         [w] { selectNeighbour(*w, -1); });
    bind({QKeySequence(Qt::CTRL | Qt::Key_F)}, [findBar] { findBar->open(); });
    // Esc is the page's own key (sites close their menus and pop-ups with it) except while the page loads.
    QShortcut* esc = bind({QKeySequence(Qt::Key_Escape)}, [w] { w->stopPage(); });
    // A disabled shortcut does not consume its key, so Esc then reaches the page. The state is
    // computed from the current page, which covers both a load that ends and a switch to another
    // page.
    const auto escStopsWhileLoading = [w, esc] {
        esc->setEnabled(w->pages().isLoading(w->pages().current()));
    };
    // With esc as the context object, the connection ends when the shortcut is destroyed.
    QObject::connect(window.pageTabs(), &PageTabs::synced, esc, escStopsWhileLoading);
    // A new shortcut starts enabled, so the state is set once here instead of waiting for the
    // first synced signal.
    escStopsWhileLoading();
    bind({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
         [w] { zoomCurrent(*w, zoomsteps::larger); });
    bind({QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [w] { zoomCurrent(*w, zoomsteps::smaller); });
    bind({QKeySequence(Qt::CTRL | Qt::Key_0)}, [w] { zoomCurrent(*w, nullptr); });
}
