/*
 * Sets limits on web content: handlers connected to a page refuse its feature and certificate
 * requests as they arrive, while two functions without side effects trim the user agent and judge
 * new windows by scheme alone.
 */
#include "pages/browser/WebPolicy.h"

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
    // The blanks before the token go with it, so "A QtWebEngine/6.4.2 B" becomes "A B" with one
    // blank.
    static const QRegularExpression engineToken(QStringLiteral("\\s*QtWebEngine/\\S+"));
    return userAgent.trimmed().remove(engineToken);
}

bool pageMayOpenInNewWindow(const QUrl& url, const QUrl& opener) {
    static const QStringList internal = {QStringLiteral("data"),         QStringLiteral("javascript"),
                                         QStringLiteral("view-source"),  QStringLiteral("chrome"),
                                         QStringLiteral("chrome-error"), QStringLiteral("chrome-untrusted"),
                                         QStringLiteral("devtools"),     QStringLiteral("filesystem")};
    static const QStringList local = {QStringLiteral("file"), QStringLiteral("qrc")};
    const QString scheme = url.scheme().toLower();
    if (internal.contains(scheme))
        return false;
    // Schemes in neither list, such as https, pass from any opener. A local one needs an opener of
    // the same scheme: file opens file, but not qrc.
    return !local.contains(scheme) || opener.scheme().compare(scheme, Qt::CaseInsensitive) == 0;
}
