/*
 * Answers a page's alert, confirm and prompt with modal boxes over the view that shows the page.
 * The title names the origin that asked, and exec holds the call until the user answers. The
 * message is the page's own text, so the boxes show it as plain text.
 */
#include "pages/ScriptBoxPage.h"

#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QWebEngineView>

QString ScriptBoxPage::alertTitle(const QUrl& origin) {
    return QStringLiteral("网页消息 - %1").arg(origin.toDisplayString());
}

QString ScriptBoxPage::confirmTitle(const QUrl& origin) {
    return QStringLiteral("网页确认 - %1").arg(origin.toDisplayString());
}

QString ScriptBoxPage::promptTitle(const QUrl& origin) {
    return QStringLiteral("网页输入 - %1").arg(origin.toDisplayString());
}

void ScriptBoxPage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg) {
    QMessageBox box(QMessageBox::Information, alertTitle(securityOrigin), msg, QMessageBox::Ok,
                    QWebEngineView::forPage(this));
    // QMessageBox guesses the format by default and would render a message holding HTML instead of
    // showing it as written.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool ScriptBoxPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) {
    QMessageBox box(QMessageBox::Question, confirmTitle(securityOrigin), msg,
                    QMessageBox::Ok | QMessageBox::Cancel, QWebEngineView::forPage(this));
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Ok;
}

bool ScriptBoxPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                                     const QString& defaultValue, QString* result) {
    QInputDialog dialog(QWebEngineView::forPage(this));
    dialog.setWindowTitle(promptTitle(securityOrigin));
    dialog.setLabelText(msg);
    dialog.setTextValue(defaultValue);
    dialog.setInputMode(QInputDialog::TextInput);
    // QInputDialog has no text format setter of its own, so the label inside it is set directly.
    if (auto* label = dialog.findChild<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    // On cancel *result stays untouched; the return value alone tells that the prompt was
    // declined.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *result = dialog.textValue();
    return true;
}
