#include "navigator/NavigatorPaths.h"

#include "core/GbText.h"

QString categoryListPath(const QString& folder, const QByteArray& name) {
    return folder + fromGb(name) + QStringLiteral(".txt");
}

namespace {

bool isPlainFileName(const QString& text) {
    return !text.contains(QLatin1Char('/')) && !text.contains(QLatin1Char('\\')) &&
           !text.contains(QChar(u'\0')) && text != QLatin1String(".") && text != QLatin1String("..");
}

} // namespace

bool staysInFolder(const QByteArray& name) {
    // Checked on the decoded text, which is what reaches the file system: a GBK trail byte 0x5C is part of
    // a character there, not a backslash.
    return isPlainFileName(fromGb(name));
}

bool isSiteListPath(const QString& path) {
    for (const QString& folder : {CommonListFolder, AllListFolder}) {
        if (path.startsWith(folder)) {
            const QString file = path.mid(folder.size());
            return !file.isEmpty() && isPlainFileName(file);
        }
    }
    return false;
}

bool isCategoryTreePath(const QString& path) {
    return path == CategoryTreePath;
}
