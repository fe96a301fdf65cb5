#include "E2eFixture.h"
#include "TlsEngine.h"

#include <QToolButton>

#include <array>

namespace {

// What loads the ten engines' pages the second time.
enum class SecondLoad { Search, OpenAll };

struct KeptConnectionsCase {
    const char* name;
    SecondLoad second;
};

// Ten HTTPS engines that keep their connections; their search pages and the navigator's sites are theirs.
class KeptConnections : public EndToEnd, public ::testing::WithParamInterface<KeptConnectionsCase> {
protected:
    std::array<TlsEngine, PageSet::NumberedPages> engines;

    void SetUp() override {
        EndToEnd::SetUp();
        QList<QByteArray> heads, tails;
        QList<std::pair<QString, QByteArray>> sites;
        for (int n = 1; n <= PageSet::NumberedPages; ++n) {
            TlsEngine& engine = engines.at(size_t(n - 1));
            ASSERT_TRUE(engine.listen()) << "engine " << n << " cannot listen with TLS";
            heads.append(engine.origin() + "/e" + QByteArray::number(n) + "?q=");
            tails.append("&x=" + QByteArray::number(n));
            sites.append({QStringLiteral("站点%1").arg(n), engine.origin() + "/s" + QByteArray::number(n)});
        }
        writeCatalogue(heads, tails, sites);
    }

    void search(const QString& keyword) {
        window->keywordField()->setText(keyword);
        window->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    }

    // Waits until the ten pages have loaded and each engine has served this many requests in all: its pages
    // with their style sheets and scripts.
    void waitForTenPages(qsizetype requestsEach) {
        LoadWatch loads;
        for (int k = 1; k <= PageSet::NumberedPages; ++k)
            loads.watch(view(k));
        ASSERT_TRUE(loads.wait(LoadTimeoutMs)) << "not every page finished loading";
        for (int k = 1; k <= PageSet::NumberedPages; ++k)
            EXPECT_TRUE(loads.succeeded(view(k))) << "T" << k;
        ASSERT_TRUE(runEventsUntil(
            [&] {
                return std::all_of(engines.begin(), engines.end(), [&](const TlsEngine& engine) {
                    return engine.requests().size() >= requestsEach;
                });
            },
            LoadTimeoutMs))
            << "an engine did not see its page, style sheet and script";
    }
};

std::string described(const TlsEngine& engine) {
    QByteArray text;
    for (const TlsEngine::Request& request : engine.requests())
        text += ' ' + request.target + '@' + QByteArray::number(request.connection);
    return text.toStdString();
}

// The browser opens a connection more where a page's requests overlap, so the count may grow; what it
// keeps it must not close, and the next load of the engine's page goes out on a connection already open
// (no handshake before the request).
TEST_P(KeptConnections, TheSecondLoadGoesOutOnAConnectionKeptAndClosesNone) {
    start();
    search(QStringLiteral("第一次"));
    ASSERT_NO_FATAL_FAILURE(waitForTenPages(3));
    std::array<int, PageSet::NumberedPages> kept{};
    for (size_t i = 0; i < engines.size(); ++i)
        kept.at(i) = engines.at(i).connections();

    if (GetParam().second == SecondLoad::Search)
        search(QStringLiteral("第二次"));
    else
        program->windows.navigatorWindow().findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    ASSERT_NO_FATAL_FAILURE(waitForTenPages(6));

    for (size_t i = 0; i < engines.size(); ++i) {
        const TlsEngine& engine = engines.at(i);
        EXPECT_EQ(engine.closed(), 0) << "engine " << i + 1 << ":" << described(engine);
        // The first three requests were the first load's; the fourth is the second load's page.
        EXPECT_LE(engine.requests().at(3).connection, kept.at(i))
            << "engine " << i + 1 << ":" << described(engine);
    }
    EXPECT_TRUE(boxesShown().isEmpty()) << boxesShown().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Twice, KeptConnections,
                         ::testing::Values(KeptConnectionsCase{"SearchAgain", SecondLoad::Search},
                                           KeptConnectionsCase{"OpenAllAfterSearch", SecondLoad::OpenAll}),
                         [](const ::testing::TestParamInfo<KeptConnectionsCase>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
