#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class CategoryTabs;
class Dialogs;
class EngineEditorDialog;
class PageSlotTable;
class ProgramState;
class QWebEnginePage;
class WindowHost;
struct CategoryEdit;
struct OpenSearchEngine;

// The engine editor as the main window offers it: 设置 → 搜索引擎设置…, and 添加为搜索引擎… in the context
// menu of every page that declares an OpenSearch description. After OK the window's engine lists show the
// new catalogue at once, and the next search reads its files; 试一试 opens in the first free page, as the
// address bar's new-page command does.
class EngineEditing final : public QObject {
    Q_OBJECT
public:
    EngineEditing(WindowHost& host, ProgramState& state, PageSlotTable& pageSlots, CategoryTabs& categories,
                  Dialogs& dialogs);

    // The editor on the category the window shows.
    void openEditor();
    // Reads the description in the page's profile, asks which category takes the engine, and opens the editor
    // with the engine added there. Nothing is written before the editor's OK.
    void addEngineFromPage(QWebEnginePage* page, const QUrl& description);

    // The editor while it is open.
    EngineEditorDialog* editor() const;

private:
    EngineEditorDialog* showEditor(int category);
    // The page is the one that declared the engine: the chooser says when its searches go elsewhere.
    void chooseCategoryFor(const OpenSearchEngine& engine, const QUrl& page);
    void applySaved(const QList<CategoryEdit>& edits);
    void keepRecordOfCatalogueEngines();
    void guarded(const std::function<void()>& command);

    WindowHost& m_host;
    ProgramState& m_state;
    PageSlotTable& m_pageSlots;
    CategoryTabs& m_categories;
    Dialogs& m_dialogs;
    QPointer<EngineEditorDialog> m_editor;
};
