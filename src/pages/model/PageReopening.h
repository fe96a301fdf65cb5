#pragma once

#include "pages/model/ClosedPages.h"

#include <QList>

#include <optional>

class PageSet;
class PageSlotTable;

// Where a closed page comes back: the first numbered page that is not in use and shows no document, hidden
// or shown empty (an engine's page before its first search). A search's result pages are free but hold
// their results, which a page coming back must not replace.
std::optional<int> slotForReopening(const PageSet& pages, const PageSlotTable& slots);
// How many pages slotForReopening can give, one after the other.
int freePagesForReopening(const PageSet& pages, const PageSlotTable& slots);
// Whether a numbered page shows a document: a page that comes back would take none of these.
bool anyPageShowsDocument(const PageSet& pages);

// Shows closed pages again, in their order, each in the page slotForReopening gives, as the new-page command
// hands a page out: shown, captioned, marked in use, then its history restored (or, without one, its
// address loaded; the browser's errors dropped). The page that was current becomes current, with the
// window caption of its tab; when none was, the current page stays. Gives back the pages that found no
// page, in their order.
QList<ClosedPage> reopenPages(PageSet& pages, PageSlotTable& slots, const QList<ClosedPage>& closed);
