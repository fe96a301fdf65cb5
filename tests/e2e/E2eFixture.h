#pragma once

#include "LoopbackServer.h"
#include "support/RunEvents.h"

#include "core/GbText.h"
#include "navigator/NavigatorPaths.h"
#include "navigator/NavigatorWindow.h"
#include "pages/browser/WebEngineBrowser.h"
#include "pages/browser/WebProfiles.h"
#include "program/ProgramWindows.h"
#include "search/SearchCategories.h"
#include "support/PageScript.h"
#include "support/QtPrinting.h"
#include "support/RecordingShell.h"
#include "support/ScriptedDialogs.h"
#include "support/TempWorkDir.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

// Records the outcome of the next load of each view it watches. Connect before the event loop runs: the
// browsers start their loads from it.
class LoadWatch final {
public:
    LoadWatch() = default;
    LoadWatch(const LoadWatch&) = delete;
    LoadWatch& operator=(const LoadWatch&) = delete;
    ~LoadWatch() {
        for (const QMetaObject::Connection& connection : m_connections)
            QObject::disconnect(connection);
    }

    void watch(QWebEngineView* view) {
        ASSERT_NE(view, nullptr);
        m_results.emplace(view, std::nullopt);
        m_connections.append(
            QObject::connect(view, &QWebEngineView::loadFinished, view, [this, view](bool ok) {
                auto& result = m_results[view];
                if (!result)
                    result = ok;
            }));
    }
    // Waits until every watched view finished a load; false when one did not in time.
    bool wait(int timeoutMs) {
        return runEventsUntil(
            [this] {
                for (const auto& [view, result] : m_results)
                    if (!result)
                        return false;
                return true;
            },
            timeoutMs);
    }
    bool succeeded(QWebEngineView* view) const {
        const auto found = m_results.find(view);
        return found != m_results.end() && found->second.value_or(false);
    }

private:
    std::map<QWebEngineView*, std::optional<bool>> m_results;
    QList<QMetaObject::Connection> m_connections;
};

// Clicks an element of a shown page as the user does and waits until the page asks for a new window, which
// the program has handled by then. The renderer takes input once it has drawn the page; until then a click
// may fall through, so the click is repeated until the page asks, at most a few times. False when it never
// asked.
inline bool clickForNewWindow(QWebEngineView* view, const QString& id) {
    if (!runEventsUntil([view] { return view->isVisible() && view->focusProxy() != nullptr; }, 30000))
        return false;
    const std::optional<QPoint> centre = centreOf(view, id);
    if (!centre)
        return false;
    int requests = 0;
    // Connected after the browser's own handler, so it counts requests that handler has seen.
    const QMetaObject::Connection counting =
        QObject::connect(view->page(), &QWebEnginePage::newWindowRequested, view,
                         [&requests](QWebEngineNewWindowRequest&) { ++requests; });
    for (int attempt = 0; attempt < 5 && requests == 0; ++attempt) {
        QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, *centre);
        runEventsUntil([&requests] { return requests > 0; }, 2000);
    }
    QObject::disconnect(counting);
    return requests > 0;
}

// The menu a page's right-click opened, once it shows.
inline QMenu* shownContextMenu() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
            return menu;
    return nullptr;
}

// Right-clicks the page as the user does until its menu shows; the renderer takes input once it has drawn.
inline QMenu* rightClick(QWebEngineView* view, const QPoint& at) {
    for (int attempt = 0; attempt < 5 && !shownContextMenu(); ++attempt) {
        QTest::mouseClick(view->focusProxy(), Qt::RightButton, {}, at);
        runEventsUntil([] { return shownContextMenu() != nullptr; }, 3000);
    }
    return shownContextMenu();
}

// The windows built as the program's entry builds them: the main window with the real WebEngine browsers
// and the persistent profile, the about box, the navigator window sharing its page slots, the settings
// dialog. Only the boxes are scripted (a modal box would stop the test) and the desktop shell records.
// The program's windows as its entry builds them, with scripted boxes and a recording shell.
struct ProgramUnderTest {
    ScriptedDialogs mainDialogs;
    ScriptedDialogs navigatorDialogs;
    RecordingShell shell;
    ProgramWindows windows{mainDialogs, navigatorDialogs, shell};

    QStringList boxesShown() const { return mainDialogs.shown + navigatorDialogs.shown; }
};

// The program's windows offscreen in a temporary working directory, beside a loopback HTTP server.
class EndToEnd : public ::testing::Test {
protected:
    static constexpr int LoadTimeoutMs = 30000;

    TempWorkDir dir;
    LoopbackServer server;
    std::unique_ptr<ProgramUnderTest> program;
    MainWindow* window = nullptr;
    LoadWatch startPage;

    void SetUp() override { ASSERT_TRUE(server.listen()); }
    void TearDown() override { program.reset(); }

    // Ten engines of category 1 on the loopback server: engine n searches "/e<n>?q=<keyword>&x=<n>".
    void writeTenLoopbackEngines() const {
        QList<QByteArray> heads, tails;
        for (int n = 1; n <= 10; ++n) {
            heads.append(server.origin() + "/e" + QByteArray::number(n) + "?q=");
            tails.append("&x=" + QByteArray::number(n));
        }
        writeCatalogue(heads, tails);
    }

    // Every category lists one engine, except that category 1 lists the given heads and tails; names are
    // "引擎1", "引擎2", ... in GB2312. The navigator's default list holds the given sites (name, address),
    // its category tree one category.
    static void writeCatalogue(const QList<QByteArray>& heads, const QList<QByteArray>& tails,
                               const QList<std::pair<QString, QByteArray>>& sites = {}) {
        for (const SearchCategory& category : searchCategories()) {
            const bool first = category.folder == searchCategories().front().folder;
            const qsizetype count = first ? heads.size() : 1;
            QByteArray names, headFile, tailFile;
            for (qsizetype i = 0; i < count; ++i) {
                names += toGb(QStringLiteral("引擎%1").arg(i + 1)) + "\r\n";
                headFile += (first ? heads.at(i) : QByteArray("http://127.0.0.1:9/")) + "\r\n";
                tailFile += (first ? tails.value(i) : QByteArray()) + "\r\n";
            }
            TempWorkDir::write(category.namesFile(), names);
            TempWorkDir::write(category.urlHeadFile(), headFile);
            TempWorkDir::write(category.urlTailFile(), tailFile);
        }
        TempWorkDir::write(QStringLiteral("sz.qor"), "0\r\n");
        QByteArray siteList;
        for (const auto& [name, address] : sites)
            siteList += toGb(name) + "\r\n" + address + "\r\n";
        TempWorkDir::write(DefaultListPath, siteList);
        TempWorkDir::write(CategoryTreePath, toGb(QStringLiteral("新闻")) + "\r\n");
    }

    // Builds the windows and shows the main window, which runs the start-up sequence, and waits until that
    // sequence has loaded the start page into the home page.
    void start() {
        program = std::make_unique<ProgramUnderTest>();
        window = &program->windows.mainWindow();
        window->resize(1000, 700);
        if (view(PageSet::HomePage))
            startPage.watch(view(PageSet::HomePage));
        window->show();
        if (!view(PageSet::HomePage)) {
            ASSERT_TRUE(runEventsUntil([this] { return view(PageSet::HomePage) != nullptr; }, LoadTimeoutMs))
                << "the start-up sequence gave the home page no browser";
            startPage.watch(view(PageSet::HomePage));
        }
        ASSERT_TRUE(startPage.wait(LoadTimeoutMs)) << "the start page never finished loading";
    }

    QStringList boxesShown() const { return program ? program->boxesShown() : QStringList(); }

    WebEngineBrowser* browser(int page) const {
        return dynamic_cast<WebEngineBrowser*>(window->pages().browser(page));
    }
    QWebEngineView* view(int page) const { return browser(page)->view(); }
    // The page whose browser shows the address and has finished loading it, or -1.
    int pageShowing(const QUrl& address) const {
        for (int page = 0; page < PageSet::PageCount; ++page)
            if (view(page) && view(page)->url() == address && !window->pages().isLoading(page))
                return page;
        return -1;
    }
    // Opens a loopback path in a new page, as the address bar does, and waits until it has loaded; the page,
    // or -1 when it never loaded.
    int openInNewPage(const QByteArray& path) { return openAddressInNewPage(server.url(path)); }
    int openAddressInNewPage(const QString& typed) {
        window->addressField()->setText(typed);
        window->openAddressInNewPage();
        const QUrl address(typed);
        runEventsUntil([&] { return pageShowing(address) > 0; }, LoadTimeoutMs);
        return pageShowing(address);
    }

    // The program ends: its windows go, and both profiles with them, the persistent one putting on disk
    // what it keeps.
    void endProgram() { program.reset(); }
    // The program ends and starts again in the same home: the windows and the profile are made anew.
    void restart() {
        endProgram();
        program = std::make_unique<ProgramUnderTest>();
        window = &program->windows.mainWindow();
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(runEventsUntil(
            [this] {
                return view(PageSet::HomePage) && pageShowing(QUrl(MainWindow::StartPageAddress)) == 0;
            },
            LoadTimeoutMs));
    }
};
