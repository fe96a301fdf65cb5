#pragma once

#include <QTabWidget>

class PageSet;

// The main window's page tabs, a view of the page set: tabs shown, captions and the current tab follow the
// model. The tab widget's own choices (a new current tab when one is hidden) are overruled by the model,
// and only a selection made by the user is reported.
class PageTabs final : public QTabWidget {
    Q_OBJECT
public:
    PageTabs(PageSet& pages, QWidget* parent = nullptr);

    // Mirrors the model into the tabs.
    void sync();

Q_SIGNALS:
    void pageSelectedByUser(int page);

private:
    PageSet& m_pages;
    bool m_syncing = false;
};
