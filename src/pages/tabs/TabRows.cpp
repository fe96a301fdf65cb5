/*
 * Wraps tabs greedily in one pass, then turns the rows so the current tab's row leads.
 */
#include "pages/tabs/TabRows.h"

#include <algorithm>

std::vector<std::vector<int>> wrapTabRows(const std::vector<TabExtent>& shownTabs, int availableWidth,
                                          int currentTab) {
    std::vector<std::vector<int>> rows;
    int rowWidth = 0;
    int currentRow = 0;
    for (const TabExtent& extent : shownTabs) {
        if (rows.empty() || (!rows.back().empty() && rowWidth + extent.width > availableWidth)) {
            rows.emplace_back();
            rowWidth = 0;
        }
        rows.back().push_back(extent.tab);
        rowWidth += extent.width;
        if (extent.tab == currentTab)
            currentRow = static_cast<int>(rows.size()) - 1;
    }
    // With the current tab in row 1 of three, rows 0, 1, 2 become 1, 2, 0; an unfound tab or an
    // empty list rotates by nothing.
    std::rotate(rows.begin(), rows.begin() + currentRow, rows.end());
    return rows;
}
