#pragma once

#include "pages/model/PageSet.h"
#include "pages/tabs/MultiRowTabBar.h"

#include <QList>
#include <QWidget>

class CompareArea;
class PageLoadMarks;
enum class PageLoadState;
class QStackedWidget;

// The main window's page tabs, a view of the page set: the pages stacked above a tab bar along the bottom
// edge that wraps into several rows when the tabs do not fit. Tabs shown, captions and the current tab
// follow the model, a numbered page that loads shows the loading icon, and a page's title is its tab's
// tool tip. Given the load marks, a numbered tab shows its page's mark instead (loading, slow, loaded,
// failed, or showing an earlier search), and its tool tip says the mark after the title. Only a selection
// made by the user is reported.
//
// In the compare view the page area shows several numbered pages side by side in place of the stack. The
// pages are moved there and back, never reloaded. A click in a pane selects its page as a click on its tab
// does; selecting a tab brings its page into the first pane, and the home tab goes back to the stack. In
// either view the keyboard focus held by a page goes with the current page.
class PageTabs final : public QWidget {
    Q_OBJECT
public:
    PageTabs(PageSet& pages, QWidget* parent = nullptr);

    void addTab(QWidget* page, const QString& caption);
    int count() const;
    // The current page's widget, in the stack or in a pane.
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
    // The marks the numbered tabs show from now on, which must outlive the tabs; call sync after they change.
    void setLoadMarks(const PageLoadMarks* marks) { m_marks = marks; }
    // The icon a tab shows for a mark.
    static QIcon loadMarkIcon(PageLoadState state);
    // The icon of a page that shows an earlier search than its caption says, whatever its load's mark.
    static const QIcon& earlierSearchIcon();

    // Selects a shown page as a click on its tab does, reported through pageSelectedByUser.
    void selectByUser(int page);

    bool isComparing() const { return m_comparing; }
    // Entering needs two shown numbered pages; with fewer, tooFewPagesToCompare is signalled and the tabs
    // stay as they are. A view left with fewer pages by another command ends without the signal.
    void setCompareView(bool on);
    int comparePaneCount() const { return m_paneCount; }
    // 2, 3 or 4; in the compare view the panes are filled anew.
    void setComparePaneCount(int count);
    CompareArea* compareArea() const { return m_compare; }

Q_SIGNALS:
    void pageSelectedByUser(int page);
    // The tabs have taken in a change of the model.
    void synced();
    void compareViewChanged(bool on);
    void tooFewPagesToCompare();

private:
    QList<int> shownNumbered() const;
    bool focusIsInAPage() const;
    void focusCurrentPage(bool pageHadFocus);
    void fillPanes(const QList<int>& pages);
    void refreshPanes();
    void scheduleRefresh();
    void selectFirstPaneInPlaceOfHome();
    void showInStack(int page);
    int stackPosition(int page) const;
    QString captionOf(int page) const;

    void markTab(int page);

    PageSet& m_pages;
    const PageLoadMarks* m_marks = nullptr;
    QStackedWidget* m_stack;
    CompareArea* m_compare;
    MultiRowTabBar* m_bar;
    QList<QWidget*> m_widgets; // by page
    bool m_syncing = false;
    bool m_comparing = false;
    bool m_refreshPending = false;
    int m_paneCount = 2;
};
