#include "navigator/BookmarkFileChooser.h"

#include <QDir>
#include <QFileDialog>

namespace {

const QString BookmarkFilter = QStringLiteral("书签文件 (*.html *.htm);;所有文件 (*)");

} // namespace

QString QtBookmarkFileChooser::fileToImport() {
    return QFileDialog::getOpenFileName(m_owner, QStringLiteral("导入书签"), QDir::homePath(),
                                        BookmarkFilter);
}

QString QtBookmarkFileChooser::fileToExport(const QString& suggestedPath) {
    return QFileDialog::getSaveFileName(m_owner, QStringLiteral("导出书签"), suggestedPath, BookmarkFilter);
}

QString suggestedBookmarkExportPath() {
    return QDir::home().filePath(QStringLiteral("bookmarks.html"));
}
