/*
 * Counts shown tabs from the home page, page 0: with pages 0, 2 and 5 shown, 2 gives page 2, 9
 * gives page 5 and 4 gives none.
 */
#include "pages/model/PageNumbers.h"

#include "pages/model/PageSet.h"

namespace pagenumbers {

std::optional<int> pageFor(const PageSet& pages, int number) {
    if (number < First || number > LastShown)
        return std::nullopt;
    std::optional<int> last;
    int position = 0;
    for (int page = 0; page < PageSet::PageCount; ++page) {
        if (!pages.isShown(page))
            continue;
        if (++position == number && number != LastShown)
            return page;
        last = page;
    }
    return number == LastShown ? last : std::nullopt;
}

} // namespace pagenumbers
