/*
 * Passes tool bar and menu commands on to browsers: single commands go to the current page and
 * drop errors, while the two commands for all pages share one loop that reports them.
 */
#include "pages/model/PageCommands.h"

#include "core/Dialogs.h"
#include "pages/model/PageActions.h"
#include "pages/model/PageSet.h"

BrowserControl& PageCommands::currentBrowser() const {
    // The current page must have a browser set: following a null pointer raises no exception that
    // the callers' wrapper could drop.
    return *m_pages.browser(m_pages.current());
}

void PageCommands::back() {
    ignoringBrowserErrors([&] { currentBrowser().goBack(); });
}

void PageCommands::forward() {
    ignoringBrowserErrors([&] { currentBrowser().goForward(); });
}

void PageCommands::stop() {
    ignoringBrowserErrors([&] { currentBrowser().stop(); });
}

void PageCommands::refresh() {
    ignoringBrowserErrors([&] { currentBrowser().refresh(); });
}

void PageCommands::save() {
    ignoringBrowserErrors([&] { currentBrowser().saveAs(); });
}

void PageCommands::print() {
    ignoringBrowserErrors([&] { currentBrowser().print(); });
}

void PageCommands::saveAll() {
    runOnShownPages(&BrowserControl::saveAs, QStringLiteral("保存失败"));
}

void PageCommands::printAll() {
    runOnShownPages(&BrowserControl::print, QStringLiteral("打印失败"));
}

void PageCommands::runOnShownPages(void (BrowserControl::*command)(), const QString& failureMessage) {
    for (int k = 1; k <= PageSet::NumberedPages; ++k) {
        if (!m_pages.isShown(k))
            continue;
        // The try stands inside the loop so that a failure on page 3 gives one message and page 4
        // still gets its turn.
        try {
            (m_pages.browser(k)->*command)();
        } catch (...) {
            m_dialogs.information(failureMessage);
        }
    }
}
