#pragma once

#include <QAccessibleWidget>
#include <QHash>

class MultiRowTabBar;

// What assistive technology sees of the page tab bar, shaped as a QTabBar shows itself: a page tab list
// whose children are the shown tabs, each a page tab named by its caption, the current one selected, and
// pressing a tab selects it as a click does. Hidden tabs are no children at all.
class TabBarAccessible final : public QAccessibleWidget {
public:
    explicit TabBarAccessible(MultiRowTabBar* bar);
    ~TabBarAccessible() override;
    TabBarAccessible(const TabBarAccessible&) = delete;
    TabBarAccessible& operator=(const TabBarAccessible&) = delete;

    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text t) const override;

    // The interface of a tab by its number in the bar, shown or not.
    QAccessibleInterface* tabInterface(int tab) const;

private:
    MultiRowTabBar* bar() const;

    mutable QHash<int, QAccessible::Id> m_tabs; // tab number -> its registered interface
};

// Makes every MultiRowTabBar answer with a TabBarAccessible; installing twice installs once.
void installTabBarAccessibility();

// What the bar tells assistive technology when it changes; nothing happens while none listens.
void announceTabShown(MultiRowTabBar& bar, int tab, bool shown);
void announceTabText(MultiRowTabBar& bar, int tab);
void announceCurrentTab(MultiRowTabBar& bar, int previous, int current);
