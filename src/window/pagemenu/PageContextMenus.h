#pragma once

#include <QString>

#include <functional>

class Dialogs;
class PageSet;
class QUrl;
class QWebEnginePage;

// What the pages' context menus offer beyond the browser's own.
struct PageMenuCommands {
    // 添加为搜索引擎…, on a page that declares an OpenSearch description.
    std::function<void(QWebEnginePage* page, const QUrl& description)> addEngine;
    // The search of the selected text.
    std::function<void(const QString& keyword)> searchSelection;
    // The menu offers the selection, which the user is then likely to search.
    std::function<void()> selectionOffered;
};

// Gives every web page's context menu, now and in every view it makes later, the search of its selected
// text and 添加为搜索引擎…; each runs inside the command guard of the dialogs.
void installPageContextMenus(PageSet& pages, Dialogs& dialogs, const PageMenuCommands& commands);
