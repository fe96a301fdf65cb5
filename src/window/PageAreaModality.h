#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// A dialog's hold on the window under it: the user's input reaches the window only in one area of it, while
// the rest of the window, its menus and its keys wait for the dialog as they would for a modal one. The
// engine editor keeps the page area usable this way, so a page it opened can be looked at, scrolled and
// clicked with the editor still open.
class PageAreaModality final : public QObject {
    Q_OBJECT
public:
    // Holds as long as the dialog lives.
    PageAreaModality(QWidget* dialog, QWidget* window, QWidget* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isOutsideArea(QObject* receiver) const;

    QPointer<QWidget> m_dialog;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_area;
};
