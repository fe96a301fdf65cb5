#include "pages/tabs/CompareArea.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <utility>

CompareArea::CompareArea(int pageCount, QWidget* parent)
    : QWidget(parent), m_panes(pageCount), m_grid(new QGridLayout(this)) {
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(3);
}

CompareArea::Pane& CompareArea::paneOf(int page) {
    Pane& pane = m_panes[page];
    if (pane.frame)
        return pane;
    pane.frame = new QWidget(this);
    pane.frame->setObjectName(QStringLiteral("comparePane%1").arg(page));
    pane.frame->hide();
    pane.layout = new QVBoxLayout(pane.frame);
    pane.layout->setContentsMargins(0, 0, 0, 0);
    pane.layout->setSpacing(0);
    pane.header = new QLabel(pane.frame);
    pane.header->setTextFormat(Qt::PlainText); // captions are the sites' own texts
    pane.header->setAutoFillBackground(true);
    pane.header->setContentsMargins(6, 2, 6, 2);
    // A long caption is cut, never widening its pane.
    pane.header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    pane.layout->addWidget(pane.header);
    highlight(page, page == m_current);
    return pane;
}

void CompareArea::hold(int page, QWidget* widget) {
    Pane& pane = paneOf(page);
    pane.page = widget;
    pane.layout->addWidget(widget, 1);
    // The page stack hid it when another page was on top.
    widget->show();
}

QWidget* CompareArea::release(int page) {
    Pane& pane = m_panes[page];
    QWidget* widget = std::exchange(pane.page, nullptr);
    if (widget)
        pane.layout->removeWidget(widget);
    return widget;
}

bool CompareArea::holds(int page) const {
    return m_panes.value(page).page != nullptr;
}

QWidget* CompareArea::pane(int page) const {
    return m_panes.value(page).frame;
}

void CompareArea::arrange(const QList<int>& pages) {
    for (int page : std::as_const(m_order))
        if (QWidget* frame = m_panes[page].frame) {
            m_grid->removeWidget(frame);
            if (!pages.contains(page))
                putAway(page);
        }
    m_order = pages;
    const int columns = pages.size() == 4 ? 2 : int(pages.size());
    for (int i = 0; i < 4; ++i) {
        m_grid->setColumnStretch(i, i < columns ? 1 : 0);
        m_grid->setRowStretch(i, i < (pages.size() + columns - 1) / std::max(columns, 1) ? 1 : 0);
    }
    for (qsizetype i = 0; i < pages.size(); ++i) {
        QWidget* frame = paneOf(pages.at(i)).frame;
        m_grid->addWidget(frame, int(i) / columns, int(i) % columns);
        frame->show();
    }
}

// A pane out of the view goes, header and all: hidden, it would still stand in the accessible tree, where a
// screen reader would read a page's name that is nowhere on screen. A pane whose page was not given back is
// only hidden.
void CompareArea::putAway(int page) {
    Pane& pane = m_panes[page];
    if (pane.page) {
        pane.frame->hide();
        return;
    }
    delete pane.frame;
    pane = Pane();
}

void CompareArea::setCaption(int page, const QString& caption) {
    QLabel* header = paneOf(page).header;
    if (header->text() != caption)
        header->setText(caption);
}

QString CompareArea::caption(int page) const {
    const QLabel* header = m_panes.value(page).header;
    return header ? header->text() : QString();
}

void CompareArea::setCurrent(int page) {
    if (page == m_current)
        return;
    const int before = std::exchange(m_current, page);
    if (before >= 0 && m_panes[before].frame)
        highlight(before, false);
    if (page >= 0 && page < m_panes.size() && m_panes[page].frame)
        highlight(page, true);
}

void CompareArea::highlight(int page, bool current) {
    QLabel* header = paneOf(page).header;
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(current ? QPalette::Highlight : QPalette::Button));
    colours.setColor(QPalette::WindowText,
                     colours.color(current ? QPalette::HighlightedText : QPalette::ButtonText));
    header->setPalette(colours);
    QFont font = header->font();
    font.setBold(current);
    header->setFont(font);
}

int CompareArea::paneAt(QWidget* widget) const {
    for (QWidget* w = widget; w && w != this; w = w->parentWidget())
        for (int page : m_order)
            if (m_panes[page].frame == w)
                return page;
    return -1;
}

// A web page takes its clicks in a widget of the engine's own, made and remade as the page needs; so the
// clicks are watched for the whole program while the panes are shown, and traced back to their pane.
bool CompareArea::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        const int page = paneAt(static_cast<QWidget*>(watched));
        if (page >= 0)
            Q_EMIT paneClicked(page);
    }
    return QWidget::eventFilter(watched, event);
}

void CompareArea::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    qApp->installEventFilter(this);
}

void CompareArea::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}
