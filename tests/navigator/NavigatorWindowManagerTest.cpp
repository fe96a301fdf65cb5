// The navigator window under a real window manager (scripts/test runs these on Xvfb with openbox): shown
// active by navigator mode, rolled up when the user clicks another window and down when they click it
// again, held down while a box of its own is up, and showing its strip whole when rolled up. Clicks are
// real X events (xdotool), so the window manager moves the activation as it does for a user.

#include "navigator/NavigatorWindow.h"
#include "support/RunEvents.h"
#include "window/MainWindowFixture.h"
#include "window/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

constexpr int RolledDown = 263;
constexpr int RolledUp = 52;

// A click as the user makes it: the pointer moves there and the button goes down and up on the X server,
// in that order. (Waiting for the move with --sync would hang when the pointer is there already.)
void realClick(const QPoint& global, int button = 1) {
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                       QStringLiteral("click"), QString::number(button)});
}

// Each step of a roll reaches the window manager and comes back as its own geometry change: a state counts
// once it has held for a moment.
bool settles(const std::function<bool()>& condition) {
    QElapsedTimer held;
    return runEventsUntil([&] {
        if (!condition()) {
            held.invalidate();
            return false;
        }
        if (!held.isValid())
            held.start();
        return held.elapsed() >= 300;
    });
}

QPoint centreOf(const QWidget* widget) {
    return widget->mapToGlobal(widget->rect().center());
}

struct EntryCase {
    const char* name;
    QByteArray startMode;
    bool fromMenu; // navigator mode chosen from the menu after a start in search mode
};

void PrintTo(const EntryCase& row, std::ostream* os) {
    *os << row.name;
}

class NavigatorUnderWindowManager : public MainWindowFixture {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display with a window manager: scripts/test runs the tests labelled "
                            "wm on Xvfb with openbox; set DISPLAY to run them on another display";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs xdotool for real clicks";
    }

    // The main window and the navigator joined as the program joins them, the navigator's boxes real ones.
    void start(const QByteArray& startMode) {
        TempWorkDir::write(QStringLiteral("dh/za/缺省.txt"),
                           toGb(QStringLiteral("新浪\r\nhttp://s1.test/\r\n")));
        TempWorkDir::write(QStringLiteral("dh/za/综合.txt"),
                           toGb(QStringLiteral("人民网\r\nhttp://s2.test/\r\n")));
        TempWorkDir::write(QStringLiteral("qor.qor"), toGb(QStringLiteral("缺省\r\n综合\r\n")));
        writeCatalogue();
        TempWorkDir::write(QStringLiteral("sz.qor"), startMode);
        createWindow();
        navigator = std::make_unique<NavigatorWindow>(window->pages(), slots, navigatorDialogs, window.get());
        navigatorDialogs.setOwner(navigator.get());
        SecondaryWindows windows;
        windows.navigator = navigator.get();
        windows.openAllSites = [this] { navigator->openAllSites(); };
        window->attachWindows(windows);
        window->setGeometry(0, 60, 1000, 700);
        showWindow();
    }

    int height() const { return navigator->frameGeometry().height(); }
    bool bodyShown() const {
        return navigator->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->isVisible();
    }
    std::string state() const {
        return "navigator " + std::to_string(height()) + " high, " +
               (navigator->isActiveWindow() ? "active" : "inactive") + "; active window: " +
               (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString()
                                             : std::string("none"));
    }
    bool rolledDownAndActive() const {
        return navigator->isActiveWindow() && height() == RolledDown && bodyShown();
    }
    bool rolledUpBehindTheMainWindow() const {
        return window->isActiveWindow() && height() == RolledUp && !bodyShown();
    }
    // A point of the main window's pages that the navigator never covers.
    QPoint mainWindowPoint() const { return window->mapToGlobal(QPoint(900, 600)); }

    QtDialogs navigatorDialogs;
    std::unique_ptr<NavigatorWindow> navigator;
};

class NavigatorEntering : public NavigatorUnderWindowManager,
                          public ::testing::WithParamInterface<EntryCase> {};

TEST_P(NavigatorEntering, ShowsItActiveThenRollsWithTheUsersClicks) {
    start(GetParam().startMode);
    if (GetParam().fromMenu) {
        ASSERT_TRUE(runEventsUntil([this] { return window->isActiveWindow(); })) << state();
        window->action(QStringLiteral("N3"))->trigger();
    }
    ASSERT_TRUE(settles([this] { return rolledDownAndActive(); })) << state();

    realClick(mainWindowPoint());
    ASSERT_TRUE(settles([this] { return rolledUpBehindTheMainWindow(); })) << state();
    // Rolled up, the strip shows alone, each of its controls whole.
    const auto* strip = navigator->findChild<QWidget*>(QStringLiteral("Bevel1"));
    for (const QWidget* control : strip->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect placed(control->mapTo(navigator.get(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(navigator->rect().contains(placed))
            << control->metaObject()->className() << " " << placed.y() << "+" << placed.height() << " in "
            << navigator->height();
    }
    EXPECT_FALSE(navigator->findChild<QWidget*>(QStringLiteral("ListView1"))->isVisible());

    realClick(centreOf(navigator->findChild<QWidget*>(QStringLiteral("Edit1"))));
    EXPECT_TRUE(settles([this] { return rolledDownAndActive(); })) << state();
}

INSTANTIATE_TEST_SUITE_P(Entries, NavigatorEntering,
                         ::testing::Values(EntryCase{"StartModeOne", "1\r\n", false},
                                           EntryCase{"StartModeTwo", "2\r\n", false},
                                           EntryCase{"MenuAfterSearchMode", "0\r\n", true}),
                         [](const auto& row) { return std::string(row.param.name); });

// The delete-category confirmation names no category: the user reads it off the tree behind the box.
TEST_F(NavigatorUnderWindowManager, StaysRolledDownBehindItsOwnBoxAndIsActiveAgainAfterIt) {
    start("1\r\n");
    ASSERT_TRUE(settles([this] { return rolledDownAndActive(); })) << state();
    auto* tree = navigator->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
    QTreeWidgetItem* node = tree->findItems(QStringLiteral("综合"), Qt::MatchExactly).first();
    const QPoint nodePoint = tree->viewport()->mapToGlobal(tree->visualItemRect(node).center());
    realClick(nodePoint);
    ASSERT_TRUE(runEventsUntil([&] { return node->isSelected(); }));

    // The box runs its own event loop: what happens while it is up is watched from a timer.
    bool boxSeen = false;
    int heightWithBox = 0;
    QElapsedTimer boxUp;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isActiveWindow())
            return;
        if (!boxUp.isValid())
            boxUp.start();
        if (boxUp.elapsed() < 300)
            return;
        watcher.stop();
        boxSeen = true;
        heightWithBox = height();
        EXPECT_TRUE(node->isSelected());
        realClick(centreOf(box->button(QMessageBox::Cancel)));
    });
    watcher.start(20);
    // A box that the clicks never reach still closes, so that the test ends.
    QTimer lastResort;
    lastResort.setSingleShot(true);
    QObject::connect(&lastResort, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    lastResort.start(15000);

    realClick(nodePoint, 3);
    auto* menu = navigator->findChild<QMenu*>(QStringLiteral("PopupMenu2"));
    ASSERT_TRUE(runEventsUntil([menu] { return menu->isVisible(); }));
    QAction* deleteCategory = menu->actions().at(1);
    ASSERT_EQ(deleteCategory->text(), QStringLiteral("删除分类"));
    realClick(menu->mapToGlobal(menu->actionGeometry(deleteCategory).center()));
    ASSERT_TRUE(runEventsUntil([&] { return boxSeen && !QApplication::activeModalWidget(); })) << state();

    EXPECT_EQ(heightWithBox, RolledDown);
    EXPECT_TRUE(settles([this] { return rolledDownAndActive(); })) << state();
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    realClick(mainWindowPoint());
    EXPECT_TRUE(settles([this] { return rolledUpBehindTheMainWindow(); })) << state();
}

} // namespace
