#pragma once

class Dialogs;
class MainWindow;

// The usual browser keys, on the whole window so they also work while a page has the focus, all acting on
// the current page: Alt+Left/Right back and forward, F5 refresh, Esc stop (while the page loads; else the
// page gets it), Ctrl+W close, Ctrl+S save, Ctrl+P print, Ctrl+L to the address field (navigator mode) or the
// keyword field, Ctrl+Tab and Ctrl+Shift+Tab through the shown pages, Ctrl+F the find bar, Ctrl+plus,
// Ctrl+minus and Ctrl+0 zoom.
void installBrowserShortcuts(MainWindow& window, Dialogs& dialogs);
