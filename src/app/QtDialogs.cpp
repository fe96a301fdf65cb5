#include "app/QtDialogs.h"

#include "core/Failure.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

void QtDialogs::information(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle, text, QMessageBox::Ok, m_owner);
    box.exec();
}

bool QtDialogs::confirm(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok | QMessageBox::Cancel, m_owner);
    return box.exec() == QMessageBox::Ok;
}

QString QtDialogs::input(const QString& caption, const QString& prompt, const QString& defaultText) {
    QInputDialog dialog(m_owner);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    // The entry field exists once the dialog is in text mode.
    dialog.setInputMode(QInputDialog::TextInput);
    if (auto* field = dialog.findChild<QLineEdit*>())
        field->setMaxLength(MaxInputLength);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : defaultText;
}

void QtDialogs::error(const QString& message) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle, withFullStop(message), QMessageBox::Ok, m_owner);
    box.exec();
}
