/*
 * Refuses a page's feature requests and certificate errors without asking the user, and takes the
 * engine's token out of a user agent text.
 */
#include "pages/WebPolicy.h"

#include <QRegularExpression>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>

void applyPagePolicy(QWebEnginePage* page) {
    QObject::connect(page, &QWebEnginePage::featurePermissionRequested, page,
                     [page](const QUrl& origin, QWebEnginePage::Feature feature) {
                         page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                     });
    QObject::connect(page, &QWebEnginePage::certificateError, page,
                     [](QWebEngineCertificateError error) { error.rejectCertificate(); });
}

QString userAgentWithoutEngineToken(const QString& userAgent) {
    // The blanks before the token go with it, so "A/1 QtWebEngine/6.2 B/2" becomes "A/1 B/2" with
    // a single space left.
    static const QRegularExpression engineToken(QStringLiteral("\\s*QtWebEngine/\\S+"));
    return userAgent.trimmed().remove(engineToken);
}
