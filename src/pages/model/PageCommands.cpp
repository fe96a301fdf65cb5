#include "pages/model/PageCommands.h"

#include "core/Dialogs.h"
#include "pages/model/PageActions.h"
#include "pages/model/PageSet.h"

BrowserControl& PageCommands::currentBrowser() const {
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
    ignoringBrowserErrors([&] { currentBrowser().execWB(BrowserCommand::SaveAs); });
}

void PageCommands::print() {
    ignoringBrowserErrors([&] { currentBrowser().execWB(BrowserCommand::Print); });
}

void PageCommands::saveAll() {
    execOnShownPages(BrowserCommand::SaveAs, QStringLiteral("保存失败"));
}

void PageCommands::printAll() {
    execOnShownPages(BrowserCommand::Print, QStringLiteral("打印失败"));
}

void PageCommands::execOnShownPages(BrowserCommand command, const QString& failureMessage) {
    for (int k = 1; k <= PageSet::NumberedPages; ++k) {
        if (!m_pages.isShown(k))
            continue;
        try {
            m_pages.browser(k)->execWB(command);
        } catch (...) {
            m_dialogs.information(failureMessage);
        }
    }
}
