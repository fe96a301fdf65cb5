#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class Dialogs;
class MergedResultsModel;
class MergedResultsPanel;
class PageSet;
class PageSlotTable;
class QAction;
class QDockWidget;
class QMainWindow;
class QMenu;
class QToolBar;
class SearchResults;

// What the merged list needs of the window it goes into.
struct MergedResultsHost {
    QMainWindow* window = nullptr;
    PageSet* pages = nullptr;
    PageSlotTable* slots = nullptr;
    Dialogs* dialogs = nullptr;
    // A command of the window: its keys work wherever the focus is in it, and it runs inside the guard.
    std::function<QAction*(const QString& name, const QString& text, const QList<QKeySequence>& keys,
                           std::function<void()> run)>
        addCommand;
    // Put the button that shows and hides the list on the window's bar.
    std::function<void(QAction*)> placeButton;
    // Put the command that shows and hides the list, and the save command, into the window's menus.
    std::function<void(QAction*)> placeToggle;
    std::function<void(QAction*)> placeSave;
    // Brings a numbered page to the front (its tab, or its pane side by side).
    std::function<void(int page)> showPage;
    // The keyword last searched for, for the saved page's title.
    std::function<QString()> keyword;
};

// 结果汇总 in a dock beside the pages, with its commands: 结果汇总 (F9) shows and hides it, 保存汇总结果…
// saves it as CSV or HTML. The pages are read as the searches load them (SearchResults).
class MergedResultsFeature final : public QObject {
    Q_OBJECT
public:
    explicit MergedResultsFeature(const MergedResultsHost& host);

    SearchResults& results() { return *m_results; }
    MergedResultsModel& model() { return *m_model; }
    MergedResultsPanel& panel() { return *m_panel; }
    QDockWidget& dock() { return *m_dock; }
    void save();
    void open(const QString& address, bool behind);

private:
    void showEnginePage(int engine);

    MergedResultsHost m_host;
    SearchResults* m_results = nullptr;
    MergedResultsModel* m_model = nullptr;
    MergedResultsPanel* m_panel = nullptr;
    QDockWidget* m_dock = nullptr;
    QAction* m_saveCommand = nullptr;
};

MergedResultsFeature* installMergedResults(const MergedResultsHost& host);
