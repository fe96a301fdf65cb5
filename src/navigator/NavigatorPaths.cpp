#include "navigator/NavigatorPaths.h"

#include "core/GbText.h"

QString categoryListPath(const QString& folder, const QByteArray& name) {
    return folder + fromGb(name) + QStringLiteral(".txt");
}

bool staysInFolder(const QByteArray& name) {
    // Checked on the decoded text, which is what reaches the file system: a GBK trail byte 0x5C is part of
    // a character there, not a backslash.
    const QString text = fromGb(name);
    return !text.contains(QLatin1Char('/')) && !text.contains(QLatin1Char('\\')) &&
           !text.contains(QChar(u'\0')) && text != QLatin1String(".") && text != QLatin1String("..");
}
