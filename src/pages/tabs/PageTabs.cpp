#include "pages/tabs/PageTabs.h"

#include "core/GbText.h"

#include <QIcon>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QVBoxLayout>

PageTabs::PageTabs(PageSet& pages, QWidget* parent)
    : QWidget(parent), m_pages(pages), m_stack(new QStackedWidget), m_bar(new MultiRowTabBar) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_bar);
    connect(m_bar, &MultiRowTabBar::currentChanged, this, [this](int index) {
        m_stack->setCurrentIndex(index);
        if (!m_syncing)
            Q_EMIT pageSelectedByUser(index);
    });
}

void PageTabs::addTab(QWidget* page, const QString& caption) {
    m_stack->addWidget(page);
    m_bar->addTab(caption);
}

int PageTabs::count() const {
    return m_bar->count();
}

QWidget* PageTabs::currentWidget() const {
    return m_stack->currentWidget();
}

void PageTabs::sync() {
    if (count() != PageSet::PageCount)
        return;
    const QScopedValueRollback<bool> guard(m_syncing, true);
    for (int page = 0; page < PageSet::PageCount; ++page) {
        // A tab text reads "&" as a mnemonic; captions are shown as they are.
        QString caption = fromGb(m_pages.caption(page));
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        m_bar->setTabText(page, caption);
        m_bar->setTabVisible(page, m_pages.isShown(page));
        m_bar->setTabToolTip(page, m_pages.title(page));
        // The home tab keeps the program icon it was given; numbered tabs carry one only while loading.
        const bool loading = m_pages.isLoading(page);
        if (page != PageSet::HomePage && m_bar->tabIcon(page).isNull() == loading) {
            static const QIcon loadingIcon(QStringLiteral(":/icons/glyphs/loading.png"));
            m_bar->setTabIcon(page, loading ? loadingIcon : QIcon());
        }
    }
    m_bar->setCurrentIndex(m_pages.current());
    Q_EMIT synced();
}

void PageTabs::selectByUser(int page) {
    if (m_pages.isShown(page))
        m_bar->setCurrentIndex(page); // reported by the currentChanged handler, as a click is
}
