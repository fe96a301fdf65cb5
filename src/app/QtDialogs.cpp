#include "app/QtDialogs.h"

#include "core/Failure.h"

#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// Box texts carry names, addresses and file names from pages and data files: a "<" in them is text, never
// markup.
void showAsPlainText(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
}

// What a window manager's title bar sets beside the caption: the window's icon and its buttons, with room.
constexpr int TitleBarControlsWidth = 160;

// The width a box needs for its caption to show whole in the title bar, which sets it in bold.
int captionWidth(const QWidget& box) {
    QFont font = box.font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(box.windowTitle()) + TitleBarControlsWidth;
}

// Qt's message box leaves only a little room for the title bar's icon and buttons, so a box with a short
// text cut its caption ("Quelm...Tobrin"). A row of that width under the box's grid widens it; the box
// still sizes itself.
void fitCaption(QMessageBox& box) {
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(captionWidth(box), 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

void QtDialogs::information(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle, text, QMessageBox::Ok, m_owner);
    showAsPlainText(box);
    fitCaption(box);
    box.exec();
}

bool QtDialogs::confirm(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok | QMessageBox::Cancel, m_owner);
    showAsPlainText(box);
    fitCaption(box);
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
    dialog.setMinimumWidth(captionWidth(dialog));
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : defaultText;
}

void QtDialogs::error(const QString& message) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle, withFullStop(message), QMessageBox::Ok, m_owner);
    showAsPlainText(box);
    fitCaption(box);
    box.exec();
}
