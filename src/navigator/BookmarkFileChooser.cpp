/*
 * Runs the desktop's open and save dialogs and passes both answers through one helper, whose
 * remembered folder decides where the next dialog starts.
 */
#include "navigator/BookmarkFileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

const QString BookmarkFilter = QStringLiteral("书签文件 (*.html *.htm);;所有文件 (*)");

} // namespace

QString QtBookmarkFileChooser::fileToImport() {
    return remembered(QFileDialog::getOpenFileName(m_owner, QStringLiteral("导入书签"),
                                                   m_lastFolder.isEmpty() ? QDir::homePath() : m_lastFolder,
                                                   BookmarkFilter));
}

QString QtBookmarkFileChooser::fileToExport(const QString& suggestedPath) {
    // With /data/web remembered and /home/u/bookmarks.html suggested, the dialog starts at
    // /data/web/bookmarks.html: only the file name of the suggestion survives.
    const QString start = m_lastFolder.isEmpty()
                              ? suggestedPath
                              : QDir(m_lastFolder).filePath(QFileInfo(suggestedPath).fileName());
    return remembered(
        QFileDialog::getSaveFileName(m_owner, QStringLiteral("导出书签"), start, BookmarkFilter));
}

QString QtBookmarkFileChooser::remembered(const QString& chosen) {
    // A cancelled dialog answers with an empty string, which must not replace the remembered
    // folder.
    if (!chosen.isEmpty())
        m_lastFolder = QFileInfo(chosen).absolutePath();
    return chosen;
}

QString suggestedBookmarkExportPath() {
    return QDir::home().filePath(QStringLiteral("bookmarks.html"));
}
