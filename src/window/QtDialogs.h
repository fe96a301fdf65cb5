#pragma once

#include "core/Dialogs.h"

#include <QPointer>
#include <QWidget>

class QDialog;

// The boxes as Qt message and input dialogs, owned by one window (the confirmation box of the navigator
// belongs to the navigator window).
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget* owner) { m_owner = owner; }

    void information(const QString& text) override;
    bool confirm(const QString& text, const QString& caption) override;
    QString input(const QString& caption, const QString& prompt, const QString& defaultText) override;
    void error(const QString& message) override;
    QString saveFileName(const QString& caption, const QString& suggested, const QString& filters) override;

    static constexpr int MaxInputLength = 255;

private:
    QPointer<QWidget> m_owner;
};

// Keeps a dialog of our own no wider than the screen: its texts wrap, and its width stops at the screen's.
// The names and lines a message quotes are cut short where it is composed (cutForMessage); this holds the
// box to the screen whatever text remains.
void keepOnScreen(QDialog& box);
