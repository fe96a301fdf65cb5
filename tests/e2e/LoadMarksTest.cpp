#include "E2eFixture.h"

#include "pages/model/PageLoadMarks.h"
#include "pages/tabs/PageTabs.h"
#include "pages/tabs/TabBarAccessible.h"
#include "search/EngineFigures.h"

#include <QAccessible>
#include <QAction>
#include <QRegularExpression>
#include <QTcpServer>

#include <algorithm>

namespace {

// Engines that answer as real ones may: well, with an error status, never, late, not at all (a closed
// port), with a redirect to themselves, by closing the connection mid-page, with no answer at all, or in
// plain HTTP to an https address.
class LoadMarks : public EndToEnd {
protected:
    static constexpr int Ok = 1, Missing = 2, Broken = 3, Never = 4, Late = 5, Refused = 6, Loop = 7, Cut = 8,
                         Empty = 9, Plain = 10;

    void SetUp() override {
        EndToEnd::SetUp();
        server.serve("/missing", {.body = "<!DOCTYPE html><title>没有</title><p>not here</p>",
                                  .status = "404 Not Found"});
        server.serve("/broken", {.body = "<!DOCTYPE html><title>坏了</title><p>broken</p>",
                                 .status = "500 Internal Server Error"});
        server.serve("/never", {.body = "never", .held = true});
        server.serve("/late", {.body = "<!DOCTYPE html><title>晚了</title><p>late</p>",
                               .delay = std::chrono::seconds(12)});
        server.serve("/loop", {.body = {}, .fields = "Location: /loop\r\n", .status = "302 Found"});
        server.serve("/cut",
                     {.body = "<!DOCTYPE html><title>一半</title><p>half of it", .declaredLength = 4000});
        server.serve("/empty", {.body = {}, .unanswered = true});
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        const QByteArray refused = "http://127.0.0.1:" + QByteArray::number(closed.serverPort());
        closed.close();
        const QByteArray o = server.origin();
        writeCatalogue({o + "/ok?q=", o + "/missing?q=", o + "/broken?q=", o + "/never?q=", o + "/late?q=",
                        refused + "/refused?q=", o + "/loop?q=", o + "/cut?q=", o + "/empty?q=",
                        "https" + o.mid(4) + "/plain?q="},
                       {});
    }

    const PageLoadMarks& marks() const { return window->loadMarks(); }
    PageLoadState state(int page) const { return marks().state(page); }
    bool ended(int page) const {
        return state(page) == PageLoadState::Loaded || state(page) == PageLoadState::Failed;
    }
    QString description(int page) const {
        auto* list = dynamic_cast<TabBarAccessible*>(
            QAccessible::queryAccessibleInterface(window->pageTabs()->tabBar()));
        return list ? list->tabInterface(page)->text(QAccessible::Description) : QString();
    }
    int requests(const QByteArray& path) const {
        int count = 0;
        for (const QByteArray& target : server.targets())
            count += target == path || target.startsWith(QByteArray(path + '?')) ? 1 : 0;
        return count;
    }
    // The status line's summary without the count of pages that gave no result to read: what these pages
    // hold is not what is counted here, and that count comes a moment after each load.
    QString summary() const {
        static const QRegularExpression unread(QStringLiteral("（未读到结果 \\d+ 个）"));
        return QString(window->statusText()).remove(unread);
    }
    // Runs events until the condition holds, noting every status text shown meanwhile.
    bool waitNoting(const std::function<bool()>& condition, int timeoutMs) {
        return runEventsUntil(
            [&] {
                const QString text = summary();
                if (shown.isEmpty() || shown.constLast() != text)
                    shown.append(text);
                return condition();
            },
            timeoutMs);
    }

    QStringList shown;
};

TEST_F(LoadMarks, TabsMarkEachEngineTheSummaryCountsThemAndRetryAsksOnlyTheFailedAgain) {
    start();
    window->keywordField()->setText(QStringLiteral("天气"));
    window->command(MainWindow::Command::Search)->trigger();

    ASSERT_TRUE(waitNoting(
        [&] {
            return ended(Ok) && ended(Missing) && ended(Broken) && ended(Refused) && ended(Loop) &&
                   ended(Cut) && ended(Empty) && ended(Plain);
        },
        LoadTimeoutMs))
        << window->statusText().toStdString();
    EXPECT_TRUE(description(Ok).endsWith(QStringLiteral("\n已载入"))) << description(Ok).toStdString();
    EXPECT_EQ(description(Missing), QStringLiteral("没有\n失败：HTTP 404"));
    EXPECT_EQ(description(Broken), QStringLiteral("坏了\n失败：HTTP 500"));
    EXPECT_TRUE(description(Refused).endsWith(QStringLiteral("失败：连接被拒绝")))
        << description(Refused).toStdString();
    EXPECT_TRUE(description(Loop).endsWith(QStringLiteral("失败：重定向过多")))
        << description(Loop).toStdString();
    // Cut short, the page shows what came, and is marked as the engine tells it.
    EXPECT_TRUE(description(Cut).endsWith(QStringLiteral("失败：页面不完整")))
        << description(Cut).toStdString();
    EXPECT_TRUE(description(Empty).endsWith(QStringLiteral("失败：服务器没有返回数据")))
        << description(Empty).toStdString();
    EXPECT_TRUE(description(Plain).endsWith(QStringLiteral("失败：安全连接失败")))
        << description(Plain).toStdString();
    EXPECT_TRUE(state(Never) == PageLoadState::Loading || state(Never) == PageLoadState::Slow);
    for (int page : {Ok, Missing, Never})
        EXPECT_EQ(window->pageTabs()->tabIcon(page).cacheKey(),
                  PageTabs::loadMarkIcon(state(page)).cacheKey());
    EXPECT_EQ(window->pageTabs()->tabText(Missing), fromGb(window->pages().caption(Missing)));

    const int loadedBeforeLate = 1;
    const int failed = 7;
    ASSERT_TRUE(waitNoting([&] { return state(Never) == PageLoadState::Slow; }, LoadTimeoutMs));
    EXPECT_TRUE(description(Never).startsWith(QStringLiteral("仍在载入（")))
        << description(Never).toStdString();
    EXPECT_EQ(window->pageTabs()->tabIcon(Never).cacheKey(),
              PageTabs::loadMarkIcon(PageLoadState::Slow).cacheKey());
    ASSERT_TRUE(waitNoting([&] { return state(Late) == PageLoadState::Loaded; }, LoadTimeoutMs));
    const QString after =
        QStringLiteral("已载入 %1 个，失败 %2 个，仍在载入 1 个").arg(loadedBeforeLate + 1).arg(failed);
    EXPECT_TRUE(waitNoting([&] { return summary() == after; }, LoadTimeoutMs))
        << window->statusText().toStdString();
    // The counts only ever move from loading to loaded or failed, as the pages finish.
    EXPECT_TRUE(shown.contains(
        QStringLiteral("已载入 %1 个，失败 %2 个，仍在载入 2 个").arg(loadedBeforeLate).arg(failed)))
        << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("完成"))) << shown.join(QLatin1Char('|')).toStdString();

    // Retry: the failed and the slow are asked again, the loaded ones are not.
    const QList<QByteArray> asked = {"/ok", "/missing", "/broken", "/never", "/late", "/loop", "/cut"};
    std::map<QByteArray, int> before;
    for (const QByteArray& path : asked)
        before[path] = requests(path);
    window->action(QStringLiteral("retryFailedPages"))->trigger();
    ASSERT_TRUE(runEventsUntil(
        [&] {
            return requests("/missing") > before["/missing"] && requests("/broken") > before["/broken"] &&
                   requests("/never") > before["/never"] && requests("/loop") > before["/loop"] &&
                   requests("/cut") > before["/cut"] && ended(Missing) && ended(Broken) && ended(Refused) &&
                   ended(Loop) && ended(Cut) &&
                   // a page retried counts as loading until its new load ends, the refused one too
                   summary() == after;
        },
        LoadTimeoutMs));
    EXPECT_EQ(requests("/ok"), before["/ok"]);
    EXPECT_EQ(requests("/late"), before["/late"]);
    EXPECT_EQ(requests("/missing"), before["/missing"] + 1);
    EXPECT_EQ(requests("/never"), before["/never"] + 1);
    EXPECT_EQ(requests("/cut"), before["/cut"] + 1);
    EXPECT_EQ(state(Never), PageLoadState::Loading);

    // Stop still ends the load that never answers.
    window->command(MainWindow::Command::StopAll)->trigger();
    EXPECT_TRUE(runEventsUntil([&] { return !window->pages().isLoading(Never); }, LoadTimeoutMs));
    EXPECT_NE(state(Never), PageLoadState::Loading);
    EXPECT_NE(state(Never), PageLoadState::Slow);
}

// Three searches over an engine that answers, one that answers 404 and one nobody listens for: each engine's
// record holds its three outcomes, with the time each load took.
class EngineRecordEndToEnd : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        // Results to read, so that its searches are recorded as loaded and not as pages that gave none.
        QByteArray results;
        for (const char* site : {"a", "b", "c"})
            results += QByteArray("<li><h3><a href=\"https://") + site + ".example/\">结果 " + site +
                       "</a></h3><p>摘要</p></li>";
        server.serve("/ok", {.body = "<!DOCTYPE html><title>有</title><ol>" + results + "</ol>"});
        server.serve("/missing", {.body = "<!DOCTYPE html><title>没有</title>", .status = "404 Not Found"});
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        const QByteArray refused = "http://127.0.0.1:" + QByteArray::number(closed.serverPort());
        closed.close();
        writeCatalogue({server.origin() + "/ok?q=", server.origin() + "/missing?q=", refused + "/refused?q="},
                       {});
    }
};

TEST_F(EngineRecordEndToEnd, ThreeSearchesLeaveEachEnginesThreeOutcomesInTheRecordFile) {
    start();
    for (const QString& keyword : {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}) {
        window->keywordField()->setText(keyword);
        window->command(MainWindow::Command::Search)->trigger();
        // The summary counts this search's own loads only.
        ASSERT_TRUE(runEventsUntil(
            [&] { return window->statusText() == QStringLiteral("已载入 1 个，失败 2 个"); }, LoadTimeoutMs))
            << keyword.toStdString();
    }

    ASSERT_TRUE(runEventsUntil([] { return TempWorkDir::read(QStringLiteral("yq.qor")).count("\r\n") == 9; },
                               LoadTimeoutMs))
        << TempWorkDir::read(QStringLiteral("yq.qor")).toStdString();
    const QByteArray file = TempWorkDir::read(QStringLiteral("yq.qor"));
    const QRegularExpression line(QStringLiteral("^ty (\\S+) (\\d+) (\\S+)$"));
    QStringList lines = fromGb(file).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QStringList kinds;
    for (const QString& text : lines) {
        const QRegularExpressionMatch match = line.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        EXPECT_LT(match.captured(2).toLongLong(), LoadTimeoutMs) << text.toStdString();
        kinds.append(match.captured(3) + u' ' + match.captured(1));
    }
    // Each engine's lines stand together, oldest first.
    QStringList engines;
    for (const QString& kind : kinds)
        if (engines.isEmpty() || engines.constLast() != kind)
            engines.append(kind);
    std::sort(engines.begin(), engines.end());
    EXPECT_EQ(engines, (QStringList{QStringLiteral("引擎1 ok"), QStringLiteral("引擎2 http404"),
                                    QStringLiteral("引擎3 refused")}));
    EXPECT_EQ(kinds.count(QStringLiteral("引擎1 ok")), 3);
    EXPECT_EQ(kinds.count(QStringLiteral("引擎2 http404")), 3);
    EXPECT_EQ(kinds.count(QStringLiteral("引擎3 refused")), 3);
}

// Engines that fail in ways a user must tell apart, and one that never answers: each failure keeps its own
// kind in the record, and the silent engine is recorded timed out when the next search or a close puts its
// page away.
class EngineRecordFailures : public EndToEnd {
protected:
    static constexpr int Cut = 1, Empty = 2, Plain = 3, Never = 4;

    void SetUp() override {
        EndToEnd::SetUp();
        server.serve("/cut", {.body = "<!DOCTYPE html><title>一半</title><p>half", .declaredLength = 4000});
        server.serve("/empty", {.body = {}, .unanswered = true});
        server.serve("/never", {.body = "never", .held = true});
        const QByteArray o = server.origin();
        writeCatalogue({o + "/cut?q=", o + "/empty?q=", "https" + o.mid(4) + "/plain?q=", o + "/never?q="},
                       {});
    }
    PageLoadState state(int page) const { return window->loadMarks().state(page); }
    bool failed(int page) const { return state(page) == PageLoadState::Failed; }
    // Until the three have failed and the silent engine has been asked.
    void search(const QString& keyword) {
        window->keywordField()->setText(keyword);
        window->command(MainWindow::Command::Search)->trigger();
        ++searches;
        ASSERT_TRUE(runEventsUntil(
            [&] {
                const QList<QByteArray> targets = server.targets();
                const auto asked =
                    std::count_if(targets.begin(), targets.end(),
                                  [](const QByteArray& target) { return target.startsWith("/never?"); });
                return failed(Cut) && failed(Empty) && failed(Plain) && asked == searches;
            },
            LoadTimeoutMs));
    }

    int searches = 0;
};

TEST_F(EngineRecordFailures, EachFailureKeepsItsKindAndTheEngineThatNeverAnswersTimesOut) {
    start();
    search(QStringLiteral("一"));
    search(QStringLiteral("二"));
    window->pages().makeCurrent(Never);
    window->command(MainWindow::Command::CloseCurrentPage)->trigger();

    const auto lines = [] {
        return fromGb(TempWorkDir::read(QStringLiteral("yq.qor")))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    };
    ASSERT_TRUE(runEventsUntil([&] { return lines().size() == 8; }, LoadTimeoutMs))
        << lines().join(u'|').toStdString();
    const QRegularExpression line(QStringLiteral("^ty (\\S+) (\\d+) (\\S+)$"));
    QStringList kinds;
    for (const QString& text : lines()) {
        const QRegularExpressionMatch match = line.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        kinds.append(match.captured(3) + u' ' + match.captured(1));
    }
    // The engines stand in the order their first page ended.
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("引擎1 partial"), QStringLiteral("引擎1 partial"),
                                  QStringLiteral("引擎2 empty"), QStringLiteral("引擎2 empty"),
                                  QStringLiteral("引擎3 tls"), QStringLiteral("引擎3 tls"),
                                  QStringLiteral("引擎4 timeout"), QStringLiteral("引擎4 timeout")}));
    EXPECT_EQ(figuresText(figuresOf(
                  window->engineRecord().loads({QStringLiteral("ty"), toGb(QStringLiteral("引擎4"))}))),
              QStringLiteral("0/2 成功"));
}

} // namespace
