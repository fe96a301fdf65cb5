#pragma once

class Dialogs;
class TForm1;

// What users expect of the pages beyond the tool bar, added to the main window through its public API:
//  - the page tabs follow each page's loads and title (loading icon, title as tool tip);
//  - when the pages are web pages, downloads ask where to save and report in the status line and boxes, and
//    a failed print is told in a box;
//  - the browser keys and the find bar below.
// Commands run inside the command guard, reporting to dialogs.
void installBrowserExtras(TForm1& window, Dialogs& dialogs);

// The usual browser keys, on the whole window so they also work while a page has the focus, all acting on
// the current page: Alt+Left/Right back and forward, F5 refresh, Esc stop (while the page loads; else the
// page gets it), Ctrl+W close, Ctrl+S save, Ctrl+P print, Ctrl+L to the address field (navigator mode) or the
// keyword field, Ctrl+Tab and Ctrl+Shift+Tab through the shown pages, Ctrl+F the find bar, Ctrl+plus,
// Ctrl+minus and Ctrl+0 zoom.
void installBrowserShortcuts(TForm1& window, Dialogs& dialogs);
