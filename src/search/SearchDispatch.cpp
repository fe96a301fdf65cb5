#include "search/SearchDispatch.h"

#include "pages/PageActions.h"
#include "pages/PageSet.h"
#include "search/SearchUrl.h"

void SearchDispatch::setKeywordFlags() {
    m_pageUsesKeyword = {1, 1, 1, 1, 1, 1, 0, 1, 1, 0};
}

void SearchDispatch::assignEngines(std::optional<int> activeCategory) {
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        m_pages.hide(k);
    if (!activeCategory)
        return;
    m_catalogue.loadUrlParts(*activeCategory);
    const QList<EngineRow>& engines = m_catalogue.engines(*activeCategory);
    for (int i = 0; i < PageSet::NumberedPages; ++i) {
        if (i >= engines.size() || !engines[i].ticked)
            continue;
        m_pages.show(i + 1);
        m_pages.setCaption(i + 1, engines[i].name);
        m_pageUrlPrefix[i] = m_catalogue.urlHead(i);
        m_pageUrlSuffix[i] = m_catalogue.urlTail(i);
    }
}

void SearchDispatch::search(std::optional<int> activeCategory, const QString& keyword) {
    assignEngines(activeCategory);
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        m_pages.browser(k)->stop();
    for (int k = 1; k <= PageSet::NumberedPages; ++k) {
        if (!m_pages.isShown(k))
            continue;
        const int i = k - 1;
        const QString url =
            buildSearchUrl(m_pageUrlPrefix[i], keyword, m_pageUrlSuffix[i], m_pageUsesKeyword[i] == 1);
        ignoringBrowserErrors([&] { m_pages.browser(k)->navigate(url); });
    }
}

void SearchDispatch::stopAll() {
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        if (m_pages.isShown(k))
            ignoringBrowserErrors([&] { m_pages.browser(k)->stop(); });
}
