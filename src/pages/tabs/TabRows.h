#pragma once

#include <vector>

// How the page tabs wrap into rows when they do not fit in one, as a multi-line tab control does: the
// shown tabs fill the rows in their order, each row taking tabs while they fit (at least one, however
// wide), and the row that holds the current tab stands next to the pages, the rows after it following in
// turn, so the order of the rows rotates rather than the tabs moving between rows.
struct TabExtent {
    int tab = 0;
    int width = 0;
};

// The rows in the order they are shown, the one next to the pages first; each row holds tab numbers.
std::vector<std::vector<int>> wrapTabRows(const std::vector<TabExtent>& shownTabs, int availableWidth,
                                          int currentTab);
