#pragma once

#include "pages/model/PageSet.h"
#include "pages/tabs/MultiRowTabBar.h"

#include <QWidget>

class QStackedWidget;

// The main window's page tabs, a view of the page set: the pages stacked above a tab bar along the bottom
// edge that wraps into several rows when the tabs do not fit. Tabs shown, captions and the current tab
// follow the model, a numbered page that loads shows the loading icon, and a page's title is its tab's
// tool tip. Only a selection made by the user is reported.
class PageTabs final : public QWidget {
    Q_OBJECT
public:
    PageTabs(PageSet& pages, QWidget* parent = nullptr);

    void addTab(QWidget* page, const QString& caption);
    int count() const;
    QWidget* currentWidget() const;
    MultiRowTabBar* tabBar() const { return m_bar; }

    int currentIndex() const { return m_bar->currentIndex(); }
    // Selects a tab as a click on it does: reported through pageSelectedByUser.
    void setCurrentIndex(int page) { m_bar->setCurrentIndex(page); }
    QString tabText(int page) const { return m_bar->tabText(page); }
    QIcon tabIcon(int page) const { return m_bar->tabIcon(page); }
    void setTabIcon(int page, const QIcon& icon) { m_bar->setTabIcon(page, icon); }
    QString tabToolTip(int page) const { return m_bar->tabToolTip(page); }
    bool isTabVisible(int page) const { return m_bar->isTabVisible(page); }

    // Mirrors the model into the tabs.
    void sync();

    // Selects a shown page as a click on its tab does, reported through pageSelectedByUser.
    void selectByUser(int page);

Q_SIGNALS:
    void pageSelectedByUser(int page);
    // The tabs have taken in a change of the model.
    void synced();

private:
    PageSet& m_pages;
    QStackedWidget* m_stack;
    MultiRowTabBar* m_bar;
    bool m_syncing = false;
};
