/*
 * Goes through the page numbers once and ties each web engine page's context menu to the window's
 * commands, with the two searching commands run through the guard. The offers are built anew for
 * each view, because adding an engine needs the page of the view it was asked from.
 */
#include "window/pagemenu/PageContextMenus.h"

#include "core/CommandGuard.h"
#include "pages/browser/WebEngineBrowser.h"
#include "pages/model/PageSet.h"
#include "search/PageSearchEngine.h"

#include <QWebEngineView>

void installPageContextMenus(PageSet& pages, Dialogs& dialogs, const PageMenuCommands& commands) {
    for (int page = 0; page < PageSet::PageCount; ++page) {
        auto* browser = dynamic_cast<WebEngineBrowser*>(pages.browser(page));
        if (!browser)
            continue;
        // The commands are copied into the closures, but dialogs is held by reference and must
        // outlive the views.
        const auto offer = [commands, &dialogs](QWebEngineView* view) {
            PageMenuOffers offers;
            offers.addSearchEngine = [commands, view, &dialogs](const QUrl& description) {
                runGuarded(dialogs, [&] { commands.addEngine(view->page(), description); });
            };
            offers.searchSelection = [commands, &dialogs](const QString& keyword) {
                runGuarded(dialogs, [&] { commands.searchSelection(keyword); });
            };
            offers.selectionOffered = commands.selectionOffered;
            installPageContextMenu(view, offers);
        };
        browser->setViewCreatedHandler(offer);
        // A view made before this call has missed the handler, so it gets its menu here.
        if (browser->view())
            offer(browser->view());
    }
}
