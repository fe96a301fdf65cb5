#pragma once

class MainWindow;

// The browser keys that have no tool button, as commands of the window's 处理 menu, acting on the current
// page wherever the focus is in the window: Ctrl+F the find bar below the pages, Ctrl+plus, Ctrl+minus and
// Ctrl+0 zoom, Ctrl+Tab and Ctrl+Shift+Tab through the shown pages, Ctrl+L to the address field (navigator
// mode) or the keyword field. Commands run inside the window's command guard.
void installBrowserCommands(MainWindow& window);
