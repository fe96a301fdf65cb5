#pragma once

#include <QPointer>
#include <QString>

class QWidget;

// Asks the user which bookmarks file to import, and where to export; an empty answer means the user
// cancelled. The navigator window asks through this, so that its tests can answer from a script.
class BookmarkFileChooser {
public:
    virtual ~BookmarkFileChooser() = default;

    virtual QString fileToImport() = 0;
    virtual QString fileToExport(const QString& suggestedPath) = 0;
};

// The desktop's file dialogs, over the given window. Each opens in the folder of the last file chosen in
// either, for as long as the program runs; the first import starts in the home folder and the first export
// where it is suggested.
class QtBookmarkFileChooser final : public BookmarkFileChooser {
public:
    explicit QtBookmarkFileChooser(QWidget* owner) : m_owner(owner) {}

    QString fileToImport() override;
    // In the last folder, under the suggested file's name.
    QString fileToExport(const QString& suggestedPath) override;

private:
    QString remembered(const QString& chosen);

    QPointer<QWidget> m_owner;
    QString m_lastFolder;
};

// Where an export is first proposed: a file in the user's home folder.
QString suggestedBookmarkExportPath();
