#pragma once

#include "LoopbackServer.h"

#include "app/MainWindow.h"
#include "core/GbText.h"
#include "pages/WebEngineBrowser.h"
#include "search/SearchCategories.h"
#include "support/QtPrinting.h"
#include "support/RecordingShell.h"
#include "support/ScriptedDialogs.h"
#include "support/TempWorkDir.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

// Runs the event loop until the condition holds or the time is up. QTest::qWaitFor and QTest::qWait sleep
// between rounds of events; WebEngine's tasks, posted to the main thread from its own threads, would each
// wait out such a sleep, and a page load takes seconds instead of a fraction of one.
inline bool runEventsUntil(const std::function<bool()>& condition, int timeoutMs) {
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition() || deadline.hasExpired())
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    return condition();
}

inline void runEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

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

// The main window built as the program builds it, with the real WebEngine browsers and the persistent
// profile, offscreen, in a temporary working directory, beside a loopback HTTP server. Only the boxes are
// scripted (a modal box would stop the test) and the desktop shell records.
class EndToEnd : public ::testing::Test {
protected:
    static constexpr int LoadTimeoutMs = 30000;

    TempWorkDir dir;
    ScriptedDialogs dialogs;
    RecordingShell shell;
    LoopbackServer server;
    std::unique_ptr<TForm1> window;
    LoadWatch startPage;

    void SetUp() override { ASSERT_TRUE(server.listen()); }
    void TearDown() override { window.reset(); }

    // Every category lists one engine, except that category 1 lists the given heads and tails; names are
    // "引擎1", "引擎2", ... in GB2312.
    static void writeCatalogue(const QList<QByteArray>& heads, const QList<QByteArray>& tails) {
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
    }

    // Creates the window as the program's entry does and shows it, which runs the start-up sequence, and
    // waits until that sequence has loaded the start page into the home page.
    void start() {
        const BrowserFactory browsers = [](QWidget* parent) {
            auto* browser = new WebEngineBrowser(tobrinWebProfile(), parent);
            return BrowserPane{browser, browser};
        };
        window = std::make_unique<TForm1>(dialogs, shell, browsers);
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

    WebEngineBrowser* browser(int page) const {
        return dynamic_cast<WebEngineBrowser*>(window->pages().browser(page));
    }
    QWebEngineView* view(int page) const { return browser(page)->view(); }
};
