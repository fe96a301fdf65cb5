#include "pages/PageTabs.h"

#include "core/GbText.h"

#include <QIcon>
#include <QScopedValueRollback>
#include <QTabBar>

PageTabs::PageTabs(PageSet& pages, QWidget* parent) : QTabWidget(parent), m_pages(pages) {
    setTabPosition(QTabWidget::South);
    setDocumentMode(true);
    tabBar()->setExpanding(false);
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_syncing && index >= 0)
            Q_EMIT pageSelectedByUser(index);
    });
}

void PageTabs::sync() {
    if (count() != PageSet::PageCount)
        return;
    const QScopedValueRollback<bool> guard(m_syncing, true);
    for (int page = 0; page < PageSet::PageCount; ++page) {
        // A tab text reads "&" as a mnemonic; captions are shown as they are.
        QString caption = fromGb(m_pages.caption(page));
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        if (tabText(page) != caption)
            setTabText(page, caption);
        if (isTabVisible(page) != m_pages.isShown(page))
            setTabVisible(page, m_pages.isShown(page));
        if (tabToolTip(page) != m_pages.title(page))
            setTabToolTip(page, m_pages.title(page));
        // The home tab keeps the program icon it was given; numbered tabs carry one only while loading.
        const bool loading = page != PageSet::HomePage && m_pages.isLoading(page);
        if (m_loadingShown[page] != loading) {
            static const QIcon loadingIcon(QStringLiteral(":/icons/glyphs/loading.png"));
            setTabIcon(page, loading ? loadingIcon : QIcon());
            m_loadingShown[page] = loading;
        }
    }
    if (currentIndex() != m_pages.current())
        setCurrentIndex(m_pages.current());
}

void PageTabs::selectByUser(int page) {
    if (!m_pages.isShown(page))
        return;
    if (currentIndex() != page)
        setCurrentIndex(page); // reported by the currentChanged handler, as a click is
}
