#include "app/QtState.h"

#include <QSettings>

void keepQtStateIn(const QString& folder) {
    // On Linux the native format is the INI format; both are set so that neither reaches the shared file.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}
