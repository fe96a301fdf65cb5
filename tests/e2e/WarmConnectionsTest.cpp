/*
 * Checks that connections to the ticked engines are opened before a search, by typing or by a
 * desktop's request, and that the search then uses them. Plain HTTP engines on the loopback
 * address number their connections and record which one each request came on, so a test can
 * compare the numbers from before and after the search. The same checks run with the persistent
 * and the private profile. Further tests switch the setting off, and end private browsing between
 * two warmings.
 */
#include "E2eFixture.h"

#include "program/DesktopRequests.h"
#include "search/CategoryTabs.h"

#include <QListWidget>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>

namespace {

// An engine that keeps its connections open, as search engines do, and tells on which connection each
// request came.
class KeptAliveEngine final : public QObject {
public:
    // Connections count from 1, so 0 stands for none.
    struct Request {
        int connection = 0;
        QByteArray target;
    };

    bool listen() {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // Captured by value, the number stays with its socket and is not given out again
                // after the socket closes.
                const int number = ++m_connections;
                connect(socket, &QTcpSocket::readyRead, socket,
                        [this, socket, number] { read(socket, number); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // No port is named, so the system picks a free one; origin() is of use only after this has
        // succeeded.
        return m_server.listen(QHostAddress::LocalHost);
    }
    QByteArray origin() const { return "http://127.0.0.1:" + QByteArray::number(m_server.serverPort()); }
    int connections() const { return m_connections; }
    const QList<Request>& requests() const { return m_requests; }
    QList<QByteArray> targets() const {
        QList<QByteArray> targets;
        for (const Request& request : m_requests)
            targets.append(request.target);
        return targets;
    }
    // The earliest request whose target begins with the text, or nothing if there is none yet, so
    // it also serves as a condition to wait on.
    std::optional<Request> requestFor(const QByteArray& targetStart) const {
        for (const Request& request : m_requests)
            if (request.target.startsWith(targetStart))
                return request;
        return std::nullopt;
    }

private:
    // Collects the bytes of one connection and answers each head that is complete, in order. The
    // size is checked before heads are taken, so it covers all that is waiting, and an oversized
    // connection is dropped with nothing answered.
    void read(QTcpSocket* socket, int connection) {
        QByteArray& pending = m_pending[connection];
        pending += socket->readAll();
        if (pending.size() > 64 * 1024) {
            socket->abort();
            return;
        }
        for (qsizetype end = pending.indexOf("\r\n\r\n"); end >= 0; end = pending.indexOf("\r\n\r\n")) {
            const QList<QByteArray> line = pending.left(pending.indexOf("\r\n")).split(' ');
            pending.remove(0, end + 4);
            const QByteArray target = line.value(1);
            m_requests.append({connection, target});
            // The result page carries its icon inline, so a request for /favicon.ico comes from
            // warming and not from a result page being shown.
            const bool icon = target == "/favicon.ico";
            const QByteArray body = icon ? QByteArray("no icon")
                                         : "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                           "<link rel=\"icon\" href=\"data:,\"><title>results</title></head>"
                                           "<body>results</body></html>";
            socket->write((icon ? "HTTP/1.1 404 Not Found\r\n" : "HTTP/1.1 200 OK\r\n") +
                          QByteArray("Content-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                                     "Connection: keep-alive\r\nKeep-Alive: timeout=60\r\nContent-Length: ") +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
        }
    }

    QTcpServer m_server;
    int m_connections = 0;
    // Unfinished heads by connection number, so that requests arriving in pieces on two
    // connections do not mix.
    QHash<int, QByteArray> m_pending;
    QList<Request> m_requests;
};

// The parameter tells whether private browsing is switched on before anything is warmed.
class WarmConnections : public EndToEnd, public ::testing::WithParamInterface<bool> {
protected:
    // An array builds the engines in place, as a QObject cannot be copied.
    std::array<KeptAliveEngine, 3> engines;

    void SetUp() override {
        EndToEnd::SetUp();
        QList<QByteArray> heads;
        for (KeptAliveEngine& engine : engines) {
            // Each engine must be listening before its origin is written to the catalogue, as the
            // port is not known earlier.
            ASSERT_TRUE(engine.listen());
            heads.append(engine.origin() + "/s?q=");
        }
        writeCatalogue(heads, {});
    }
};

// The second engine is unticked: it is not searched, and nothing of the program reaches it.
TEST_P(WarmConnections, TypingOpensTheTickedEnginesConnectionsWhichTheSearchThenUses) {
    const bool privately = GetParam();
    start();
    // Switched on before the typing, so that the warming and the search use the same profile.
    if (privately)
        window->action(QStringLiteral("privateBrowsing"))->trigger();
    // Row 1 is the second engine, engines[1].
    window->categoryTabs()->engineList(0)->item(1)->setCheckState(Qt::Unchecked);
    window->activateWindow();
    QLineEdit* field = window->keywordField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("ab"));

    // Two icon requests each, which open a connection each over HTTP/1.1, as a result page's parts do.
    const QList<QByteArray> warming{"/favicon.ico", "/favicon.ico"};
    ASSERT_TRUE(runEventsUntil(
        [&] { return engines[0].targets() == warming && engines[2].targets() == warming; }, LoadTimeoutMs));
    std::array<int, 3> warmed{};
    // One connection is as good as two: the second icon request may go over the one the first has
    // finished with.
    for (const int n : {0, 2}) {
        warmed[n] = engines[n].connections();
        EXPECT_TRUE(warmed[n] == 1 || warmed[n] == 2) << "engine " << n + 1 << ": " << warmed[n];
    }

    window->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    ASSERT_TRUE(runEventsUntil(
        [this] { return engines[0].requestFor("/s?q=ab") && engines[2].requestFor("/s?q=ab"); },
        LoadTimeoutMs));
    // A number up to warmed[n] was given out before the click. With two warmed, a search on
    // connection 1 or 2 passes and one on 3 fails. The equal count then shows that the search
    // opened no further connection beside the one it used.
    for (const int n : {0, 2}) {
        EXPECT_LE(engines[n].requestFor("/s?q=ab")->connection, warmed[n])
            << "engine " << n + 1 << " was searched on a new connection";
        EXPECT_EQ(engines[n].connections(), warmed[n]) << "engine " << n + 1;
    }
    EXPECT_EQ(engines[1].connections(), 0);
    EXPECT_TRUE(boxesShown().isEmpty()) << boxesShown().join(u'\n').toStdString();
}

// A desktop's search box asking for a result warms the category's ticked engines, as typing does.
TEST_P(WarmConnections, ADesktopWarmUpOpensTheTickedEnginesConnections) {
    // Nothing is typed in this test, so the icon requests can come from the desktop's request
    // alone.
    start();
    if (GetParam())
        window->action(QStringLiteral("privateBrowsing"))->trigger();
    window->categoryTabs()->engineList(0)->item(1)->setCheckState(Qt::Unchecked);
    carryOutRequest(*window, {ProgramRequest::Action::WarmUp, {}, std::nullopt});
    const QList<QByteArray> warming{"/favicon.ico", "/favicon.ico"};
    ASSERT_TRUE(runEventsUntil(
        [&] { return engines[0].targets() == warming && engines[2].targets() == warming; }, LoadTimeoutMs));
    EXPECT_EQ(engines[1].connections(), 0);
}

// Names the runs by profile in the test list, instead of by index.
INSTANTIATE_TEST_SUITE_P(Profiles, WarmConnections, ::testing::Values(false, true),
                         [](const auto& row) { return row.param ? "Private" : "Persistent"; });

TEST_F(EndToEnd, SwitchedOffNoConnectionIsOpenedBeforeTheSearch) {
    KeptAliveEngine engine;
    ASSERT_TRUE(engine.listen());
    writeCatalogue({engine.origin() + "/s?q="}, {});
    start();
    QAction* setting = window->action(QStringLiteral("warmConnections"));
    ASSERT_TRUE(setting->isChecked());
    setting->trigger();
    // The file already holds the new value while the program is still running.
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("lj.qor")), "0\r\n");
    window->activateWindow();
    window->keywordField()->setFocus();
    QTest::keyClicks(window->keywordField(), QStringLiteral("ab"));
    window->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    ASSERT_TRUE(runEventsUntil([&] { return engine.requestFor("/s?q=ab").has_value(); }, LoadTimeoutMs));
    // Requests are kept in the order they came, so an icon request sent while typing would stand
    // first.
    EXPECT_EQ(engine.targets().first(), "/s?q=ab") << "asked before the search";
}

// Switched off, a desktop's warm-up opens nothing. The second category's warm-up once switched on again is
// the mark: the first category's would have started before it.
TEST_F(EndToEnd, SwitchedOffADesktopWarmUpOpensNoConnection) {
    KeptAliveEngine first, second;
    ASSERT_TRUE(first.listen());
    ASSERT_TRUE(second.listen());
    writeCatalogue({first.origin() + "/s?q="}, {});
    // Written before start(), so that the second category has an engine of its own from the
    // beginning.
    TempWorkDir::write(searchCategories().at(1).urlHeadFile(), second.origin() + "/s?q=\r\n");
    start();
    QAction* setting = window->action(QStringLiteral("warmConnections"));
    setting->trigger();
    ASSERT_FALSE(setting->isChecked());
    carryOutRequest(*window, {ProgramRequest::Action::WarmUp, {}, std::nullopt});

    // Switching the setting on again must not warm the first category by itself either, as its
    // engine is still expected to have no connection at the end.
    setting->trigger();
    window->categoryTabs()->setCurrentIndex(1);
    carryOutRequest(*window, {ProgramRequest::Action::WarmUp, {}, std::nullopt});
    // The two requests are the pair of icon requests one warming sends to an engine.
    ASSERT_TRUE(runEventsUntil([&] { return second.targets().size() == 2; }, LoadTimeoutMs));
    EXPECT_EQ(first.connections(), 0);
}

} // namespace

namespace {

// Kept at namespace scope, because a Qt message handler is a plain function and can capture
// nothing.
QStringList engineWarnings;

// While installed it takes the place of the previous handler, so messages that are not warnings
// are not printed.
void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg)
        engineWarnings.append(message);
}

// The private profile goes when private browsing ends; the page that warmed its connections goes first, and
// the persistent profile's connections are warmed afresh.
TEST_F(EndToEnd, WarmingGoesOnAcrossTheEndOfPrivateBrowsing) {
    // The list outlives a test, so warnings from an earlier run are dropped first.
    engineWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    // Puts the earlier handler back on each way out, also when an ASSERT returns early.
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    KeptAliveEngine engine;
    ASSERT_TRUE(engine.listen());
    writeCatalogue({engine.origin() + "/s?q="}, {});
    start();
    QAction* privately = window->action(QStringLiteral("privateBrowsing"));
    privately->trigger();
    window->activateWindow();
    QLineEdit* field = window->keywordField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("a"));
    ASSERT_TRUE(runEventsUntil([&] { return engine.targets().size() == 2; }, LoadTimeoutMs));
    // Taken before private browsing ends, as the mark that the later connections must pass.
    const int privateConnections = engine.connections();

    privately->trigger();
    // Qt WebEngine warns in these words when a profile is released while a page still uses it.
    EXPECT_TRUE(engineWarnings.filter(QStringLiteral("Release of profile")).isEmpty())
        << "the private profile went with a page of it left";
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("b"));
    // Two requests from the private warming and two from the one after it.
    ASSERT_TRUE(runEventsUntil([&] { return engine.targets().size() == 4; }, LoadTimeoutMs));
    EXPECT_EQ(engine.targets(), QList<QByteArray>(4, "/favicon.ico"));
    // If private browsing used connections 1 and 2, the persistent profile must have opened at
    // least a third. An equal count would mean that its requests went over the private ones.
    EXPECT_GT(engine.connections(), privateConnections)
        << "the private profile's connections were used outside it";
}

} // namespace
