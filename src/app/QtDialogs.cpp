#include "app/QtDialogs.h"

#include "core/Failure.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// Box texts carry names, addresses and file names from pages and data files: a "<" in them is text, never
// markup.
void showAsPlainText(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
}

} // namespace

void QtDialogs::information(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle, text, QMessageBox::Ok, m_owner);
    showAsPlainText(box);
    box.exec();
}

bool QtDialogs::confirm(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok | QMessageBox::Cancel, m_owner);
    showAsPlainText(box);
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
    if (auto* label = dialog.findChild<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : defaultText;
}

void QtDialogs::error(const QString& message) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle, withFullStop(message), QMessageBox::Ok, m_owner);
    showAsPlainText(box);
    box.exec();
}
