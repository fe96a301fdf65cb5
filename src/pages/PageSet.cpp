/*
 * Keeps the state of the home page and the numbered pages: which are shown, their captions, which
 * one is current, and the window and status texts. The setters end in changed(), but show and hide
 * skip it when nothing changes. A page has to be shown before makeCurrent accepts it.
 */
#include "pages/PageSet.h"

#include "core/GbText.h"

#include <stdexcept>

PageSet::PageSet() {
    m_pages[HomePage].caption = "Tobrin";
    for (int k = 1; k <= NumberedPages; ++k)
        m_pages[k].caption = "T" + QByteArray::number(k);
}

void PageSet::show(int page) {
    Page& p = m_pages.at(page);
    if (p.shown)
        return;
    p.shown = true;
    changed();
}

void PageSet::hide(int page) {
    if (page == HomePage || !m_pages.at(page).shown)
        return;
    m_pages[page].shown = false;
    // The nearest shown page on the right takes over, else the nearest on the left: with 2, 4 and
    // 7 shown and 4 current, hiding 4 picks 7, and hiding 7 then picks 2.
    if (m_current == page) {
        int next = -1;
        for (int i = page + 1; i < PageCount && next < 0; ++i)
            if (m_pages[i].shown)
                next = i;
        for (int i = page - 1; i >= 0 && next < 0; --i)
            if (m_pages[i].shown)
                next = i;
        m_current = next;
    }
    changed();
}

void PageSet::setCaption(int page, const QByteArray& caption) {
    m_pages.at(page).caption = caption;
    changed();
}

void PageSet::makeCurrent(int page) {
    if (!m_pages.at(page).shown)
        throw std::logic_error("a hidden page cannot be made current");
    m_current = page;
    changed();
}

std::optional<int> PageSet::currentNumbered() const {
    if (m_current == HomePage)
        return std::nullopt;
    return m_current;
}

void PageSet::setWindowCaptionFor(const QByteArray& text) {
    m_windowCaption = CaptionPrefix + fromGb(text);
    changed();
}

void PageSet::setStatusText(const QString& text) {
    m_statusText = text;
    changed();
}
