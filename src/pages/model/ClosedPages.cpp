/*
 * Keeps the closings as a stack with a bounded depth: recording appends, reopening takes from the
 * back, and one closing too many pushes out the oldest.
 */
#include "pages/model/ClosedPages.h"

void ClosedPages::record(QList<ClosedPage> closing) {
    if (closing.isEmpty())
        return;
    m_closings.append(std::move(closing));
    if (m_closings.size() > Limit)
        m_closings.removeFirst();
}

QList<ClosedPage> ClosedPages::takeNewest() {
    return m_closings.isEmpty() ? QList<ClosedPage>() : m_closings.takeLast();
}

void ClosedPages::forgetPrivate() {
    for (QList<ClosedPage>& closing : m_closings)
        closing.removeIf([](const ClosedPage& page) { return page.isPrivate; });
    // Runs after the pages are filtered, since that may empty a closing, and takeNewest() would
    // then hand out nothing while isEmpty() said false.
    m_closings.removeIf([](const QList<ClosedPage>& closing) { return closing.isEmpty(); });
}
