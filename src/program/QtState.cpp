#include "program/QtState.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

void keepQtStateIn(const QString& folder) {
    // Qt opens the file with a plain open(): a pipe in its place would hold the first file chooser for
    // ever, and a link would lead its writes out of the folder. The file is the program's own, so what
    // stands there instead goes (a link goes, not what it points at); a folder there is left to the user.
    const QByteArray file = QFile::encodeName(QDir(folder).filePath(QStringLiteral("QtProject.conf")));
    struct stat info {};
    if (::lstat(file.constData(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        std::fprintf(stderr, "tobrin: %s is not a regular file; it is removed\n", file.constData());
        ::unlink(file.constData());
    }
    // On Linux the native format is the INI format; both are set so that neither reaches the shared file.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}
