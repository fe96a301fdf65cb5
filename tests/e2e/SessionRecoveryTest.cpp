// After a SIGKILL of the real program with ten result pages open, the next start offers them back, loads
// nothing before 恢复, and 恢复 brings the same pages with their captions, the current page and each page's
// history. The killed program runs as a process; the next start is built here, so the test can press 恢复.

#include "E2eFixture.h"

#include "core/TextFile.h"
#include "pages/model/SessionFile.h"
#include "window/keeping/SessionKeeper.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWebEngineHistory>

namespace {

class SessionRecovery : public EndToEnd {
protected:
    QTemporaryDir homes;
    QProcess program;

    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
        EndToEnd::TearDown();
    }

    // The real program in the working folder, with homes of its own.
    void run(QProcess& process, const QStringList& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
            const QString path = homes.filePath(QLatin1String(name));
            QDir().mkpath(path);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            env.insert(QLatin1String(name), path);
        }
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QDir::currentPath());
        process.start(QStringLiteral(TOBRIN_PROGRAM), arguments);
    }
    int requestsFor(const QByteArray& keyword) const {
        int count = 0;
        for (const QByteArray& target : server.targets())
            if (target.contains(QByteArray("?q=" + keyword + "&")))
                ++count;
        return count;
    }
    static Session sessionOnDisk() {
        if (!QFile::exists(SessionFileName))
            return {};
        return readSession(readWholeFile(SessionFileName)).session;
    }
};

TEST_F(SessionRecovery, TenResultPagesComeBackAfterAKillWithTheirHistoriesAndNothingLoadsBefore) {
    ASSERT_TRUE(homes.isValid());
    writeTenLoopbackEngines();
    run(program, {QStringLiteral("first")});
    // The seventh and the tenth engine are sent their head alone.
    ASSERT_TRUE(runEventsUntil([&] { return server.targets().size() == 10; }, 60000));
    ASSERT_EQ(requestsFor("first"), 8);
    // The second search must find the first one's pages come, or it takes their place in the history.
    ASSERT_TRUE(runEventsUntil(
        [&] {
            const Session session = sessionOnDisk();
            return session.pages.size() == 10 &&
                   std::all_of(session.pages.begin(), session.pages.end(), [](const ClosedPage& page) {
                       return !page.address.contains(QLatin1String("q=first")) ||
                              page.history.contains("q=first");
                   });
        },
        30000));
    // A second search in the same pages gives each a history of two.
    QProcess later;
    run(later, {QStringLiteral("second")});
    ASSERT_TRUE(later.waitForFinished(30000));
    ASSERT_TRUE(runEventsUntil([&] { return requestsFor("second") == 8; }, 60000));
    ASSERT_TRUE(runEventsUntil(
        [&] {
            const Session session = sessionOnDisk();
            return session.pages.size() == 10 &&
                   std::all_of(session.pages.begin(), session.pages.end(), [](const ClosedPage& page) {
                       // The address changes as the second search is sent, the history only once its page
                       // has come: kill when the file holds both.
                       const bool keyworded = page.address.contains(QLatin1String("q=second"));
                       return !page.address.contains(QLatin1String("q=first")) && !page.history.isEmpty() &&
                              (!keyworded || page.history.contains("q=second"));
                   });
        },
        30000));
    program.kill();
    ASSERT_TRUE(program.waitForFinished(10000));
    ASSERT_EQ(program.exitStatus(), QProcess::CrashExit);
    const qsizetype requestsBefore = server.targets().size();

    start();
    QToolBar* offer = nullptr;
    ASSERT_TRUE(runEventsUntil(
        [&] { return (offer = window->findChild<QToolBar*>(QStringLiteral("sessionOffer"))) != nullptr; },
        LoadTimeoutMs));
    EXPECT_EQ(offer->findChild<QLabel*>(QStringLiteral("sessionOfferText"))->text(),
              SessionKeeper::offerText(10));
    EXPECT_EQ(server.targets().size(), requestsBefore) << "a request before the choice";

    offer->findChild<QPushButton*>(QStringLiteral("restoreSession"))->click();
    ASSERT_TRUE(runEventsUntil([&] { return server.targets().size() == requestsBefore + 10; }, 60000));
    EXPECT_EQ(requestsFor("second"), 16);
    EXPECT_EQ(requestsFor("first"), 8); // the earlier entries are history, not loaded
    EXPECT_EQ(window->pages().current(), PageSet::HomePage);
    for (int k = 1; k <= 10; ++k) {
        ASSERT_TRUE(window->pages().isShown(k)) << "T" << k;
        EXPECT_EQ(fromGb(window->pages().caption(k)), QStringLiteral("引擎%1").arg(k));
        const QByteArray n = QByteArray::number(k);
        QWebEngineHistory* history = view(k)->history();
        if (k == 7 || k == 10) {
            EXPECT_EQ(history->currentItem().url(), QUrl(server.url("/e" + n + "?q=")));
            continue;
        }
        // The engine fills a restored history in as the page's load commits, which may come after the
        // request.
        ASSERT_TRUE(runEventsUntil([&] { return history->count() == 2; }, LoadTimeoutMs)) << "T" << k;
        EXPECT_EQ(history->currentItemIndex(), 1);
        EXPECT_EQ(history->itemAt(0).url(), QUrl(server.url("/e" + n + "?q=first&x=" + n)));
        EXPECT_EQ(history->currentItem().url(), QUrl(server.url("/e" + n + "?q=second&x=" + n)));
    }
    EXPECT_TRUE(boxesShown().isEmpty()) << boxesShown().join(u'\n').toStdString();
}

} // namespace
