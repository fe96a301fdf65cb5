#pragma once

#include "core/Shell.h"

#include <QDialog>
#include <QString>

#include <optional>

class Dialogs;
class DownloadList;
struct DownloadEntry;
struct DownloadOpening;
class QPushButton;
class QTreeView;

// 下载列表: a window that stays over the main window without holding it up, and shows this run's downloads
// and saved pages as the list holds them, with 打开 (also Enter or a double click), 打开所在文件夹, 取消 for
// a running one and 从列表中删除 (also Delete) for the selected entry; Esc puts it away. Files and folders go
// to the desktop's handlers; a desktop without one, or a file that is gone, is told in a box that names the
// path, as is an opener that ends with a failure. Handlers run inside the command guard.
class DownloadsWindow final : public QDialog {
    Q_OBJECT
public:
    DownloadsWindow(DownloadList& list, Dialogs& dialogs, Shell& shell, QWidget* parent = nullptr);

    QTreeView* view() const { return m_view; }
    QPushButton* openButton() const { return m_open; }
    QPushButton* openFolderButton() const { return m_openFolder; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* removeButton() const { return m_remove; }

    // Shows the window in front, an entry selected when there is one.
    void present();

    void openSelected();
    void openSelectedFolder();
    void cancelSelected();
    void removeSelected();

private:
    std::optional<int> selectedRow() const;
    // The selected entry's file or folder (as opening finds it) through the desktop's opener, which tells
    // later whether it opened it.
    void openSelectedAs(DownloadOpening (*opening)(const DownloadEntry&),
                        QString (*notOpenedText)(const QString&, Shell::Opening));
    void selectRow(int row);
    void mirrorSelection();
    void tell(const QString& text);
    void guarded(const std::function<void()>& command);

    DownloadList& m_list;
    Dialogs& m_dialogs;
    Shell& m_shell;
    QTreeView* m_view = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_openFolder = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_remove = nullptr;
};
