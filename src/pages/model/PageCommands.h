#pragma once

#include "pages/model/BrowserControl.h"

class Dialogs;
class PageSet;

// The page commands of the tool bar and the File menu.
class PageCommands final {
public:
    PageCommands(PageSet& pages, Dialogs& dialogs) : m_pages(pages), m_dialogs(dialogs) {}

    // Back, forward, stop, refresh, save and print act on the current page, the home page included; the
    // browser's errors are dropped.
    void back();
    void forward();
    void stop();
    void refresh();
    void save();
    void print();

    // Every shown numbered page in order, one after the other; a page whose call fails gets its own message
    // ("保存失败" / "打印失败") and the others still go on. The home page is never reached.
    void saveAll();
    void printAll();

private:
    BrowserControl& currentBrowser() const;
    void runOnShownPages(void (BrowserControl::*command)(), const QString& failureMessage);

    PageSet& m_pages;
    Dialogs& m_dialogs;
};
