#include "pages/tabs/PageTabs.h"

#include "core/GbText.h"
#include "pages/model/ComparePanes.h"
#include "pages/model/PageLoadMarks.h"
#include "pages/tabs/CompareArea.h"

#include <QApplication>
#include <QIcon>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

PageTabs::PageTabs(PageSet& pages, QWidget* parent)
    : QWidget(parent), m_pages(pages), m_stack(new QStackedWidget),
      m_compare(new CompareArea(PageSet::PageCount)), m_bar(new MultiRowTabBar) {
    m_compare->setObjectName(QStringLiteral("compareArea"));
    m_compare->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_compare, 1);
    layout->addWidget(m_bar);
    connect(m_bar, &MultiRowTabBar::currentChanged, this, [this](int index) {
        showInStack(index);
        if (m_syncing)
            return;
        const bool pageHadFocus = focusIsInAPage();
        Q_EMIT pageSelectedByUser(index);
        if (!m_comparing)
            return;
        if (index == PageSet::HomePage) {
            setCompareView(false); // the home page has no pane
        } else if (m_pages.current() == index) {
            fillPanes(compare::panesFor(index, shownNumbered(), m_paneCount));
            focusCurrentPage(pageHadFocus);
        }
    });
    connect(m_compare, &CompareArea::paneClicked, this, [this](int page) {
        if (page != m_pages.current() && m_pages.isShown(page))
            Q_EMIT pageSelectedByUser(page);
    });
}

void PageTabs::addTab(QWidget* page, const QString& caption) {
    m_widgets.append(page);
    m_stack->addWidget(page);
    m_bar->addTab(caption);
}

int PageTabs::count() const {
    return m_bar->count();
}

QWidget* PageTabs::currentWidget() const {
    return m_widgets.value(currentIndex());
}

QString PageTabs::captionOf(int page) const {
    return fromGb(m_pages.caption(page));
}

void PageTabs::sync() {
    if (count() != PageSet::PageCount)
        return;
    const QScopedValueRollback<bool> guard(m_syncing, true);
    for (int page = 0; page < PageSet::PageCount; ++page) {
        // A tab text reads "&" as a mnemonic; captions are shown as they are.
        QString caption = captionOf(page);
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        m_bar->setTabText(page, caption);
        m_bar->setTabVisible(page, m_pages.isShown(page));
        // The home tab keeps the program icon it was given and its title alone.
        if (page != PageSet::HomePage)
            markTab(page);
        else
            m_bar->setTabToolTip(page, m_pages.title(page));
    }
    m_bar->setCurrentIndex(m_pages.current());
    if (m_comparing) {
        const bool pageHadFocus = focusIsInAPage();
        for (int page : m_compare->pages())
            m_compare->setCaption(page, captionOf(page));
        m_compare->setCurrent(m_pages.current());
        focusCurrentPage(pageHadFocus);
        scheduleRefresh();
    }
    Q_EMIT synced();
}

namespace {

const QIcon& markIcon(PageLoadState state) {
    static const QIcon none;
    static const QIcon loading(QStringLiteral(":/icons/glyphs/loading.png"));
    static const QIcon slow(QStringLiteral(":/icons/glyphs/slow.png"));
    static const QIcon loaded(QStringLiteral(":/icons/glyphs/ok.png"));
    static const QIcon failed(QStringLiteral(":/icons/glyphs/failed.png"));
    switch (state) {
    case PageLoadState::Loading:
        return loading;
    case PageLoadState::Slow:
        return slow;
    case PageLoadState::Loaded:
        return loaded;
    case PageLoadState::Failed:
        return failed;
    case PageLoadState::None:
        break;
    }
    return none;
}

} // namespace

QIcon PageTabs::loadMarkIcon(PageLoadState state) {
    return markIcon(state);
}

const QIcon& PageTabs::earlierSearchIcon() {
    static const QIcon earlier(QStringLiteral(":/icons/glyphs/earlier.png"));
    return earlier;
}

void PageTabs::markTab(int page) {
    // Without marks, a tab carries the loading icon while its page loads.
    const PageLoadState state = m_marks                   ? m_marks->state(page)
                                : m_pages.isLoading(page) ? PageLoadState::Loading
                                                          : PageLoadState::None;
    const QIcon& icon = m_marks && m_marks->showsEarlierSearch(page) ? earlierSearchIcon() : markIcon(state);
    // Set only when it changes: the bar lays out its rows again for every icon.
    if (m_bar->tabIcon(page).cacheKey() != icon.cacheKey())
        m_bar->setTabIcon(page, icon);
    const QString mark = m_marks ? m_marks->description(page) : QString();
    const QString& title = m_pages.title(page);
    m_bar->setTabToolTip(page, mark.isEmpty()    ? title
                               : title.isEmpty() ? mark
                                                 : title + QLatin1Char('\n') + mark);
}

void PageTabs::selectByUser(int page) {
    if (m_pages.isShown(page))
        m_bar->setCurrentIndex(page); // reported by the currentChanged handler, as a click is
}

QList<int> PageTabs::shownNumbered() const {
    QList<int> shown;
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        if (m_pages.isShown(k))
            shown.append(k);
    return shown;
}

void PageTabs::showInStack(int page) {
    QWidget* widget = m_widgets.value(page);
    if (widget && m_stack->indexOf(widget) >= 0)
        m_stack->setCurrentWidget(widget);
}

// Where a page goes back into the stack: after the pages before it that are there, so the stack keeps the
// tab order.
int PageTabs::stackPosition(int page) const {
    int position = 0;
    for (int before = 0; before < page; ++before)
        if (m_stack->indexOf(m_widgets.at(before)) >= 0)
            ++position;
    return position;
}

namespace {

bool holdsFocus(const QWidget* page, const QWidget* focus) {
    return focus && (page == focus || page->isAncestorOf(focus));
}

} // namespace

bool PageTabs::focusIsInAPage() const {
    QWidget* focus = QApplication::focusWidget();
    return std::any_of(m_widgets.begin(), m_widgets.end(),
                       [focus](const QWidget* page) { return holdsFocus(page, focus); });
}

// In the tab view the page stack hands the focus from the page it hides to the one it shows; the panes show
// several pages at once, so the focus is handed on here: keys typed go to the current page, and a page that
// leaves the panes takes none with it.
void PageTabs::focusCurrentPage(bool pageHadFocus) {
    QWidget* current = currentWidget();
    if (pageHadFocus && current && current->isVisible() && !holdsFocus(current, QApplication::focusWidget()))
        current->setFocus(Qt::OtherFocusReason);
}

void PageTabs::setCompareView(bool on) {
    if (on == m_comparing || count() != PageSet::PageCount) {
        Q_EMIT compareViewChanged(m_comparing); // the command's check mark stays true to the view
        return;
    }
    // Moving a widget to another parent takes the focus from it; the page that had it gets it back.
    const bool pageHadFocus = focusIsInAPage();
    if (on) {
        const QList<int> panes = compare::panesFor(m_pages.current(), shownNumbered(), m_paneCount);
        if (panes.size() < compare::MinPanes) {
            Q_EMIT tooFewPagesToCompare();
            Q_EMIT compareViewChanged(false);
            return;
        }
        m_comparing = true;
        m_stack->hide();
        fillPanes(panes);
        m_compare->setCurrent(m_pages.current());
        m_compare->show();
        selectFirstPaneInPlaceOfHome();
    } else {
        m_comparing = false;
        fillPanes({});
        showInStack(m_pages.current());
        m_compare->hide();
        m_stack->show();
    }
    if (pageHadFocus)
        if (QWidget* current = currentWidget(); current && current->isVisible())
            current->setFocus(Qt::OtherFocusReason);
    Q_EMIT compareViewChanged(on);
}

void PageTabs::setComparePaneCount(int count) {
    m_paneCount = std::clamp(count, compare::MinPanes, compare::MaxPanes);
    if (m_comparing)
        fillPanes(compare::panesFor(m_pages.current(), shownNumbered(), m_paneCount));
}

// Pages leaving the panes go back into the stack, pages entering them come out of it; a page that stays
// stays in its own pane, which only changes its place.
void PageTabs::fillPanes(const QList<int>& pages) {
    if (pages == m_compare->pages())
        return;
    for (int page : QList<int>(m_compare->pages()))
        if (!pages.contains(page))
            if (QWidget* widget = m_compare->release(page))
                m_stack->insertWidget(stackPosition(page), widget);
    for (int page : pages)
        if (!m_compare->holds(page)) {
            m_stack->removeWidget(m_widgets.at(page));
            m_compare->hold(page, m_widgets.at(page));
            m_compare->setCaption(page, captionOf(page));
        }
    m_compare->arrange(pages);
}

void PageTabs::scheduleRefresh() {
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    // After the command that changed the model has ended: a search hides every page before it shows the
    // new ones, and the panes follow only what it leaves.
    QTimer::singleShot(0, this, [this] {
        m_refreshPending = false;
        refreshPanes();
    });
}

// The panes follow the page set: a page no longer shown leaves them, and a current page outside them (a
// new search or open-all leaves the home page current) fills them anew from itself.
// Too few pages left end the view without a word: the command that closed them did not ask to compare.
void PageTabs::refreshPanes() {
    if (!m_comparing)
        return;
    const QList<int> shown = shownNumbered();
    if (shown.size() < compare::MinPanes) {
        setCompareView(false);
        return;
    }
    const bool pageHadFocus = focusIsInAPage();
    const int current = m_pages.current();
    const QList<int>& panes = m_compare->pages();
    const bool keep =
        current != PageSet::HomePage && panes.contains(current) &&
        panes.size() == std::min<qsizetype>(m_paneCount, shown.size()) &&
        std::all_of(panes.begin(), panes.end(), [&shown](int page) { return shown.contains(page); });
    if (!keep)
        fillPanes(compare::panesFor(current, shown, m_paneCount));
    m_compare->setCurrent(current);
    focusCurrentPage(pageHadFocus);
    selectFirstPaneInPlaceOfHome();
}

// The home page has no pane: current, it would leave the tab bar and the window caption naming a page that
// is not on screen, so the first pane's page becomes current as a click on its tab makes it.
void PageTabs::selectFirstPaneInPlaceOfHome() {
    if (m_pages.current() == PageSet::HomePage && !m_compare->pages().isEmpty())
        Q_EMIT pageSelectedByUser(m_compare->pages().constFirst());
}
