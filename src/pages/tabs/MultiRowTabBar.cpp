/*
 * Keeps a list of tabs, wraps the visible ones into rows and paints them through the widget style.
 * place() works out the rectangles for a given width without storing them: heightForWidth() uses
 * it to answer the layout, and relayout() stores its result for the real width. Hit testing, tool
 * tips and painting read the stored rectangles, so a change to what place() depends on must be
 * followed by relayout(). Clicks, wheel turns and arrow keys all choose a tab through
 * setCurrentIndex().
 */
#include "pages/tabs/MultiRowTabBar.h"

#include "pages/tabs/TabBarAccessible.h"
#include "pages/tabs/TabRows.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// A tool tip reads text that looks like markup as rich text; tab tool tips are pages' titles, shown as
// written.
QString plainToolTip(const QString& text) {
    // The paragraph makes the whole tip rich text, and escaping keeps signs in the title from
    // acting as markup. The pre style keeps runs of spaces and prevents wrapping.
    return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(text.toHtmlEscaped());
}

} // namespace

MultiRowTabBar::MultiRowTabBar(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Without this flag a layout would size the bar from its one-row hints and not ask
    // heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Focus comes by keyboard only; clicking a tab leaves it where it was.
    setFocusPolicy(Qt::TabFocus);
    // The hover highlight needs move events while no button is pressed.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    installTabBarAccessibility();
}

int MultiRowTabBar::addTab(const QString& text) {
    m_tabs.push_back(Tab{text, {}, {}, true, {}});
    // The first tab becomes current without a currentChanged signal, and before the layout, which
    // depends on the current tab.
    if (m_current < 0)
        m_current = count() - 1;
    changed();
    return count() - 1;
}

QString MultiRowTabBar::tabText(int tab) const {
    return tab >= 0 && tab < count() ? m_tabs[tab].text : QString();
}

void MultiRowTabBar::setTabText(int tab, const QString& text) {
    if (tab >= 0 && tab < count() && m_tabs[tab].text != text) {
        m_tabs[tab].text = text;
        changed();
        announceTabText(*this, tab);
    }
}

QIcon MultiRowTabBar::tabIcon(int tab) const {
    return tab >= 0 && tab < count() ? m_tabs[tab].icon : QIcon();
}

void MultiRowTabBar::setTabIcon(int tab, const QIcon& icon) {
    if (tab >= 0 && tab < count()) {
        m_tabs[tab].icon = icon;
        relayout(); // rows leave room for an icon: the bar keeps its size
    }
}

QString MultiRowTabBar::tabToolTip(int tab) const {
    return tab >= 0 && tab < count() ? m_tabs[tab].toolTip : QString();
}

void MultiRowTabBar::setTabToolTip(int tab, const QString& toolTip) {
    if (tab >= 0 && tab < count())
        m_tabs[tab].toolTip = toolTip;
}

bool MultiRowTabBar::isTabVisible(int tab) const {
    return tab >= 0 && tab < count() && m_tabs[tab].visible;
}

void MultiRowTabBar::setTabVisible(int tab, bool visible) {
    // Hiding the current tab chooses no other: m_current stays on it, which is why painting checks
    // that the current tab is visible.
    if (tab >= 0 && tab < count() && m_tabs[tab].visible != visible) {
        m_tabs[tab].visible = visible;
        changed();
        announceTabShown(*this, tab, visible);
    }
}

void MultiRowTabBar::setCurrentIndex(int tab) {
    if (tab < 0 || tab >= count() || tab == m_current)
        return;
    const int previous = m_current;
    // Rows are made with the current tab as an input, so a new one needs a layout and not just a
    // repaint. The signal comes last, when index and rectangles are settled.
    m_current = tab;
    relayout();
    announceCurrentTab(*this, previous, tab);
    Q_EMIT currentChanged(tab);
}

int MultiRowTabBar::tabAt(const QPoint& at) const {
    for (int tab = 0; tab < count(); ++tab)
        if (m_tabs[tab].visible && m_tabs[tab].rect.contains(at))
            return tab;
    return -1;
}

QRect MultiRowTabBar::tabRect(int tab) const {
    return isTabVisible(tab) ? m_tabs[tab].rect : QRect();
}

int MultiRowTabBar::rowCount() const {
    return m_rows;
}

QSize MultiRowTabBar::sizeHint() const {
    int width = 0;
    // Sums the widths with icon room, the same ones place() makes its rows by.
    for (int tab = 0; tab < count(); ++tab)
        if (m_tabs[tab].visible)
            width += tabSizeHint(tab, true).width();
    return {width, rowHeight()};
}

QSize MultiRowTabBar::minimumSizeHint() const {
    return {0, rowHeight()};
}

int MultiRowTabBar::heightForWidth(int width) const {
    // A bar for which place() finds no rows still keeps the height of one.
    return std::max(1, place(width).rows) * rowHeight();
}

QSize MultiRowTabBar::tabSizeHint(int tab, bool roomForIcon) const {
    // An icon the tab already has is counted in either case; roomForIcon adds the space for a tab
    // without one.
    return measureTab(m_tabs[tab].text, roomForIcon || !m_tabs[tab].icon.isNull());
}

QSize MultiRowTabBar::measureTab(const QString& text, bool withIcon) const {
    // Measured as QTabBar measures its tabs, so the tabs look the same as in any other tab bar.
    QStyleOptionTab option;
    option.initFrom(this);
    option.shape = QTabBar::RoundedSouth;
    option.documentMode = true;
    option.text = text;
    const int hspace = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
    const int vspace = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
    const int iconExtent = withIcon ? style()->pixelMetric(QStyle::PM_TabBarIconSize, nullptr, this) : 0;
    // The gap of 4 stands between icon and text, so it is left out when there is no text.
    const int iconWidth = withIcon && !text.isEmpty() ? iconExtent + 4 : iconExtent;
    const QFontMetrics metrics = fontMetrics();
    const QSize contents(metrics.size(Qt::TextShowMnemonic, text).width() + iconWidth + hspace,
                         std::max(iconExtent, metrics.height()) + vspace);
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, this);
}

int MultiRowTabBar::rowHeight() const {
    // Every row is as high as a tab with an icon, so a loading icon that comes and goes moves nothing.
    return measureTab(QString(), true).height();
}

MultiRowTabBar::Placement MultiRowTabBar::place(int width) const {
    Placement placement;
    // One entry per tab, so tab indexes can be used directly; hidden tabs keep an empty rectangle.
    placement.rects.resize(m_tabs.size());
    std::vector<int> widths(m_tabs.size(), 0);
    std::vector<TabExtent> shown;
    for (int tab = 0; tab < count(); ++tab) {
        if (!m_tabs[tab].visible)
            continue;
        // A tab wider than the bar is cut to the bar's width, with 1 as the least limit while the
        // bar has no width.
        widths[tab] = std::min(tabSizeHint(tab).width(), std::max(width, 1));
        // Rows are made as if every tab had an icon, so the loading icons that come and go while pages load
        // never move a tab to another row nor change the height of the bar.
        shown.push_back({tab, std::min(tabSizeHint(tab, true).width(), std::max(width, 1))});
    }
    const std::vector<std::vector<int>> rows = wrapTabRows(shown, width, m_current);
    const int height = rowHeight();
    placement.rows = static_cast<int>(rows.size());
    for (int row = 0; row < placement.rows; ++row) {
        // Sums the tabs' present widths, not the ones with icon room that made the rows; unused
        // icon room thus counts as spare.
        int used = 0;
        for (int tab : rows[row])
            used += widths[tab];
        // With more than one row, each row is stretched to the full width, as multi-line tab rows are.
        const int spare = placement.rows > 1 ? std::max(0, width - used) : 0;
        const int n = static_cast<int>(rows[row].size());
        int x = 0;
        for (int k = 0; k < n; ++k) {
            const int tab = rows[row][k];
            // Taking the difference of two rounded shares loses no pixel: a spare of 10 over three
            // tabs gives 3, 3 and 4, so a stretched row ends exactly at the bar's edge.
            const int w = widths[tab] + spare * (k + 1) / n - spare * k / n;
            placement.rects[tab] = QRect(x, row * height, w, height);
            x += w;
        }
    }
    return placement;
}

void MultiRowTabBar::relayout() {
    Placement placement = place(width());
    for (int tab = 0; tab < count(); ++tab)
        m_tabs[tab].rect = placement.rects[tab];
    // Resizing comes through here too, so a new layout pass is requested only when the number of
    // rows, and with it the height, has changed.
    if (placement.rows != m_rows) {
        m_rows = placement.rows;
        updateGeometry();
    }
    update();
}

void MultiRowTabBar::changed() {
    relayout();
    // The width a single row would need changed, which a layout asks for.
    updateGeometry();
}

int MultiRowTabBar::nextShown(int from, int step) const {
    // The starting tab is not tested and the ends do not wrap: with 0, 2 and 3 visible, a step of
    // -1 from 2 gives 0, and from 0 gives -1. The step must not be 0, which could loop forever.
    for (int tab = from + step; tab >= 0 && tab < count(); tab += step)
        if (m_tabs[tab].visible)
            return tab;
    return -1;
}

bool MultiRowTabBar::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int tab = tabAt(help->pos());
        // Given the tab's rectangle, the tip goes away once the pointer leaves that tab.
        if (tab >= 0 && !m_tabs[tab].toolTip.isEmpty())
            QToolTip::showText(help->globalPos(), plainToolTip(m_tabs[tab].toolTip), this, m_tabs[tab].rect);
        else
            QToolTip::hideText();
        return true;
    }
    case QEvent::Leave:
        // No move event follows once the pointer is outside, so the highlight is cleared here.
        if (m_hovered >= 0) {
            m_hovered = -1;
            update();
        }
        break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
        // Tabs are measured with the font and the style, so the stored rectangles no longer fit.
        changed();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void MultiRowTabBar::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    const auto optionFor = [this](int tab) {
        QStyleOptionTab option;
        option.initFrom(this);
        // initFrom() sets these for the bar as a whole; they are cleared here and given back below
        // only to the tab concerned.
        option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        option.shape = QTabBar::RoundedSouth;
        option.documentMode = true;
        option.rect = m_tabs[tab].rect;
        option.icon = m_tabs[tab].icon;
        if (!option.icon.isNull()) {
            const int extent = style()->pixelMetric(QStyle::PM_TabBarIconSize, nullptr, this);
            option.iconSize = QSize(extent, extent);
        }
        option.tabIndex = tab;
        if (tab == m_current)
            option.state |= QStyle::State_Selected;
        if (tab == m_hovered)
            option.state |= QStyle::State_MouseOver;
        if (tab == m_current && hasFocus())
            option.state |= QStyle::State_HasFocus;

        // Where the tab stands in its row, and next to which the selected one is, for the style's joins.
        const int left = tabAt(option.rect.topLeft() - QPoint(1, 0));
        // topRight() is the tab's own last pixel: for a tab 100 wide at x 0 that is 99, and the
        // point tested, 101, lies in a neighbour starting at 100. At the end of a row it hits
        // nothing and gives -1.
        const int right = tabAt(option.rect.topRight() + QPoint(2, 0));
        option.position = left < 0 && right < 0 ? QStyleOptionTab::OnlyOneTab
                          : left < 0            ? QStyleOptionTab::Beginning
                          : right < 0           ? QStyleOptionTab::End
                                                : QStyleOptionTab::Middle;
        option.selectedPosition = left == m_current    ? QStyleOptionTab::PreviousIsSelected
                                  : right == m_current ? QStyleOptionTab::NextIsSelected
                                                       : QStyleOptionTab::NotAdjacent;

        // A tab narrower than its text, as one that fills a row alone, shows the text's start.
        const QString& text = m_tabs[tab].text;
        // Padding and icon keep their size, so the text alone gives way: a tab that needs 120 but
        // has 100 overflows by 20, and a text 90 wide is cut to 70.
        const int overflow = tabSizeHint(tab).width() - option.rect.width();
        option.text =
            overflow > 0
                ? fontMetrics().elidedText(text, Qt::ElideRight,
                                           fontMetrics().size(Qt::TextShowMnemonic, text).width() - overflow)
                : text;
        return option;
    };

    QStyleOptionTabBarBase base;
    base.initFrom(this);
    base.shape = QTabBar::RoundedSouth;
    base.documentMode = true;
    // South tabs hang from the content above them, so their base runs along the top edge.
    base.rect = QRect(0, 0, width(), style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this));
    if (isTabVisible(m_current))
        base.selectedTabRect = m_tabs[m_current].rect;
    painter.drawPrimitive(QStyle::PE_FrameTabBarBase, base);

    // The current tab last, so that it stands over its neighbours as a selected tab does.
    for (int tab = 0; tab < count(); ++tab)
        if (m_tabs[tab].visible && tab != m_current)
            painter.drawControl(QStyle::CE_TabBarTab, optionFor(tab));
    if (isTabVisible(m_current)) {
        const QStyleOptionTab current = optionFor(m_current);
        painter.drawControl(QStyle::CE_TabBarTab, current);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            // Copies only the general part of the tab's option, such as state and palette; the
            // rectangle is then narrowed to the text.
            focus.QStyleOption::operator=(current);
            focus.rect = style()->subElementRect(QStyle::SE_TabBarTabText, &current, this);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
}

void MultiRowTabBar::mousePressEvent(QMouseEvent* event) {
    const int tab = tabAt(event->position().toPoint());
    switch (event->button()) {
    case Qt::LeftButton:
        if (tab >= 0)
            setCurrentIndex(tab);
        break;
    case Qt::MiddleButton:
        // This is -1 for a press beside the tabs, and the release then requests nothing.
        m_middlePressed = tab;
        break;
    default:
        // An ignored press goes on to the parent widget.
        event->ignore();
        break;
    }
}

void MultiRowTabBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::MiddleButton) {
        event->ignore();
        return;
    }
    // The press is forgotten before the signal goes out, so neither its receivers nor a later
    // release meet an old one.
    const int pressed = std::exchange(m_middlePressed, -1);
    // As in a browser, the tab closes when the button comes up still over it.
    if (pressed >= 0 && pressed == tabAt(event->position().toPoint()))
        Q_EMIT tabCloseRequested(pressed);
}

void MultiRowTabBar::wheelEvent(QWheelEvent* event) {
    const QPoint angle = event->angleDelta();
    // The axis that moved further counts, the vertical one on a tie.
    const int delta = std::abs(angle.y()) >= std::abs(angle.x()) ? angle.y() : angle.x();
    // Fine-grained wheels and touch pads send parts of a step: a tab moves per whole step, and turning the
    // other way starts afresh.
    if (delta != 0 && (delta > 0) != (m_wheelRemainder > 0))
        m_wheelRemainder = 0;
    m_wheelRemainder += delta;
    // With 120 units to a step, three turns of 50 add up to 150: one step is taken and 30 are
    // kept. Division rounds towards zero, so -150 likewise gives -1 step and keeps -30.
    const int steps = m_wheelRemainder / QWheelEvent::DefaultDeltasPerStep;
    m_wheelRemainder -= steps * QWheelEvent::DefaultDeltasPerStep;
    int tab = m_current;
    for (int step = 0; step < std::abs(steps); ++step) {
        // A positive turn moves to the left. At the first or last visible tab the remaining steps
        // are dropped.
        const int next = nextShown(tab, steps > 0 ? -1 : 1);
        if (next < 0)
            break;
        tab = next;
    }
    // Called once after the loop, so a turn of several steps emits one currentChanged, or none if
    // the tab is the same.
    setCurrentIndex(tab);
    event->accept();
}

void MultiRowTabBar::mouseMoveEvent(QMouseEvent* event) {
    const int tab = tabAt(event->position().toPoint());
    // Repaints only when the pointer crosses into another tab or off the tabs, not on each move.
    if (tab != m_hovered) {
        m_hovered = tab;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void MultiRowTabBar::keyPressEvent(QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    const int tab = step != 0 ? nextShown(m_current, step) : -1;
    // Other keys, and arrows with no visible tab further on, are left to the parent widget.
    if (tab < 0) {
        event->ignore();
        return;
    }
    setCurrentIndex(tab);
}

void MultiRowTabBar::resizeEvent(QResizeEvent* event) {
    // The stored rectangles were made for the old width and would mislead painting and hit
    // testing.
    relayout();
    QWidget::resizeEvent(event);
}
