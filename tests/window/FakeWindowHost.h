/*
 * Implements WindowHost over a PageSet so that a feature can be tested without the real window. A
 * change in the pages synchronises the tabs and recomputes the command states: facts are read from
 * the pages, completed by the registered sources, and then decide which followed items are
 * enabled. Commands a feature adds run through runGuarded() with the given dialogs. Work handed to
 * whenStartedUp() waits until the test calls startUp(). The page set and the dialogs are held by
 * reference and must outlive the host.
 */
#pragma once

#include "core/CommandGuard.h"
#include "core/Dialogs.h"
#include "core/GbText.h"
#include "pages/model/CommandStates.h"
#include "pages/model/PageSet.h"
#include "pages/tabs/PageTabs.h"
#include "support/RecordingBrowser.h"
#include "window/WindowHost.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

// A stand-in for the main window, as a feature sees it: the pages of a bare page set, with recording
// browsers, in page tabs, menus of commands, and what the feature told the status line, offered or asked to
// run after the start-up, kept to be read.
class FakeWindowHost final : public WindowHost {
public:
    PageSet& pages;
    Dialogs& dialogs;
    std::array<RecordingBrowser, PageSet::PageCount> browsers;
    QStringList notices;
    QString statusText;
    QList<QToolBar*> offeredBars;

    FakeWindowHost(PageSet& pageSet, Dialogs& guardDialogs) : pages(pageSet), dialogs(guardDialogs) {
        // Tabs are added in page order, starting with page 0, so a tab's position is its page
        // number.
        for (int page = 0; page < PageSet::PageCount; ++page) {
            pages.setBrowser(page, &browsers.at(size_t(page)));
            m_tabs->addTab(new QWidget, fromGb(pages.caption(page)));
        }
        // Set once all tabs exist and before the pages are hidden below, so a change reported by
        // the hiding finds a complete set of tabs. The handler captures this, which is why the
        // destructor has to clear it.
        pages.setChangeHandler([this] {
            m_tabs->sync();
            updateCommandStates();
        });
        // One bare action per WindowCommand value, without name or behaviour; triggering one does
        // nothing until a feature connects to it.
        for (size_t i = 0; i < m_commands.size(); ++i)
            m_commands.at(i) = new QAction(&m_frame);
        for (QMenu*& menu : m_menus)
            menu = new QMenu(&m_frame);
        // As a category with no engines leaves them.
        for (int page = 1; page <= PageSet::NumberedPages; ++page)
            pages.hide(page);
    }
    // The page set outlives the host, as the program's state outlives its window.
    ~FakeWindowHost() override {
        pages.setChangeHandler({});
        pages.setLeavingHandler({});
    }
    FakeWindowHost(const FakeWindowHost&) = delete;
    FakeWindowHost& operator=(const FakeWindowHost&) = delete;

    // The start-up has run: what waited for it runs now, and later requests at once.
    void startUp() {
        // Set before the loop, so a command that itself calls whenStartedUp() has its request run
        // at once. The exchange empties the list first, so a second startUp() repeats nothing.
        m_startedUp = true;
        for (const std::function<void()>& command : std::exchange(m_afterStartup, {}))
            runGuarded(dialogs, command);
    }
    QMenu& menu(WindowMenu which) const { return *m_menus.at(size_t(which)); }
    // The items of the menu by their names, separators as "|".
    QStringList itemNames(WindowMenu which) const {
        QStringList names;
        for (const QAction* item : menu(which).actions())
            names.append(item->isSeparator() ? QStringLiteral("|") : item->objectName());
        return names;
    }

    QWidget& frame() override { return m_frame; }
    QAction* command(WindowCommand which) const override { return m_commands.at(size_t(which)); }
    // The frame owns the item and is the connection's context. The item is in no menu until
    // placeInMenu() is called.
    QAction* addCommand(const QString& name, const QString& text, const QList<QKeySequence>& keys,
                        std::function<void()> run) override {
        auto* item = new QAction(text, &m_frame);
        item->setObjectName(name);
        item->setShortcuts(keys);
        QObject::connect(item, &QAction::triggered, &m_frame,
                         [this, run = std::move(run)] { runGuarded(dialogs, run); });
        return item;
    }
    void placeInMenu(WindowMenu which, QAction* item, QAction* after = nullptr,
                     Gap gap = Gap::None) override {
        const QList<QAction*> items = menu(which).actions();
        // With A, B, C in the menu and after = A, the index is 0 and the new item goes before B.
        // After C, or with a null or unknown action, before is null and Qt appends at the end.
        const qsizetype at = after ? items.indexOf(after) : -1;
        QAction* before = at >= 0 && at + 1 < items.size() ? items.at(at + 1) : nullptr;
        // Both insertions use the same before, so the separator ends up ahead of the item: A, |,
        // new, B.
        if (gap == Gap::SeparatorBefore)
            menu(which).insertSeparator(before);
        menu(which).insertAction(before, item);
    }
    void followPageState(QAction* item, PageCommand which) override {
        m_followed.append({item, which});
        // Applied at once, so the item has its proper state without waiting for a page change.
        updateCommandStates();
    }
    void addPageFacts(std::function<void(PageFacts&)> source) override {
        m_factSources.append(std::move(source));
        updateCommandStates();
    }
    void updateCommandStates() override {
        PageFacts facts = readPageFacts(pages);
        // Sources run in the order of registration, and a later one can overwrite an earlier one's
        // facts. A source must not call updateCommandStates(), which would recurse without end.
        for (const auto& source : m_factSources)
            source(facts);
        for (const auto& [item, which] : m_followed)
            item->setEnabled(canAct(which, facts));
    }
    // Both kinds of notice go to one list and clearNotice() removes nothing, so it is a history of
    // what was said.
    void showNotice(const QString& text) override { notices.append(text); }
    void showNoticeUntilCleared(const QString& text) override { notices.append(text); }
    void clearNotice() override {}
    void showStatusText(const QString& text) override { statusText = text; }
    PageTabs& pageArea() override { return *m_tabs; }
    void offerBar(QToolBar* bar) override { offeredBars.append(bar); }
    void withdrawBar(QToolBar* bar) override { offeredBars.removeAll(bar); }
    // Before startUp() requests queue up in order; afterwards they run inside this call.
    void whenStartedUp(std::function<void()> command) override {
        if (m_startedUp)
            runGuarded(dialogs, command);
        else
            m_afterStartup.append(std::move(command));
    }

private:
    QWidget m_frame;
    // Has to be declared after m_frame, which its initialiser uses as the parent.
    PageTabs* m_tabs = new PageTabs(pages, &m_frame);
    std::array<QAction*, size_t(WindowCommand::Count)> m_commands{};
    std::array<QMenu*, size_t(WindowMenu::Count)> m_menus{};
    // Plain pointers with no way to unregister: a followed item must live as long as states are
    // updated.
    QList<std::pair<QAction*, PageCommand>> m_followed;
    QList<std::function<void(PageFacts&)>> m_factSources;
    bool m_startedUp = false;
    QList<std::function<void()>> m_afterStartup;
};
