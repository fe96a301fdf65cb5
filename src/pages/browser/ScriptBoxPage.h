#pragma once

#include <QWebEnginePage>

// A web page whose script boxes (alert, confirm and prompt) read Chinese, with the page's text shown as it
// is, never as markup. Qt's own boxes carry fixed English titles ("Javascript Alert - ...").
class ScriptBoxPage final : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                          QString* result) override;
};
