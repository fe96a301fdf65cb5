#pragma once

#include "window/WorkingMode.h"

#include <functional>

class FindBar;
class PageSet;
class QAction;
class QLineEdit;
class WindowHost;

// Where Ctrl+L goes: the address field in navigator mode, else the keyword field.
struct TypingFields {
    QLineEdit* keyword = nullptr;
    QLineEdit* address = nullptr;
    std::function<WorkingMode()> mode;
};

// What the window places of them: the find bar, for below the pages, and 上一个页面, the last of the
// commands that walk the pages.
struct BrowserCommandParts {
    FindBar* findBar = nullptr;
    QAction* previousPage = nullptr;
};

// The browser keys that have no tool button, as commands of the window's 处理 menu, acting on the current
// page wherever the focus is in the window: Ctrl+F the find bar below the pages, Ctrl+plus, Ctrl+minus and
// Ctrl+0 zoom, Ctrl+Tab and Ctrl+Shift+Tab through the shown pages, Ctrl+L to the address field (navigator
// mode) or the keyword field. Commands run inside the window's command guard.
BrowserCommandParts installBrowserCommands(WindowHost& host, PageSet& pages, const TypingFields& fields);
