/*
 * Creates the download list as a child of the main window and registers the command that shows it.
 * The command keeps references to the dialogs and the shell, so both must live as long as it can
 * be triggered.
 */
#include "window/downloads/DownloadCommands.h"

#include "pages/model/DownloadList.h"
#include "window/WindowHost.h"
#include "window/downloads/DownloadsWindow.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

DownloadList& installDownloadCommands(WindowHost& host, Dialogs& dialogs, Shell& shell) {
    QWidget* w = &host.frame();
    auto* list = new DownloadList(w);
    list->setObjectName(QStringLiteral("downloadList"));
    QAction* item = host.addCommand(QStringLiteral("showDownloads"), QStringLiteral("下载列表(&J)"),
                                    {QKeySequence(Qt::CTRL | Qt::Key_J)}, [w, list, &dialogs, &shell] {
                                        // The window is found among the direct children by type,
                                        // whatever its name. Closing only hides it, so a later
                                        // call shows the same window again.
                                        auto* shown = w->findChild<DownloadsWindow*>(
                                            QString(), Qt::FindDirectChildrenOnly);
                                        if (!shown)
                                            shown = new DownloadsWindow(*list, dialogs, shell, w);
                                        shown->present();
                                    });
    // Below the saves, whose pages it lists.
    host.placeInMenu(WindowMenu::File, item, host.command(WindowCommand::SaveAllPages));
    return *list;
}
