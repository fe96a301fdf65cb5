#pragma once

#include "pages/model/CommandStates.h"
#include "window/WindowCommand.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class PageTabs;
class QAction;
class QToolBar;
class QWidget;

// What the features plugged into the main window use of it: its commands and menus, the status line, the
// page tabs, a bar offered above the pages, the start-up and the commands' states. The window implements
// it; a feature's test can stand in for it.
class WindowHost {
public:
    virtual ~WindowHost() = default;

    // The window: the parent of a feature's objects and boxes.
    virtual QWidget& frame() = 0;
    // A command of the table.
    virtual QAction* command(WindowCommand which) const = 0;
    // A command of the window: an action whose keys work wherever the focus is in the window, running inside
    // the command guard.
    virtual QAction* addCommand(const QString& name, const QString& text, const QList<QKeySequence>& keys,
                                std::function<void()> run) = 0;
    // Puts the item (a command, or a submenu's action) into the menu right after `after`, or at its end
    // without one; with a separator before it when asked.
    enum class Gap { None, SeparatorBefore };
    virtual void placeInMenu(WindowMenu menu, QAction* item, QAction* after = nullptr,
                             Gap gap = Gap::None) = 0;
    // The command is enabled exactly when it can act on the pages as they stand (canAct), followed at every
    // change of the pages, their histories and what the features tell through addPageFacts.
    virtual void followPageState(QAction* command, PageCommand which) = 0;
    // A feature that holds facts of its own (pages to reopen, to retry) fills them in here, and calls
    // updateCommandStates when they change.
    virtual void addPageFacts(std::function<void(PageFacts&)> source) = 0;
    virtual void updateCommandStates() = 0;
    // A note in the status line for a while, which the pages' own texts do not overwrite at once.
    virtual void showNotice(const QString& text) = 0;
    // A note that stands until it is cleared.
    virtual void showNoticeUntilCleared(const QString& text) = 0;
    virtual void clearNotice() = 0;
    // The status line's text, as the pages' own texts set it.
    virtual void showStatusText(const QString& text) = 0;
    virtual PageTabs& pageArea() = 0;
    // A bar on a row of its own above the pages, which the window shows until it is withdrawn.
    virtual void offerBar(QToolBar* bar) = 0;
    virtual void withdrawBar(QToolBar* bar) = 0;
    // Runs the command, inside the command guard, once the start-up sequence has run: at once after that.
    virtual void whenStartedUp(std::function<void()> command) = 0;
};
