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

QString keptCategoryName(const QString& name) {
    // The list's file name is the name in UTF-8 and ".txt"; a save writes a temporary named after it with 18
    // bytes more, and file names end at 255 bytes.
    constexpr qsizetype MaxNameBytes = 200;
    QString kept;
    kept.reserve(name.size());
    for (const QChar c : name) {
        if (c == QChar(u'\0'))
            continue;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            kept += QLatin1Char(' ');
        else if (c == QLatin1Char('/'))
            kept += QChar(u'\uFF0F');
        else if (c == QLatin1Char('\\'))
            kept += QChar(u'\uFF3C');
        else
            kept += c;
    }
    qsizetype indent = 0;
    while (indent < kept.size() && (kept[indent] == QLatin1Char(' ') || kept[indent] == QLatin1Char('\t')))
        ++indent;
    kept.remove(0, indent);
    if (kept == QLatin1String(".") || kept == QLatin1String(".."))
        kept.replace(QLatin1Char('.'), QChar(u'\uFF0E'));
    // No more UTF-16 units than bytes can fit: cut there first, so a long name is not encoded again for
    // every character the cut below drops.
    if (kept.size() > MaxNameBytes) {
        kept.truncate(MaxNameBytes);
        if (kept.back().isHighSurrogate())
            kept.chop(1);
    }
    while (kept.toUtf8().size() > MaxNameBytes)
        kept.chop(kept.back().isLowSurrogate() && kept.size() > 1 ? 2 : 1);
    if (kept.isEmpty())
        kept = QStringLiteral("未命名");
    return kept;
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
