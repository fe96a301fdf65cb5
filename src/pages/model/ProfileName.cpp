/*
 * Gives the default folder the plain base name and any other folder the base name plus a hash of
 * its path.
 */
#include "pages/model/ProfileName.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString profileNameFor(const QString& workingFolder, const QString& defaultFolder, const QString& baseName) {
    QString canonical = QFileInfo(workingFolder).canonicalFilePath();
    if (!canonical.isEmpty() && canonical == QFileInfo(defaultFolder).canonicalFilePath())
        return baseName;
    // A folder that does not exist has no canonical path, so its absolute path is hashed.
    if (canonical.isEmpty())
        canonical = QDir(workingFolder).absolutePath();
    const QByteArray key =
        QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha256).toHex().left(16);
    return baseName + QLatin1Char('-') + QLatin1String(key);
}
