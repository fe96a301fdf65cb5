#include "window/PageAreaModality.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QShortcut>

PageAreaModality::PageAreaModality(QWidget* dialog, QWidget* window, QWidget* area)
    : QObject(dialog), m_dialog(dialog), m_window(window), m_area(area) {
    qApp->installEventFilter(this);
}

bool PageAreaModality::isOutsideArea(QObject* receiver) const {
    if (!m_window)
        return false;
    // The keys of the window's commands come to their actions, which all wait, also where a page has the
    // focus; the actions of a page's own context menu belong to the menu.
    if (auto* action = qobject_cast<QAction*>(receiver)) {
        auto* owner = qobject_cast<QWidget*>(action->parent());
        return owner && owner->window() == m_window;
    }
    if (auto* shortcut = qobject_cast<QShortcut*>(receiver))
        receiver = shortcut->parent();
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget || widget->window() != m_window)
        return false;
    return !m_area || (widget != m_area && !m_area->isAncestorOf(widget));
}

bool PageAreaModality::eventFilter(QObject* watched, QEvent* event) {
    // A closed dialog lets go at once, before it is deleted.
    if (!m_dialog || !m_dialog->isVisible())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Shortcut:
        return isOutsideArea(watched);
    case QEvent::Close:
        if (watched != m_window)
            return false;
        // As under a modal dialog, the window stays while the dialog is open; the dialog comes forward.
        event->ignore();
        m_dialog->raise();
        m_dialog->activateWindow();
        return true;
    default:
        return false;
    }
}
