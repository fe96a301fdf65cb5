#include "program/AccessibleWindows.h"

#include <QAccessibleObject>
#include <QGuiApplication>
#include <QWindow>

namespace {

// The application as assistive technology sees it: its children are the top-level windows on screen. The
// offscreen windows of Qt Quick never show, and a window put away (a closed dialog, the navigator in
// search mode) is left out until it shows again.
class ShownWindowsApplication final : public QAccessibleApplication {
public:
    int childCount() const override { return int(shownWindows().size()); }
    QAccessibleInterface* child(int index) const override { return shownWindows().value(index); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return int(shownWindows().indexOf(child));
    }

private:
    static QList<QAccessibleInterface*> shownWindows() {
        QList<QAccessibleInterface*> shown;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            // Menus and other popups are no child of the application in Qt's own tree either.
            if (!window->isVisible() || window->type() == Qt::Popup || window->type() == Qt::Desktop)
                continue;
            QAccessibleInterface* root = window->accessibleRoot();
            if (root && root->object())
                shown.append(root);
        }
        return shown;
    }
};

QAccessibleInterface* applicationFactory(const QString&, QObject* object) {
    return object && object == qApp ? new ShownWindowsApplication : nullptr;
}

} // namespace

void installShownWindowsAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(applicationFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // One made before the factory was installed would go on answering for the application.
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    if (application && !dynamic_cast<ShownWindowsApplication*>(application)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(application));
        QAccessible::queryAccessibleInterface(qApp);
    }
}
