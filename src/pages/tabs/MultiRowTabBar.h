#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <vector>

// A tab bar along the bottom of a page stack that wraps its tabs into further rows when they do not fit
// in one, instead of scrolling them out of sight. Rows are widened to fill the bar when there is more than
// one, and the row that holds the current tab is the one next to the pages (see wrapTabRows).
//
// It is worked as a QTabBar is: a click, the wheel (up for the tab before, down for the one after) and,
// with the focus, Left and Right select the shown tabs; assistive technology sees a page tab list
// (TabBarAccessible). A middle click on a tab asks for it to be closed.
class MultiRowTabBar final : public QWidget {
    Q_OBJECT
public:
    explicit MultiRowTabBar(QWidget* parent = nullptr);

    int addTab(const QString& text);
    int count() const { return static_cast<int>(m_tabs.size()); }

    QString tabText(int tab) const;
    void setTabText(int tab, const QString& text);
    QIcon tabIcon(int tab) const;
    void setTabIcon(int tab, const QIcon& icon);
    QString tabToolTip(int tab) const;
    // Shown as plain text.
    void setTabToolTip(int tab, const QString& toolTip);
    bool isTabVisible(int tab) const;
    void setTabVisible(int tab, bool visible);

    int currentIndex() const { return m_current; }
    // Makes a tab current and reports it through currentChanged, whoever asked.
    void setCurrentIndex(int tab);

    // The tab under a point of the bar, -1 for none; where a tab stands, empty when it is hidden.
    int tabAt(const QPoint& at) const;
    QRect tabRect(int tab) const;
    int rowCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void currentChanged(int tab);
    // A middle click pressed and released on the same tab.
    void tabCloseRequested(int tab);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Tab {
        QString text;
        QIcon icon;
        QString toolTip;
        bool visible = true;
        QRect rect;
    };
    struct Placement {
        std::vector<QRect> rects; // one per tab, empty for a hidden tab
        int rows = 0;
    };

    // With roomForIcon, as wide as the tab would be with an icon, whether it has one or not.
    QSize tabSizeHint(int tab, bool roomForIcon = false) const;
    QSize measureTab(const QString& text, bool withIcon) const;
    int rowHeight() const;
    Placement place(int width) const;
    void relayout();
    void changed();
    int nextShown(int from, int step) const;

    std::vector<Tab> m_tabs;
    int m_current = -1;
    int m_hovered = -1;
    int m_middlePressed = -1; // the tab a middle click went down on
    int m_wheelRemainder = 0; // angle delta short of a whole wheel step
    int m_rows = 0;
};
