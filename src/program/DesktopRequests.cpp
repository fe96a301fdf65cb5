/*
 * Turns a ProgramRequest into calls on the main window. The work runs inside one callback handed
 * to whenStartedUp: a warm-up ends before the window is raised, while the other actions raise it
 * first and then search, open an address or switch the mode.
 */
#include "program/DesktopRequests.h"

#include "program/SingleInstance.h"
#include "search/SelectionSearch.h"
#include "window/OutsideRequests.h"

#include <QClipboard>
#include <QGuiApplication>

QString desktopSelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard->text(clipboard->supportsSelection() ? QClipboard::Selection : QClipboard::Clipboard);
}

void carryOutRequest(OutsideRequests& window, const ProgramRequest& request) {
    // The callback can run after this function has returned, so it holds its own copy of the
    // request; the window is held by reference and must still exist then.
    window.whenStartedUp([&window, request] {
        using Action = ProgramRequest::Action;
        // Asked while the user types elsewhere: the window must not come up.
        if (request.action == Action::WarmUp) {
            window.warmConnectionsFromOutside();
            return;
        }
        bringToFront(window.frame());
        switch (request.action) {
        case Action::Show:
        case Action::WarmUp:
            break;
        case Action::Search:
        case Action::NewSearch:
            window.searchFromOutside(request.text, request.category);
            break;
        case Action::SearchSelection:
            // The selection is read when the callback runs, not when the request came in.
            if (const QString keyword = selectionKeyword(desktopSelection()); !keyword.isEmpty())
                window.searchFromOutside(keyword, request.category);
            else
                window.showNotice(QStringLiteral("桌面上没有选中的文字，没有搜索。"));
            break;
        case Action::OpenAddress:
            window.openAddressFromOutside(request.text);
            break;
        case Action::Navigator:
            // Entering the mode closes the pages; already in it, they stay.
            if (window.workingMode() != WorkingMode::Navigator)
                window.enterNavigatorMode();
            break;
        }
    });
}
