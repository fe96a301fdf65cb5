#include "window/downloads/DownloadCommands.h"

#include "pages/model/DownloadList.h"
#include "window/MainWindow.h"
#include "window/downloads/DownloadsWindow.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

DownloadList& installDownloadCommands(MainWindow& window, Dialogs& dialogs, Shell& shell) {
    auto* list = new DownloadList(&window);
    list->setObjectName(QStringLiteral("downloadList"));
    MainWindow* w = &window;
    QAction* item = window.addCommand(QStringLiteral("showDownloads"), QStringLiteral("下载列表(&J)"),
                                      {QKeySequence(Qt::CTRL | Qt::Key_J)}, [w, list, &dialogs, &shell] {
                                          auto* shown = w->findChild<DownloadsWindow*>(
                                              QString(), Qt::FindDirectChildrenOnly);
                                          if (!shown)
                                              shown = new DownloadsWindow(*list, dialogs, shell, w);
                                          shown->present();
                                      });
    // Below the saves, whose pages it lists.
    if (auto* file = window.findChild<QMenu*>(QStringLiteral("F1"))) {
        const QList<QAction*> items = file->actions();
        const qsizetype at = items.indexOf(window.command(MainWindow::Command::SaveAllPages));
        file->insertAction(at >= 0 && at + 1 < items.size() ? items.at(at + 1) : nullptr, item);
    }
    return *list;
}
