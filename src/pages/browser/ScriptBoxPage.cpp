/*
 * Answers a page's alert, confirm and prompt calls with modal Qt boxes over the view that shows
 * the page; each call blocks in exec() until the user closes the box, and the result goes back to
 * the script.
 */
#include "pages/browser/ScriptBoxPage.h"

#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QWebEngineView>

namespace {

// The kind of box, then the site that asks; a page of its own (data:, about:) names no site.
QString titled(const QString& kind, const QUrl& origin) {
    const QString site = origin.toDisplayString();
    return site.isEmpty() ? kind : kind + QStringLiteral(" - ") + site;
}

} // namespace

void ScriptBoxPage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg) {
    QMessageBox box(QMessageBox::Information, titled(QStringLiteral("网页消息"), securityOrigin), msg,
                    QMessageBox::Ok, QWebEngineView::forPage(this));
    // The default, Qt::AutoText, would render a message that looks like rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool ScriptBoxPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) {
    QMessageBox box(QMessageBox::Question, titled(QStringLiteral("网页确认"), securityOrigin), msg,
                    QMessageBox::Ok | QMessageBox::Cancel, QWebEngineView::forPage(this));
    box.setTextFormat(Qt::PlainText);
    // Escape or closing the window counts as Cancel, so both give false.
    return box.exec() == QMessageBox::Ok;
}

bool ScriptBoxPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                                     const QString& defaultValue, QString* result) {
    QInputDialog dialog(QWebEngineView::forPage(this));
    dialog.setWindowTitle(titled(QStringLiteral("网页输入"), securityOrigin));
    dialog.setLabelText(msg);
    dialog.setTextValue(defaultValue);
    dialog.setInputMode(QInputDialog::TextInput);
    // QInputDialog has no setter for its label's format, so the label is looked up among the
    // children, after setLabelText has filled it.
    if (auto* label = dialog.findChild<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    // Cancelling leaves *result untouched; false tells it apart from an accepted empty text.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *result = dialog.textValue();
    return true;
}
