#pragma once

#include "pages/PageSet.h"

#include <QTabWidget>

#include <array>

// The main window's page tabs, a view of the page set: tabs shown, captions and the current tab follow the
// model, a numbered page that loads shows the loading icon, and a page's title is its tab's tool tip. The
// tab widget's own choices (a new current tab when one is hidden) are overruled by the model, and only a
// selection made by the user is reported.
class PageTabs final : public QTabWidget {
    Q_OBJECT
public:
    PageTabs(PageSet& pages, QWidget* parent = nullptr);

    // Mirrors the model into the tabs.
    void sync();

    // Selects a shown page as a click on its tab does, reported through pageSelectedByUser.
    void selectByUser(int page);

Q_SIGNALS:
    void pageSelectedByUser(int page);

private:
    PageSet& m_pages;
    bool m_syncing = false;
    std::array<bool, PageSet::PageCount> m_loadingShown{};
};
