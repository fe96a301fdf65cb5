#pragma once

class PageSet;
class QAction;
class WindowHost;

// Ctrl+1 … Ctrl+8 select the 1st … 8th shown page tab, the home tab being the 1st, and Ctrl+9 the last
// shown one, as a click on the tab selects it (in the compare view too). They are commands of the window,
// listed in the 处理 menu under 转到页面 (after `after`), working wherever the focus is in the window.
void installPageNumberKeys(WindowHost& host, PageSet& pages, QAction* after);
