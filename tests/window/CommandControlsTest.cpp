// Every command reached through the control a user works: its tool button clicked, its menu item triggered
// from the menu that holds it, its key pressed where the focus is. A control wired to the wrong command, or
// to none, fails its row.
#include "pages/tabs/PageTabs.h"
#include "window/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

namespace {

// Decides which fields of a row use() reads: Button takes control alone, MenuItem takes control
// and item, Key takes key alone.
enum class Via { Button, MenuItem, Key };

struct ControlCase {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold
    // letters, digits and underscores only.
    const char* name;
    Via via;
    // Null in the Key rows, which look no control up.
    const char* control; // a tool button's or menu's objectName
    const char* item;    // the menu item's objectName, for Via::MenuItem
    QKeyCombination key;
    bool navigatorMode;   // the address bar's buttons show in navigator mode only
    const char* expected; // one line of what the command did, as outcome() lists it
};

// GoogleTest finds this overload through the namespace of ControlCase, so the two must stay
// together. Without it a failing row would be printed as the bytes of the struct.
void PrintTo(const ControlCase& row, std::ostream* out) {
    *out << row.name;
}

// The main window with recording browsers, active, pages T1..T4 shown, each showing a document, and T3
// current, loading, with history both ways; "k" typed as the keyword and "http://a.test/" as the address.
class CommandControls : public MainWindowFixture, public ::testing::WithParamInterface<ControlCase> {
protected:
    // The secondary windows are replaced by callbacks that only count, so a row can tell that a
    // command asked for one without a dialog opening. outcome() writes one line for each run
    // counted.
    int aboutRuns = 0;
    int settingsRuns = 0;

    // The order matters: the files are written before the window is created, the secondary windows
    // are attached before it is shown, and the recorded calls are cleared last. A fatal assertion
    // here makes GoogleTest skip the test body.
    void SetUp() override {
        writeCatalogue();
        TempWorkDir::write(QStringLiteral("sz.qor"), "0\r\n");
        createWindow();
        SecondaryWindows windows;
        windows.navigator = &navigatorStandIn;
        windows.openAllSites = [this] { ++openAllRuns; };
        windows.showAbout = [this] { ++aboutRuns; };
        windows.showStartSettings = [this] { ++settingsRuns; };
        window->attachWindows(windows);
        showWindow();
        window->activateWindow();
        // Window shortcuts fire only in the active window, so the Key rows would fail at random if
        // the test went on before the activation had arrived.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The mode is also the starting point a row has to move away from: SearchModeMenuItem
        // starts in navigator mode because "mode search" would otherwise be listed before the item
        // did anything.
        if (GetParam().navigatorMode)
            window->enterNavigatorMode();
        else
            window->pages().makeCurrent(3);
        // Page 0 is left without a document; only the numbered pages get one.
        for (int k = 1; k <= 4; ++k)
            browsers[k].showDocument(QStringLiteral("http://t%1.test/").arg(k));
        // Replaces the document the loop gave page 3. The two flags give it history back and
        // forward, without which the Back and Forward controls would be disabled and "3:back" or
        // "3:forward" never recorded.
        browsers[3].showDocument(QStringLiteral("http://t3.test/"), true, true);
        // No sendLoadEnded() follows, so page 3 goes on loading and the Stop controls have a load
        // to stop.
        browsers[3].sendLoadStarted();
        window->keywordField()->setText(QStringLiteral("k"));
        window->addressField()->setText(QStringLiteral("http://a.test/"));
        // Starting away from 1 makes all three zoom commands visible: from 1.25 the rows expect
        // 1.5 for in, 1.1 for out and 1 for reset. Starting from 1, a reset would change nothing.
        for (RecordingBrowser& browser : browsers)
            browser.zoom = 1.25;
        // Drops what the preparation itself made the browsers record, so that each browser call
        // outcome() lists comes from the control under test.
        clearCalls();
    }

    // What the commands did: "<page>:<browser call>", "shown <pages>", "current <page>", "mode <mode>",
    // "shell <scheme>", "about", "settings", "<box> <text>".
    QStringList outcome() const {
        // Two kinds of lines are mixed here. Browser calls, shell openings, counters and boxes
        // appear only if something happened, while "shown", "current" and "mode" are listed for
        // each run. A row expecting one of those three must therefore name a value that differs
        // from the one SetUp() leaves.
        QStringList lines;
        // Starts at page 0, which the row AddressInCurrentPageButton needs: its address is
        // expected in browser 0.
        for (int page = 0; page < PageSet::PageCount; ++page)
            for (const QString& call : browsers[page].calls)
                lines.append(QString::number(page) + u':' + call);
        // With no numbered page left the join is empty and the line is "shown " with its trailing
        // space, just as the CloseAll rows spell it. Trimming it would fail them.
        QStringList shown;
        for (int k : shownNumbered())
            shown.append(QString::number(k));
        lines.append(QStringLiteral("shown ") + shown.join(u','));
        lines.append(QStringLiteral("current ") + QString::number(window->pages().current()));
        lines.append(window->workingMode() == WorkingMode::Navigator ? QStringLiteral("mode navigator")
                                                                     : QStringLiteral("mode search"));
        // Only the scheme is kept, which is enough to tell mail (mailto), home page (https) and
        // help (file) apart and keeps the rows free of full addresses and of local paths.
        for (const QUrl& url : shell.opened)
            lines.append(QStringLiteral("shell ") + url.scheme());
        for (int i = 0; i < aboutRuns; ++i)
            lines.append(QStringLiteral("about"));
        for (int i = 0; i < settingsRuns; ++i)
            lines.append(QStringLiteral("settings"));
        lines += dialogs.shown;
        return lines;
    }

    // The menu that holds the item: one of the menu bar's, or the page tabs' own.
    QMenu* menu(const QString& name) const {
        // Returns the first match of a search through all descendants of the window, so menus
        // outside the menu bar are found too; null when there is none, which use() reports.
        for (QMenu* candidate : window->findChildren<QMenu*>(name))
            return candidate;
        return nullptr;
    }

    // Returns void because the ASSERT macros need it. A failed one leaves this function only: the
    // test body still runs outcome(), but the row has already failed.
    void use(const ControlCase& row) {
        switch (row.via) {
        case Via::Button: {
            auto* button = window->findChild<QToolButton*>(QString::fromLatin1(row.control));
            ASSERT_NE(button, nullptr);
            // An existing button may be hidden by the mode. Checking this first gives a clear
            // failure for a row with the wrong navigatorMode instead of a missing outcome line.
            ASSERT_TRUE(button->isVisible());
            // Goes through the real mouse events, so a disabled button ignores it and the expected
            // line stays absent.
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        }
        case Via::MenuItem: {
            QMenu* holder = menu(QString::fromLatin1(row.control));
            ASSERT_NE(holder, nullptr);
            QAction* item = nullptr;
            // The item is looked for in this menu's own actions, not in the whole window, so a
            // command missing from the menu fails its row. It also keeps equal names apart: C1 is
            // looked up once in PopupMenu1 and once in Process. Submenus are not entered.
            for (QAction* candidate : holder->actions())
                if (candidate->objectName() == QLatin1String(row.item))
                    item = candidate;
            ASSERT_NE(item, nullptr) << row.item << " is not in " << row.control;
            item->trigger();
            break;
        }
        case Via::Key: {
            // The key goes to the widget that has the focus, as a user's would, so a field that
            // swallows the key makes the row fail. The window itself takes it when nothing has the
            // focus.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
            QTest::keyClick(target, row.key.key(), row.key.keyboardModifiers());
            break;
        }
        }
    }
};

// The expected text must equal one whole line: "3:zoom 1" is not met by "3:zoom 1.1", nor "shown
// 1,2" by "shown 1,2,4". Further lines do not fail the row; on failure all of them are printed.
TEST_P(CommandControls, RunTheirCommand) {
    use(GetParam());
    const QStringList lines = outcome();
    EXPECT_TRUE(lines.contains(QString::fromUtf8(GetParam().expected))) << lines.join(u'\n').toStdString();
}

// Fills the key field of rows that click or trigger; use() does not read it there.
constexpr QKeyCombination NoKey{};

// Commands for one page and for all pages are told apart by the page in the expected line. The
// current page is 3, so "3:stop" belongs to the Stop controls, while StopAllButton is checked on
// page 1 and PrintAllMenuItem on page 2. In the search rows the address carries the typed "k" as q
// and the page's number as n.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, CommandControls,
    ::testing::Values(
        ControlCase{"SearchBarButton", Via::Button, "SpeedButton5", nullptr, NoKey, false,
                    "1:navigate http://ty.test/1?q=k&n=1"},
        ControlCase{"SearchKeywordButton", Via::Button, "SpeedButton1", nullptr, NoKey, false,
                    "2:navigate http://ty.test/2?q=k&n=2"},
        ControlCase{"SearchMenuItem", Via::MenuItem, "Process", "D1", NoKey, true,
                    "4:navigate http://ty.test/4?q=k&n=4"},
        ControlCase{"StopAllButton", Via::Button, "SpeedButton2", nullptr, NoKey, false, "1:stop"},
        ControlCase{"BackButton", Via::Button, "SpeedButton3", nullptr, NoKey, false, "3:back"},
        ControlCase{"BackMenuItem", Via::MenuItem, "Process", "goBack", NoKey, false, "3:back"},
        ControlCase{"BackKey", Via::Key, nullptr, nullptr, Qt::ALT | Qt::Key_Left, false, "3:back"},
        ControlCase{"ForwardButton", Via::Button, "SpeedButton4", nullptr, NoKey, false, "3:forward"},
        ControlCase{"ForwardMenuItem", Via::MenuItem, "Process", "goForward", NoKey, false, "3:forward"},
        ControlCase{"StopButton", Via::Button, "SpeedButton6", nullptr, NoKey, false, "3:stop"},
        ControlCase{"StopMenuItem", Via::MenuItem, "Process", "stopPage", NoKey, false, "3:stop"},
        ControlCase{"ReloadButton", Via::Button, "SpeedButton8", nullptr, NoKey, false, "3:refresh"},
        ControlCase{"ReloadMenuItem", Via::MenuItem, "Process", "reloadPage", NoKey, false, "3:refresh"},
        ControlCase{"ReloadKey", Via::Key, nullptr, nullptr, QKeyCombination(Qt::Key_F5), false, "3:refresh"},
        ControlCase{"SaveButton", Via::Button, "SpeedButton7", nullptr, NoKey, false, "3:saveAs"},
        ControlCase{"SaveMenuItem", Via::MenuItem, "F1", "S1", NoKey, false, "3:saveAs"},
        ControlCase{"SaveKey", Via::Key, nullptr, nullptr, Qt::CTRL | Qt::Key_S, false, "3:saveAs"},
        ControlCase{"PrintButton", Via::Button, "SpeedButton9", nullptr, NoKey, false, "3:print"},
        ControlCase{"PrintMenuItem", Via::MenuItem, "F1", "P1", NoKey, false, "3:print"},
        ControlCase{"SaveAllButton", Via::Button, "SpeedButton10", nullptr, NoKey, false, "1:saveAs"},
        ControlCase{"SaveAllMenuItem", Via::MenuItem, "F1", "A3", NoKey, false, "4:saveAs"},
        ControlCase{"PrintAllMenuItem", Via::MenuItem, "F1", "R1", NoKey, false, "2:print"},
        ControlCase{"CloseCurrentButton", Via::Button, "SpeedButton16", nullptr, NoKey, false, "shown 1,2,4"},
        ControlCase{"CloseCurrentTabMenuItem", Via::MenuItem, "PopupMenu1", "C1", NoKey, false,
                    "shown 1,2,4"},
        ControlCase{"CloseCurrentMenuItem", Via::MenuItem, "Process", "C1", NoKey, false, "shown 1,2,4"},
        ControlCase{"CloseAllButton", Via::Button, "SpeedButton17", nullptr, NoKey, false, "shown "},
        ControlCase{"CloseAllTabMenuItem", Via::MenuItem, "PopupMenu1", "N6", NoKey, false, "shown "},
        ControlCase{"AddressInCurrentPageButton", Via::Button, "SpeedButton14", nullptr, NoKey, true,
                    "0:navigate http://a.test/"},
        ControlCase{"AddressInNewPageButton", Via::Button, "SpeedButton15", nullptr, NoKey, true,
                    "1:navigate http://a.test/"},
        ControlCase{"NavigatorModeMenuItem", Via::MenuItem, "Z1", "N3", NoKey, false, "mode navigator"},
        ControlCase{"SearchModeMenuItem", Via::MenuItem, "Z1", "N1", NoKey, true, "mode search"},
        ControlCase{"StartSettingsMenuItem", Via::MenuItem, "N7", "Q1", NoKey, false, "settings"},
        ControlCase{"AboutMenuItem", Via::MenuItem, "A1", "A2", NoKey, false, "about"},
        ControlCase{"MailButton", Via::Button, "SpeedButton11", nullptr, NoKey, false, "shell mailto"},
        ControlCase{"MailMenuItem", Via::MenuItem, "A1", "L1", NoKey, false, "shell mailto"},
        ControlCase{"HomePageButton", Via::Button, "SpeedButton13", nullptr, NoKey, false, "shell https"},
        ControlCase{"HomePageMenuItem", Via::MenuItem, "A1", "M1", NoKey, false, "shell https"},
        ControlCase{"HelpButton", Via::Button, "SpeedButton12", nullptr, NoKey, false, "shell file"},
        ControlCase{"HelpMenuItem", Via::MenuItem, "A1", "H1", NoKey, false, "shell file"},
        ControlCase{"ZoomInMenuItem", Via::MenuItem, "Process", "zoomIn", NoKey, false, "3:zoom 1.5"},
        ControlCase{"ZoomOutMenuItem", Via::MenuItem, "Process", "zoomOut", NoKey, false, "3:zoom 1.1"},
        ControlCase{"ZoomResetMenuItem", Via::MenuItem, "Process", "zoomReset", NoKey, false, "3:zoom 1"},
        ControlCase{"NextPageMenuItem", Via::MenuItem, "Process", "nextPage", NoKey, false, "current 4"}),
    [](const auto& row) { return std::string(row.param.name); });

// Pairs a key with the item that has to show it. Nothing is pressed for these rows;
// CommandControls presses the keys for Back, Reload and Save.
struct KeyItem {
    const char* name;
    QKeyCombination key;
    const char* item; // the objectName of the menu item that shows the key
};

// Needs no recorded calls or special state, so the fixture's plain start() is enough.
class MenuKey : public MainWindowFixture, public ::testing::WithParamInterface<KeyItem> {};

// The key is the menu item's own: the item shows it, so a user finds it there.
TEST_P(MenuKey, ShowsInItsItemOfTheMenuBar) {
    // The shortcuts are read from the finished window, so start() has to come before the menu bar
    // is walked.
    start();
    QAction* shown = nullptr;
    // Goes one level deep, into the menus hanging directly from the menu bar. An item found only
    // in the page tabs' own menu leaves the pointer null and fails the row.
    for (QAction* bar : window->menuBar()->actions())
        if (bar->menu())
            for (QAction* item : bar->menu()->actions())
                if (item->objectName() == QLatin1String(GetParam().item))
                    shown = item;
    ASSERT_NE(shown, nullptr);
    // shortcut() gives the first of an action's keys, the one a menu displays. A key that is
    // merely an alternative would not pass.
    EXPECT_EQ(shown->shortcut(), QKeySequence(GetParam().key));
}

// Each key must be the item's primary one, so changing the order of an action's shortcuts can fail
// a row although the key still works.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, MenuKey,
    ::testing::Values(KeyItem{"Back", Qt::ALT | Qt::Key_Left, "goBack"},
                      KeyItem{"Forward", Qt::ALT | Qt::Key_Right, "goForward"},
                      KeyItem{"Stop", QKeyCombination(Qt::Key_Escape), "stopPage"},
                      KeyItem{"Reload", QKeyCombination(Qt::Key_F5), "reloadPage"},
                      KeyItem{"Save", Qt::CTRL | Qt::Key_S, "S1"},
                      KeyItem{"Print", Qt::CTRL | Qt::Key_P, "P1"},
                      KeyItem{"CloseCurrent", Qt::CTRL | Qt::Key_W, "C1"},
                      KeyItem{"Find", Qt::CTRL | Qt::Key_F, "findInPage"},
                      KeyItem{"ZoomIn", Qt::CTRL | Qt::Key_Plus, "zoomIn"},
                      KeyItem{"ZoomOut", Qt::CTRL | Qt::Key_Minus, "zoomOut"},
                      KeyItem{"ZoomReset", Qt::CTRL | Qt::Key_0, "zoomReset"},
                      KeyItem{"NextPage", Qt::CTRL | Qt::Key_Tab, "nextPage"},
                      KeyItem{"PreviousPage", Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, "previousPage"},
                      KeyItem{"TypingField", Qt::CTRL | Qt::Key_L, "focusTypingField"},
                      KeyItem{"RetryFailed", Qt::CTRL | Qt::SHIFT | Qt::Key_R, "retryFailedPages"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
