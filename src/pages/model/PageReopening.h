#pragma once

#include "pages/model/ClosedPages.h"

#include <QList>

class PageSet;
class PageSlotTable;

// Shows closed pages again, in their order, each in the first free numbered page as the new-page command
// takes one: shown, captioned, marked in use, then its history restored (or, without one, its address
// loaded; the browser's errors dropped). The page that was current becomes current, with the window caption
// of its tab; when none was, the current page stays. A shown page taken so is told as leaving first.
// Gives back the pages that found no free page, in their order.
QList<ClosedPage> reopenPages(PageSet& pages, PageSlotTable& slots, const QList<ClosedPage>& closed);
