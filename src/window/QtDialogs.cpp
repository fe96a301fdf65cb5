#include "window/QtDialogs.h"

#include "core/Failure.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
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

int screenWidthFor(const QWidget& box) {
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    // The frame a window manager puts round the box is known once it is shown.
    return screen->availableGeometry().width() - (box.frameGeometry().width() - box.width());
}

// Qt sizes a message box to its text and wraps a long one, inside a word where it must; on a small screen
// it lets the box grow to the screen's whole width, and the box's margins and frame then stand over the
// edges. Shown, the box is held to the screen, the text wrapped to the width left.
class ScreenMessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        const int room = screenWidthFor(*this);
        if (width() <= room)
            return;
        const QLayout* grid = layout();
        setFixedSize(room, grid && grid->hasHeightForWidth() ? grid->totalHeightForWidth(room) : height());
    }
};

} // namespace

void QtDialogs::information(const QString& text) {
    ScreenMessageBox box(QMessageBox::NoIcon, ApplicationTitle, text, QMessageBox::Ok, m_owner);
    showAsPlainText(box);
    fitCaption(box);
    box.exec();
}

bool QtDialogs::confirm(const QString& text, const QString& caption) {
    ScreenMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok | QMessageBox::Cancel, m_owner);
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
    // Last: the caption's width gives way to the screen's.
    keepOnScreen(dialog);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : defaultText;
}

void QtDialogs::error(const QString& message) {
    ScreenMessageBox box(QMessageBox::Critical, ApplicationTitle, withFullStop(message), QMessageBox::Ok,
                         m_owner);
    showAsPlainText(box);
    fitCaption(box);
    box.exec();
}

QString QtDialogs::saveFileName(const QString& caption, const QString& suggested, const QString& filters) {
    return QFileDialog::getSaveFileName(m_owner, caption, suggested, filters);
}

void keepOnScreen(QDialog& box) {
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setWordWrap(true);
    box.setMaximumWidth(screenWidthFor(box));
}
