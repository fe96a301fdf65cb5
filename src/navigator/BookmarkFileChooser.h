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

// The desktop's file dialogs, over the given window.
class QtBookmarkFileChooser final : public BookmarkFileChooser {
public:
    explicit QtBookmarkFileChooser(QWidget* owner) : m_owner(owner) {}

    QString fileToImport() override;
    QString fileToExport(const QString& suggestedPath) override;

private:
    QPointer<QWidget> m_owner;
};

// Where an export is first proposed: a file in the user's home folder.
QString suggestedBookmarkExportPath();
