/*
 * Runs text searches in whichever browser is current when a search starts. Typing, the buttons and
 * Enter all lead to find(), which remembers the browser holding the highlight in m_searched and
 * numbers its request. Results come back through a callback, possibly late, and reach the count
 * label if their number is still the latest. Closing the bar or moving to another browser clears
 * the highlight left behind.
 */
#include "pages/browser/FindBar.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

FindBar::FindBar(CurrentBrowser currentBrowser, QWidget* parent)
    : QToolBar(QStringLiteral("查找"), parent), m_currentBrowser(std::move(currentBrowser)) {
    setObjectName(QStringLiteral("FindBar"));
    setMovable(false);
    setFloatable(false);
    // A main window lists its tool bars in a context menu through this action; hiding it keeps the
    // bar out of that menu, so it is shown by open().
    toggleViewAction()->setVisible(false);
    addWidget(new QLabel(QStringLiteral("查找：")));
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("FindField"));
    m_field->setFixedWidth(220);
    m_field->setClearButtonEnabled(true);
    // The field's clear button is Qt's own, with an icon and no name to be read by.
    if (auto* clear = m_field->findChild<QToolButton*>())
        clear->setAccessibleName(QStringLiteral("清除"));
    m_field->installEventFilter(this);
    addWidget(m_field);
    QAction* next = addAction(QStringLiteral("下一个"), this, &FindBar::findNext);
    next->setObjectName(QStringLiteral("FindNext"));
    QAction* previous = addAction(QStringLiteral("上一个"), this, &FindBar::findPrevious);
    previous->setObjectName(QStringLiteral("FindPrevious"));
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("FindCount"));
    m_count->setMinimumWidth(60);
    m_count->setAlignment(Qt::AlignCenter);
    addWidget(m_count);
    addAction(QStringLiteral("关闭"), this, &FindBar::close)->setObjectName(QStringLiteral("FindClose"));

    connect(m_field, &QLineEdit::textEdited, this, [this] {
        // A new text searches afresh; the old highlight goes with it.
        if (m_searched)
            m_searched->findText(QString(), false, {});
        // The highlight is already cleared, so find() must not clear it again.
        m_searched = nullptr;
        find(false);
    });
    hide();
}

QString FindBar::countText() const {
    return m_count->text();
}

void FindBar::open() {
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void FindBar::close() {
    if (m_searched)
        m_searched->findText(QString(), false, {});
    m_searched = nullptr;
    // Outdates a search still under way, whose result would otherwise fill the count again after
    // it is cleared.
    ++m_lastRequest;
    m_count->clear();
    hide();
    Q_EMIT closed();
}

void FindBar::find(bool backward) {
    BrowserControl* browser = m_currentBrowser();
    const QString text = m_field->text();
    // The user has changed pages since the last search, so the highlight on the earlier page goes
    // before the new one starts.
    if (m_searched && m_searched != browser)
        m_searched->findText(QString(), false, {});
    m_searched = browser;
    // Raised even when the text is empty, so that older results are dropped in that case too.
    // Typing "a" and then "ab" makes requests 1 and 2, and a late answer to 1 no longer matches.
    const int request = ++m_lastRequest;
    if (!browser || text.isEmpty()) {
        if (browser)
            browser->findText(QString(), false, {});
        m_count->clear();
        return;
    }
    // The callback may run after the bar is deleted, so it holds a guarded pointer and not this.
    QPointer<FindBar> self(this);
    browser->findText(text, backward, [self, request](int activeMatch, int matchCount) {
        if (self && request == self->m_lastRequest)
            self->m_count->setText(QStringLiteral("%1/%2").arg(activeMatch).arg(matchCount));
    });
}

// Esc arrives twice. Accepting the ShortcutOverride makes Qt deliver the key to the field instead
// of firing a shortcut, and the KeyPress that follows closes the bar. Returning true there keeps
// the key from the field.
bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool escape = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (event->type() == QEvent::ShortcutOverride) {
            // Esc in the field closes the bar rather than stopping the page.
            if (escape)
                event->accept();
            return false;
        }
        if (escape) {
            close();
            return true;
        }
        if (enter) {
            // Shift turns the search backward, for Return and the keypad's Enter alike.
            find(key->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
    }
    return QToolBar::eventFilter(watched, event);
}
