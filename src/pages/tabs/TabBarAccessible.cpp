/*
 * Presents the tab bar to assistive technology as a page tab list whose children are its shown
 * tabs, and tells listeners when a tab appears, goes, is renamed or becomes current. The factory
 * makes one list interface for a bar; the list makes a tab's interface on first request and keeps
 * its registered id for reuse. Tabs are known by their number in the bar, hidden ones included,
 * while child indexes count only the shown ones, so the two must not be mixed. Texts, states and
 * positions are read from the bar at each call.
 */
#include "pages/tabs/TabBarAccessible.h"

#include "pages/tabs/MultiRowTabBar.h"

#include <QPointer>

namespace {

// A tab's text reads "&&" for an ampersand and "&x" for a mnemonic; a screen reader reads the caption.
QString withoutMnemonics(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        // Skipping the ampersand and then appending the next character unseen turns "A&&B" into
        // "A&B" and "&File" into "File". An ampersand at the very end has nothing after it and is
        // kept.
        if (text[at] == QLatin1Char('&') && at + 1 < text.size())
            ++at;
        result += text[at];
    }
    return result;
}

// A tab is no QObject, so it is identified by the bar and its number. Once registered, the
// interface belongs to QAccessible's cache, and the list's destructor has it deleted there.
class TabAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TabAccessible(MultiRowTabBar* bar, int tab) : m_bar(bar), m_tab(tab) {}

    int tab() const { return m_tab; }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast must come before the conversion to void*: the action interface is the second
        // base, whose address differs from this.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    // Only the upper bound is tested, since tabInterface makes no interface for a negative number.
    bool isValid() const override { return m_bar && m_tab < m_bar->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        // Starting from the bar's state passes on what holds for the whole bar, such as being
        // disabled. The focus is then narrowed to the current tab, as the bar widget is what
        // really holds it.
        state = parent()->state();
        state.focusable = true;
        state.selectable = true;
        state.selected = m_tab == m_bar->currentIndex();
        state.focused = state.selected && m_bar->hasFocus();
        if (!m_bar->isTabVisible(m_tab))
            state.invisible = true;
        return state;
    }

    QRect rect() const override {
        if (!isValid() || !m_bar->isTabVisible(m_tab))
            return {};
        const QRect local = m_bar->tabRect(m_tab);
        return {m_bar->mapToGlobal(local.topLeft()), local.size()};
    }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
            return withoutMnemonics(m_bar->tabText(m_tab));
        case QAccessible::Description:
            return m_bar->tabToolTip(m_tab);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_bar.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override { return {pressAction()}; }
    // Selects the tab as the user's click does, so the pages follow it as they follow a click.
    void doAction(const QString& action) override {
        if (isValid() && action == pressAction() && m_bar->isTabVisible(m_tab))
            m_bar->setCurrentIndex(m_tab);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Turns null when the bar is destroyed, which isValid() relies on.
    QPointer<MultiRowTabBar> m_bar;
    int m_tab = 0;
};

QAccessibleInterface* tabBarFactory(const QString& key, QObject* object) {
    if (key == QLatin1String("MultiRowTabBar"))
        if (auto* bar = qobject_cast<MultiRowTabBar*>(object))
            return new TabBarAccessible(bar);
    // Null leaves the object to the other factories.
    return nullptr;
}

// The bar's interface while assistive technology listens, else none: changes are told to no one else. It
// is ours unless another factory claimed the bar first.
TabBarAccessible* listeningList(MultiRowTabBar& bar) {
    return QAccessible::isActive()
               ? dynamic_cast<TabBarAccessible*>(QAccessible::queryAccessibleInterface(&bar))
               : nullptr;
}

void announce(QAccessibleInterface* tab, QAccessible::Event type) {
    if (!tab)
        return;
    // With no QObject behind the tab, the event refers to it by its registered id, so the
    // interface has to come from tabInterface.
    QAccessibleEvent event(tab, type);
    QAccessible::updateAccessibility(&event);
}

} // namespace

TabBarAccessible::TabBarAccessible(MultiRowTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}

TabBarAccessible::~TabBarAccessible() {
    // The cache drops interfaces by itself only for QObjects that die, so those of the tabs are
    // removed here by id.
    for (const QAccessible::Id id : std::as_const(m_tabs))
        QAccessible::deleteAccessibleInterface(id);
}

MultiRowTabBar* TabBarAccessible::bar() const {
    return static_cast<MultiRowTabBar*>(widget());
}

QAccessibleInterface* TabBarAccessible::tabInterface(int tab) const {
    if (tab < 0 || tab >= bar()->count())
        return nullptr;
    // An id of 0 means the tab has no interface yet.
    if (const QAccessible::Id id = m_tabs.value(tab))
        return QAccessible::accessibleInterface(id);
    auto* created = new TabAccessible(bar(), tab);
    m_tabs.insert(tab, QAccessible::registerAccessibleInterface(created));
    return created;
}

QAccessibleInterface* TabBarAccessible::child(int index) const {
    if (index < 0)
        return nullptr;
    for (int tab = 0; tab < bar()->count(); ++tab)
        if (bar()->isTabVisible(tab) && index-- == 0)
            return tabInterface(tab);
    return nullptr;
}

int TabBarAccessible::childCount() const {
    int shown = 0;
    for (int tab = 0; tab < bar()->count(); ++tab)
        shown += bar()->isTabVisible(tab) ? 1 : 0;
    return shown;
}

int TabBarAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // The role and parent tests must precede the static_cast below, which checks nothing itself.
    if (!child || child->role() != QAccessible::PageTab || child->parent() != this)
        return -1;
    const int tab = static_cast<const TabAccessible*>(child)->tab();
    if (!bar()->isTabVisible(tab))
        return -1;
    // The reverse of child(): with tab 1 hidden, tab 2 has index 1.
    int index = 0;
    for (int before = 0; before < tab; ++before)
        index += bar()->isTabVisible(before) ? 1 : 0;
    return index;
}

QAccessibleInterface* TabBarAccessible::childAt(int x, int y) const {
    const int tab = bar()->tabAt(bar()->mapFromGlobal(QPoint(x, y)));
    return tab >= 0 ? tabInterface(tab) : nullptr;
}

QAccessibleInterface* TabBarAccessible::focusChild() const {
    if (!bar()->hasFocus() || !bar()->isTabVisible(bar()->currentIndex()))
        return nullptr;
    return tabInterface(bar()->currentIndex());
}

QString TabBarAccessible::text(QAccessible::Text t) const {
    // As a QTabBar, the list is named by the tab it shows, unless it was given a name of its own.
    if (t == QAccessible::Name && bar()->accessibleName().isEmpty() &&
        bar()->isTabVisible(bar()->currentIndex()))
        return withoutMnemonics(bar()->tabText(bar()->currentIndex()));
    return QAccessibleWidget::text(t);
}

void installTabBarAccessibility() {
    // The initializer runs on the first call only, so repeated calls do nothing more.
    static const bool installed = [] {
        QAccessible::installFactory(tabBarFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void announceTabShown(MultiRowTabBar& bar, int tab, bool shown) {
    // A hidden tab is announced as destroyed, yet its interface stays registered and serves again
    // when the tab is shown.
    if (TabBarAccessible* list = listeningList(bar))
        announce(list->tabInterface(tab), shown ? QAccessible::ObjectCreated : QAccessible::ObjectDestroyed);
}

void announceTabText(MultiRowTabBar& bar, int tab) {
    TabBarAccessible* list = listeningList(bar);
    if (list && bar.isTabVisible(tab))
        announce(list->tabInterface(tab), QAccessible::NameChanged);
}

void announceCurrentTab(MultiRowTabBar& bar, int previous, int current) {
    TabBarAccessible* list = listeningList(bar);
    if (!list)
        return;
    // The old tab's loss of selection is told before the new tab's gain. Since state() reads the
    // bar's current index live, the bar should already have moved to the new tab by then.
    if (bar.isTabVisible(previous))
        announce(list->tabInterface(previous), QAccessible::SelectionRemove);
    if (!bar.isTabVisible(current))
        return;
    announce(list->tabInterface(current), QAccessible::Selection);
    if (bar.hasFocus())
        announce(list->tabInterface(current), QAccessible::Focus);
}
