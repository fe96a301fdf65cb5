#include "navigator/NavigatorWindow.h"
#include "pages/browser/FindBar.h"
#include "search/EngineEditorDialog.h"
#include "window/AboutBox.h"
#include "window/MainWindowFixture.h"
#include "window/StartSettingsDialog.h"
#include "window/engines/EngineEditing.h"
#include "window/privacy/ClearBrowsingDataDialog.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QToolBar>

#include <functional>

namespace {

// Every window of the program as the user meets it: the main window started, its find bar and engine
// editor open, and the navigator, about box, settings dialog and clear-data dialog shown.
class ProgramWindowsShown : public MainWindowFixture {
public:
    QWidget* mainWindow() const { return window.get(); }
    ScriptedDialogs navigatorDialogs;
    std::unique_ptr<NavigatorWindow> navigator;
    AboutBox about;
    std::unique_ptr<StartSettingsDialog> settings;
    std::unique_ptr<ClearBrowsingDataDialog> clearData;

    void SetUp() override {
        TempWorkDir::write(QStringLiteral("dh/za/缺省.txt"), "site\r\nhttp://s.test/\r\n");
        TempWorkDir::write(QStringLiteral("qor.qor"), "\xc8\xb1\xca\xa1\r\n"); // 缺省 in GB2312
        start();
        window->action(QStringLiteral("findInPage"))->trigger();
        window->action(QStringLiteral("EngineSettings"))->trigger();
        navigator = std::make_unique<NavigatorWindow>(window->pages(), slots, navigatorDialogs);
        navigator->show();
        about.show();
        settings = std::make_unique<StartSettingsDialog>(dialogs);
        settings->show();
        clearData = std::make_unique<ClearBrowsingDataDialog>(false);
        clearData->show();
        QCoreApplication::processEvents();
    }

protected:
    // What a screen reader reads for the main window's control of that layout name.
    template <typename Control> QString nameRead(const char* name) const {
        auto* control = window->findChild<Control*>(QLatin1String(name));
        return control ? QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name) : QString();
    }

    // The buttons of a window's accessible tree, as a screen reader walks it. Hidden ones count: the tree
    // holds them, and they show on their own (a field's clear button once there is text, a tool bar's
    // overflow arrow when the window narrows, a bar the mode hides). Other windows' buttons are theirs.
    static QList<QAbstractButton*> accessibleButtons(QWidget* window) {
        QList<QAbstractButton*> buttons;
        QList<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(window)};
        while (!pending.isEmpty()) {
            QAccessibleInterface* node = pending.takeLast();
            for (int i = 0; i < node->childCount(); ++i)
                if (QAccessibleInterface* child = node->child(i))
                    pending.append(child);
            auto* button = qobject_cast<QAbstractButton*>(node->object());
            if (button && button->window() == window->window())
                buttons.append(button);
        }
        return buttons;
    }
};

struct WindowCase {
    const char* name;
    std::function<QWidget*(ProgramWindowsShown&)> window;
    int atLeast; // buttons the window is known to have, so a window found empty fails
};

void PrintTo(const WindowCase& row, std::ostream* os) {
    *os << row.name;
}

class EveryButtonNamed : public ProgramWindowsShown, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(EveryButtonNamed, HasAnAccessibleName) {
    QWidget* shown = GetParam().window(*this);
    ASSERT_NE(shown, nullptr);
    const QList<QAbstractButton*> buttons = accessibleButtons(shown);
    EXPECT_GE(buttons.size(), GetParam().atLeast);
    for (QAbstractButton* button : buttons) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr) << button->objectName().toStdString();
        EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty())
            << "nameless " << button->metaObject()->className() << " '" << button->objectName().toStdString()
            << "' under " << button->parentWidget()->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, EveryButtonNamed,
    ::testing::Values(
        WindowCase{"MainWindow", [](ProgramWindowsShown& f) { return f.mainWindow(); }, 17},
        WindowCase{"FindBar",
                   [](ProgramWindowsShown& f) -> QWidget* { return f.mainWindow()->findChild<FindBar*>(); },
                   3},
        WindowCase{"EngineEditor",
                   [](ProgramWindowsShown& f) -> QWidget* {
                       return f.mainWindow()->findChild<EngineEditing*>()->editor();
                   },
                   7},
        WindowCase{"Navigator", [](ProgramWindowsShown& f) -> QWidget* { return f.navigator.get(); }, 3},
        WindowCase{"AboutBox", [](ProgramWindowsShown& f) -> QWidget* { return &f.about; }, 1},
        WindowCase{"StartSettings", [](ProgramWindowsShown& f) -> QWidget* { return f.settings.get(); }, 4},
        WindowCase{"ClearBrowsingData", [](ProgramWindowsShown& f) -> QWidget* { return f.clearData.get(); },
                   6}),
    [](const auto& row) { return std::string(row.param.name); });

// The icon buttons are read by their hints, the captioned ones by their captions.
TEST_F(ProgramWindowsShown, MainWindowButtonsAreReadByTheirHintsOrCaptions) {
    const auto nameOf = [this](const char* button) { return nameRead<QAbstractButton>(button); };
    EXPECT_EQ(nameOf("SpeedButton3"), QStringLiteral("向前"));
    EXPECT_EQ(nameOf("SpeedButton7"), QStringLiteral("保存当前页"));
    EXPECT_EQ(nameOf("SpeedButton12"), QStringLiteral("帮助"));
    EXPECT_EQ(nameOf("SpeedButton16"), QStringLiteral("关闭当前"));
    EXPECT_EQ(nameOf("SpeedButton1"), QStringLiteral("搜索(S)"));
}

// The four bars are read by what they hold, not by their layout names.
TEST_F(ProgramWindowsShown, MainWindowBarsAreReadByWhatTheyHold) {
    const auto nameOf = [this](const char* bar) { return nameRead<QToolBar>(bar); };
    EXPECT_EQ(nameOf("ToolBar1"), QStringLiteral("搜索栏"));
    EXPECT_EQ(nameOf("ToolBar2"), QStringLiteral("搜索分类栏"));
    EXPECT_EQ(nameOf("ToolBar3"), QStringLiteral("页面工具栏"));
    EXPECT_EQ(nameOf("ToolBar4"), QStringLiteral("地址栏"));
}

} // namespace
