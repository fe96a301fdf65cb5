#include "LoopbackServer.h"
#include "WebTestSupport.h"

#include "pages/browser/FindBar.h"
#include "pages/browser/WebEngineBrowser.h"
#include "pages/model/PageLoadMarks.h"
#include "pages/tabs/PageTabs.h"
#include "program/AccessibleWindows.h"
#include "program/ProgramWindows.h"
#include "support/QtPrinting.h"
#include "support/RecordingShell.h"
#include "support/ScriptedDialogs.h"
#include "support/TempWorkDir.h"
#include "window/MainWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The main window as the program builds it, with the real browsers, active, beside a loopback server.
class BrowserWindow : public ::testing::Test {
protected:
    TempWorkDir dir;
    ScriptedDialogs dialogs;
    RecordingShell shell;
    LoopbackServer server;
    WebProfiles profiles;
    PageSlotTable slots;
    std::unique_ptr<ProgramState> state;
    std::unique_ptr<MainWindow> window;

    void SetUp() override {
        ASSERT_TRUE(server.listen());
        state = std::make_unique<ProgramState>(dialogs);
        window = std::make_unique<MainWindow>(*state, dialogs, shell, profiles, slots,
                                              webEngineBrowsers(profiles));
        window->resize(1000, 700);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override { window.reset(); }

    WebEngineBrowser* browser(int page) const {
        return dynamic_cast<WebEngineBrowser*>(window->pages().browser(page));
    }
    // Loads a path into a page, making it current; false when the load failed or never ended.
    bool load(int page, const QByteArray& path) {
        window->pages().makeCurrent(page);
        browser(page)->navigate(server.url(path));
        return waitForLoad(page);
    }
    bool waitForLoad(int page) {
        std::optional<bool> ok;
        const auto connection = QObject::connect(browser(page)->view(), &QWebEngineView::loadFinished,
                                                 [&ok](bool done) { ok = done; });
        runEventsUntil([&] { return ok.has_value(); });
        QObject::disconnect(connection);
        return ok.value_or(false);
    }
    // Keys go where the user's keys go: to the widget holding the focus.
    void press(QKeyCombination key) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
    }
    // Clicks a tool button as the user does; a box or dialog it opens is handed to `answer` once it is up.
    void clickButton(const char* name, const std::function<void(QWidget* box)>& answer) {
        auto* button = window->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                poll.stop();
                answer(box);
            }
        });
        poll.start(10);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    int requestsFor(const QByteArray& path) const {
        int count = 0;
        for (const QByteArray& head : server.requestHeads())
            if (head.startsWith(QByteArray("GET " + path + " ")))
                ++count;
        return count;
    }
};

struct FocusCase {
    const char* name;
    const char* focusScript; // run in the page before the keys
    const char* focused;     // the id of the element that then holds the page's focus
};

class KeysWhileThePageHasFocus : public BrowserWindow, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(KeysWhileThePageHasFocus, ReachThePageAndTheWindow) {
    server.serve("/a", {"<!DOCTYPE html><title>a</title><p>first</p>"});
    server.serve("/b", {"<!DOCTYPE html><title>b</title><input id=field value=typed><p>second</p>"});
    ASSERT_TRUE(load(1, "/a"));
    ASSERT_TRUE(load(1, "/b"));
    QWebEngineView* view = browser(1)->view();
    view->setFocus();
    runPageScript(view, QString::fromLatin1(GetParam().focusScript));
    ASSERT_TRUE(runEventsUntil([&] { return view->isAncestorOf(QApplication::focusWidget()); }));
    ASSERT_EQ(runPageScript(view, QStringLiteral("document.activeElement.id")).toString(),
              QString::fromLatin1(GetParam().focused));

    press(Qt::ALT | Qt::Key_Left);
    ASSERT_TRUE(waitForLoad(1));
    EXPECT_EQ(view->url(), QUrl(server.url("/a")));

    view->setFocus();
    ASSERT_TRUE(runEventsUntil([&] { return view->isAncestorOf(QApplication::focusWidget()); }));
    const int before = requestsFor("/a");
    press(QKeyCombination(Qt::Key_F5));
    ASSERT_TRUE(waitForLoad(1));
    EXPECT_EQ(requestsFor("/a"), before + 1);

    press(Qt::CTRL | Qt::Key_Tab);
    EXPECT_EQ(window->pages().current(), 2);
    press(Qt::CTRL | Qt::Key_L);
    EXPECT_EQ(QApplication::focusWidget(), window->keywordField());
}

INSTANTIATE_TEST_SUITE_P(BrowserWindow, KeysWhileThePageHasFocus,
                         ::testing::Values(FocusCase{"Document", "document.activeElement.blur()", ""},
                                           FocusCase{"TextField", "document.getElementById('field').focus()",
                                                     "field"}),
                         [](const auto& row) { return std::string(row.param.name); });

// The number keys of the pages reach the window from a text field of the page, which types nothing.
TEST_F(BrowserWindow, NumberKeysSelectAPageFromAFieldOfThePage) {
    server.serve("/b", {"<!DOCTYPE html><title>b</title><input id=field value=typed>"});
    ASSERT_TRUE(load(1, "/b"));
    QWebEngineView* view = browser(1)->view();
    view->setFocus();
    runPageScript(view, QStringLiteral("document.getElementById('field').focus()"));
    ASSERT_TRUE(runEventsUntil([&] { return view->isAncestorOf(QApplication::focusWidget()); }));
    ASSERT_EQ(runPageScript(view, QStringLiteral("document.activeElement.id")).toString(),
              QStringLiteral("field"));

    press(Qt::CTRL | Qt::Key_4);
    EXPECT_EQ(window->pages().current(), 3);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelmar--Tobrin V3.0 T3"));
    EXPECT_EQ(runPageScript(view, QStringLiteral("document.getElementById('field').value")).toString(),
              QStringLiteral("typed"));
}

TEST_F(BrowserWindow, TabShowsLoadingWhileThePageLoadsThenLoadedWithItsTitleAsToolTip) {
    server.serve("/slow", {.body = "<!DOCTYPE html><title>慢慢来</title><p>done</p>", .held = true});
    PageTabs* tabs = window->pageTabs();
    ASSERT_TRUE(tabs->tabIcon(1).isNull());
    window->pages().makeCurrent(1);
    browser(1)->navigate(server.url("/slow"));
    ASSERT_TRUE(runEventsUntil([&] { return server.waiting() == 1; }));
    EXPECT_FALSE(tabs->tabIcon(1).isNull());

    server.release("/slow");
    const qint64 loaded = PageTabs::loadMarkIcon(PageLoadState::Loaded).cacheKey();
    ASSERT_TRUE(runEventsUntil([&] { return tabs->tabIcon(1).cacheKey() == loaded; }));
    EXPECT_EQ(tabs->tabToolTip(1), QStringLiteral("慢慢来\n已载入"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("T1"));
}

// Sites close their menus, pop-ups and suggestion lists on Esc.
TEST_F(BrowserWindow, EscReachesThePageWhenNothingLoads) {
    server.serve("/menu", {"<!DOCTYPE html><title>menu open</title><input id=field>"
                           "<script>addEventListener('keydown', e => {"
                           " if (e.key === 'Escape') document.title = 'menu closed'; });</script>"});
    ASSERT_TRUE(load(1, "/menu"));
    QWebEngineView* view = browser(1)->view();
    view->setFocus();
    ASSERT_TRUE(runEventsUntil([&] { return view->isAncestorOf(QApplication::focusWidget()); }));
    const QString status = window->statusText();

    // The renderer drops keys that come before it is ready for input, so Esc is pressed again a few times.
    const auto closed = [&] { return view->title() == QStringLiteral("menu closed"); };
    for (int attempt = 0; attempt < 5 && !closed(); ++attempt) {
        press(QKeyCombination(Qt::Key_Escape));
        runEventsUntil(closed, 1000);
    }
    EXPECT_TRUE(closed()) << view->title().toStdString();
    EXPECT_EQ(window->statusText(), status);
}

TEST_F(BrowserWindow, EscStopsTheLoadAndTheStatusLineSaysSo) {
    server.serve("/slow", {.body = "<!DOCTYPE html><title>slow</title>", .held = true});
    window->pages().makeCurrent(1);
    browser(1)->navigate(server.url("/slow"));
    ASSERT_TRUE(runEventsUntil([&] { return server.waiting() == 1; }));
    ASSERT_FALSE(window->pageTabs()->tabIcon(1).isNull());

    press(QKeyCombination(Qt::Key_Escape));
    EXPECT_TRUE(runEventsUntil([&] { return window->pageTabs()->tabIcon(1).isNull(); }));
    // The end of the load, which took the icon away, is where a report of its failure would come from.
    EXPECT_EQ(window->statusText(), QStringLiteral("已停止"));
    server.release("/slow");
}

// Pages loaded together take turns: the first leads, and a page the user selects while it waits for its
// turn starts at once, without waiting for the lead.
TEST_F(BrowserWindow, TheFirstPageLoadsFirstAndASelectedWaitingPageStartsAtOnce) {
    // Without deadlines, so only the order counts however slow the machine.
    window.reset();
    state = std::make_unique<ProgramState>(dialogs);
    window = std::make_unique<MainWindow>(
        *state, dialogs, shell, profiles, slots,
        webEngineBrowsers(profiles, std::chrono::hours(1), std::chrono::hours(1)));
    window->resize(1000, 700);
    window->show();
    server.serve("/first", {.body = "<!DOCTYPE html><title>first</title>", .held = true});
    for (int page = 1; page <= 3; ++page)
        browser(page)->navigate(
            server.url(page == 1 ? QByteArray("/first") : QByteArray("/page" + QByteArray::number(page))));
    ASSERT_TRUE(runEventsUntil([&] { return server.waiting() == 1; }));
    EXPECT_EQ(server.targets().value(0), "/first");

    window->pages().makeCurrent(3);
    EXPECT_TRUE(runEventsUntil([&] { return requestsFor("/page3") == 1; }));
    EXPECT_EQ(server.waiting(), 1) << "the lead is still loading";
    EXPECT_EQ(requestsFor("/page2"), 0);

    server.release("/first");
    EXPECT_TRUE(runEventsUntil([&] { return requestsFor("/page2") == 1; }));
}

// A new account has no download folder; a dialog pointed at a missing folder opens in the working folder,
// among the data files.
TEST_F(BrowserWindow, SavePageDialogOpensInTheDownloadFolderMadeWhenMissing) {
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    ASSERT_TRUE(downloads.startsWith(QDir::homePath() + QLatin1Char('/'))) << downloads.toStdString();
    QDir(downloads).removeRecursively();
    server.serve("/page", {"<!DOCTYPE html><title>新闻</title><p>news</p>"});
    ASSERT_TRUE(load(1, "/page"));
    dialogs.shown.clear(); // the start-up's complaints about the empty working folder

    QString shownFolder;
    QString shownName;
    clickButton("SpeedButton7", [&](QWidget* box) {
        if (auto* dialog = qobject_cast<QFileDialog*>(box)) {
            shownFolder = dialog->directory().absolutePath();
            shownName = dialog->selectedFiles().value(0);
        }
        box->close();
    });
    EXPECT_EQ(shownFolder, downloads);
    EXPECT_EQ(shownName, QDir(downloads).filePath(QStringLiteral("新闻.mhtml")));
    EXPECT_TRUE(QFileInfo(downloads).isDir());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
}

// Runs the print command on the current page and answers its print dialog as a user printing to a PDF file
// does; `afterwards` runs once the dialog is accepted.
class PrintCommand : public BrowserWindow {
protected:
    QTemporaryDir folder;
    QString pdf = folder.filePath(QStringLiteral("新闻.pdf"));

    void printToFile(const std::function<void()>& afterwards = {}) {
        server.serve("/page",
                     {"<!DOCTYPE html><meta charset=utf-8><title>新闻</title>"
                      "<h1>Tobrin</h1><p>" +
                      QByteArray("The quick brown fox jumps over the lazy dog. ").repeated(200) + "</p>"});
        ASSERT_TRUE(load(1, "/page"));
        dialogs.shown.clear(); // the start-up's complaints about the empty working folder
        bool answered = false;
        clickButton("SpeedButton9", [&](QWidget* box) {
            auto* dialog = qobject_cast<QPrintDialog*>(box);
            auto* printers = box->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* fileName = box->findChild<QLineEdit*>(QStringLiteral("filename"));
            if (!dialog || !printers || !fileName) {
                box->close();
                return;
            }
            printers->setCurrentIndex(printers->findText(QStringLiteral("PDF"), Qt::MatchContains));
            fileName->setText(pdf);
            dialog->accept();
            answered = true;
            if (afterwards)
                afterwards();
        });
        ASSERT_TRUE(answered) << "no print dialog to a file";
    }
    QString status() const { return window->statusText(); }
};

TEST_F(PrintCommand, ToAPdfFileWritesTheEnginesOwnPdfWithItsText) {
    printToFile();
    ASSERT_TRUE(runEventsUntil([&] { return status().startsWith(QStringLiteral("打印")); }))
        << status().toStdString();
    EXPECT_EQ(status(), QStringLiteral("打印完成：") + pdf);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // Text stays text in fonts; a printer draws each page as one picture, megabytes for a page of text.
    EXPECT_TRUE(bytes.contains("/Font"));
    EXPECT_FALSE(bytes.contains("/Subtype /Image"));
    EXPECT_LT(bytes.size(), 200 * 1024);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
}

TEST_F(PrintCommand, FailureIsToldInTheStatusLineAndABox) {
    // The folder goes after the dialog checked it and before the page is written.
    printToFile([&] { folder.remove(); });
    ASSERT_TRUE(runEventsUntil([&] { return status().startsWith(QStringLiteral("打印")); }))
        << status().toStdString();
    EXPECT_EQ(status(), QStringLiteral("打印失败：") + pdf);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("information 打印失败：") + pdf});
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(BrowserWindow, FindBarCountsAndWalksTheMatches) {
    server.serve("/fruit", {"<!DOCTYPE html><title>fruit</title><p>apple pear apple plum apple</p>"});
    ASSERT_TRUE(load(1, "/fruit"));
    auto* findBar = window->findChild<FindBar*>();
    ASSERT_NE(findBar, nullptr);
    browser(1)->view()->setFocus();

    press(Qt::CTRL | Qt::Key_F);
    ASSERT_TRUE(findBar->isVisible());
    QTest::keyClicks(findBar->field(), QStringLiteral("apple"));
    EXPECT_TRUE(runEventsUntil([&] { return findBar->countText() == QStringLiteral("1/3"); }))
        << findBar->countText().toStdString();
    press(QKeyCombination(Qt::Key_Return));
    EXPECT_TRUE(runEventsUntil([&] { return findBar->countText() == QStringLiteral("2/3"); }))
        << findBar->countText().toStdString();
    press(Qt::SHIFT | Qt::Key_Return);
    EXPECT_TRUE(runEventsUntil([&] { return findBar->countText() == QStringLiteral("1/3"); }))
        << findBar->countText().toStdString();

    press(QKeyCombination(Qt::Key_Escape));
    EXPECT_FALSE(findBar->isVisible());
}

TEST_F(BrowserWindow, ZoomStaysWithItsPageAcrossLoads) {
    server.serve("/one", {"<!DOCTYPE html><title>one</title><p>one</p>"});
    server.serve("/two", {"<!DOCTYPE html><title>two</title><p>two</p>"});
    const auto ratio = [this](int page) {
        return runPageScript(browser(page)->view(), QStringLiteral("window.devicePixelRatio")).toDouble();
    };
    ASSERT_TRUE(load(2, "/one"));
    const double own = ratio(2);
    ASSERT_TRUE(load(1, "/one"));
    press(Qt::CTRL | Qt::Key_Plus);
    press(Qt::CTRL | Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(browser(1)->zoomFactor(), 1.25);

    // Another page of the same site, then one from another site (another renderer).
    ASSERT_TRUE(load(1, "/two"));
    EXPECT_DOUBLE_EQ(ratio(1), own * 1.25);
    browser(1)->navigate(
        server.url("/one").replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost")));
    ASSERT_TRUE(waitForLoad(1));
    EXPECT_DOUBLE_EQ(ratio(1), own * 1.25);

    browser(1)->goBack();
    ASSERT_TRUE(waitForLoad(1));
    EXPECT_DOUBLE_EQ(ratio(1), own * 1.25);

    // A page zoomed before it ever loaded.
    window->pages().makeCurrent(3);
    press(Qt::CTRL | Qt::Key_Minus);
    ASSERT_TRUE(load(3, "/one"));
    EXPECT_NEAR(ratio(3), own * 0.9, 0.001);

    // The other page on the first site keeps its own size.
    ASSERT_TRUE(load(2, "/two"));
    EXPECT_DOUBLE_EQ(ratio(2), own);
}

// A screen reader starts from the program's windows: it meets the main window on screen, not the engine's own
// offscreen window behind each page that has loaded, nor a window put away.
TEST_F(BrowserWindow, AssistiveTechnologyMeetsOnlyTheWindowsOnScreen) {
    installShownWindowsAccessibility();
    server.serve("/a", {"<!DOCTYPE html><title>a</title><p>first</p>"});
    ASSERT_TRUE(load(1, "/a"));
    ASSERT_TRUE(load(2, "/a"));
    QWidget putAway;
    putAway.setWindowTitle(QStringLiteral("put away"));
    putAway.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&putAway));
    putAway.hide();

    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(application, nullptr);
    QStringList met;
    for (int i = 0; i < application->childCount(); ++i) {
        QAccessibleInterface* child = application->child(i);
        ASSERT_NE(child, nullptr) << i;
        met.append(child->text(QAccessible::Name));
        EXPECT_EQ(application->indexOfChild(child), i);
    }
    ASSERT_EQ(met.size(), 1) << met.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(application->child(0)->object(), window.get());
}

} // namespace
