/*
 * Drives a web view against a loopback server and checks what the user would notice: downloads,
 * the status line, refused permissions, page encoding and the user agent. A test serves a canned
 * reply, navigates, then runs the event loop until a handler, the page or the server shows the
 * awaited state, because loading goes on in the background. Status texts are appended to a list,
 * so a test can judge their order and absence as well as the last one. Tests that need a Downloads
 * object build it before navigating, so its callbacks are in place when the reply turns out to be
 * a file.
 */
#include "LoopbackServer.h"
#include "WebTestSupport.h"

#include "core/GbText.h"
#include "pages/browser/Downloads.h"
#include "pages/browser/WebEngineBrowser.h"
#include "pages/browser/WebProfiles.h"
#include "pages/model/DownloadList.h"
#include "support/QtPrinting.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

// One page's browser on the program's profile, shown offscreen, beside a loopback server.
class WebPages : public ::testing::Test {
protected:
    LoopbackServer server;
    WebProfiles profiles;
    // Declared after the profiles because the lambda reads them through this. Members are
    // destroyed in reverse order, so the browser goes first, while the profile its page uses still
    // exists; Qt requires a profile to outlive its pages.
    WebEngineBrowser browser{[this] { return profiles.persistent(); }};
    // Empty until loadFinished reports, so waiting for a value ends on a failed load as well as on
    // a good one.
    std::optional<bool> loaded;

    // A failed listen() ends the set-up and GoogleTest then skips the test body. The size matters
    // too: tests move the mouse to (600, 400) to leave a link, and that point must lie inside the
    // view.
    void SetUp() override {
        ASSERT_TRUE(server.listen());
        browser.resize(800, 600);
        browser.show();
    }

    // Navigates and waits for the load to end; false when it failed or never ended.
    bool load(const QByteArray& path) {
        browser.navigate(server.url(path));
        // Reset and connection follow navigate(), so this relies on loadFinished coming from the
        // event loop; a signal sent from within navigate() would go unseen.
        loaded.reset();
        const auto connection =
            QObject::connect(browser.view(), &QWebEngineView::loadFinished, [this](bool ok) { loaded = ok; });
        runEventsUntil([this] { return loaded.has_value(); });
        // The connection has no receiver object to end it. Left in place, each call of load()
        // would add another lambda writing to loaded.
        QObject::disconnect(connection);
        return loaded.value_or(false);
    }
    QWebEngineView* view() const { return browser.view(); }
};

struct DownloadCase {
    const char* name;
    const char* chosenName; // where the scripted dialog saves, in a folder of its own; null declines
    const char* status;     // the status line at the end, the chosen path following it
};

class Download : public WebPages, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(Download, GoesWhereTheDialogSaidAndNowhereElse) {
    QByteArray bytes;
    // The pattern repeats every 251 bytes (0, 7, 14 ... 245, 1 ...). As 251 is an odd prime, a
    // dropped or swapped block of a power-of-two size shifts the pattern and shows up in the
    // comparison.
    for (int i = 0; i < 300000; ++i)
        bytes.append(char(i * 7 % 251));
    server.serve("/get", {.body = bytes,
                          .fields = "Content-Type: application/octet-stream\r\n"
                                    "Content-Disposition: attachment; filename=\"report.bin\"\r\n"});
    QTemporaryDir chosenFolder;
    // A null name becomes an empty string, which the chooser below returns as its way of
    // declining.
    const QString chosen =
        GetParam().chosenName ? chosenFolder.filePath(QString::fromLatin1(GetParam().chosenName)) : QString();
    QStringList asked;
    QStringList status;
    ScriptedDialogs dialogs;
    DownloadList list;
    // The callbacks hold references to the locals above. Declared last, this object is destroyed
    // first, before the lists and strings it may write to.
    Downloads downloads(
        profiles.persistent(), dialogs, list,
        [&](const QString& suggested) {
            asked.append(suggested);
            return chosen;
        },
        [&](const QString& text) { status.append(text); });

    browser.navigate(server.url("/get"));
    // Texts beginning with 正在 tell of something still in progress. Both endings, 下载完成 and 下载已取消,
    // begin otherwise, so the wait serves the saved and the declined case alike.
    ASSERT_TRUE(runEventsUntil([&] {
        return !status.isEmpty() && !status.last().startsWith(QStringLiteral("正在"));
    })) << status.join(u'\n').toStdString();

    const QString downloadFolder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Comparing the whole list also checks that the question came exactly once, offering the
    // server's file name inside the standard download folder.
    EXPECT_EQ(asked, QStringList{QDir(downloadFolder).filePath(QStringLiteral("report.bin"))});
    // A saved file is named by its full path; a declined one has no path, so only the suggested
    // name follows.
    EXPECT_EQ(status.last(), QString::fromUtf8(GetParam().status) +
                                 (chosen.isEmpty() ? QStringLiteral("report.bin") : chosen));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
    // The folder must hold no files at all, so the test needs a download location that is empty
    // beforehand; an unrelated file there fails it too.
    EXPECT_EQ(QDir(downloadFolder).entryList(QDir::Files), QStringList());
    if (chosen.isEmpty()) {
        EXPECT_EQ(QDir(chosenFolder.path()).entryList(QDir::Files), QStringList());
    } else {
        QFile saved(chosen);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        // Compared inside EXPECT_TRUE so that a mismatch prints this short text and not 300,000
        // bytes.
        EXPECT_TRUE(saved.readAll() == bytes) << "the saved file differs from the one served";
    }
    // Only a download given a place is listed.
    if (chosen.isEmpty()) {
        EXPECT_EQ(list.count(), 0);
    } else {
        // Fatal, since at(0) below needs an entry.
        ASSERT_EQ(list.count(), 1);
        EXPECT_EQ(list.at(0).path, chosen);
        EXPECT_EQ(downloadStateText(list.at(0)), QStringLiteral("已完成"));
        EXPECT_EQ(list.at(0).received, bytes.size());
    }
}

// The row's name ends up in the test's name, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(WebPages, Download,
                         ::testing::Values(DownloadCase{"Chosen", "mine.dat", "下载完成："},
                                           DownloadCase{"Declined", nullptr, "下载已取消："}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(WebPages, DownloadCutShortIsReportedInABoxAfterOneQuestion) {
    // The reply declares 1,000,000 bytes but carries 4,000, so the transfer ends 996,000 bytes
    // short.
    server.serve("/cut", {.body = QByteArray(4000, 'x'),
                          .fields = "Content-Type: application/octet-stream\r\n"
                                    "Content-Disposition: attachment; filename=\"cut.bin\"\r\n",
                          .declaredLength = 1000000});
    QTemporaryDir chosenFolder;
    // Counted because a second attempt at the download must not put the question to the user
    // again.
    int asked = 0;
    QStringList status;
    ScriptedDialogs dialogs;
    DownloadList list;
    Downloads downloads(
        profiles.persistent(), dialogs, list,
        [&](const QString&) {
            ++asked;
            return chosenFolder.filePath(QStringLiteral("cut.bin"));
        },
        [&](const QString& text) { status.append(text); });

    browser.navigate(server.url("/cut"));
    ASSERT_TRUE(runEventsUntil([&] { return !dialogs.shown.isEmpty(); }, 30000))
        << status.join(u'\n').toStdString();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(dialogs.shown.size(), 1);
    // The recorded text begins with the kind of box, then the message. Only the beginning is
    // compared, which leaves open what follows the reason.
    EXPECT_TRUE(dialogs.shown[0].startsWith(QStringLiteral("information 下载失败：") +
                                            chosenFolder.filePath(QStringLiteral("cut.bin")) +
                                            QStringLiteral("\n服务器出错或文件不完整")))
        << dialogs.shown[0].toStdString();
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(downloadStateText(list.at(0)), QStringLiteral("失败：服务器出错或文件不完整"));
}

// A link the user clicks whose answer is a file: the page stays, the save dialog asks, and the status line
// follows the download alone, while the dialog is open and after.
TEST_F(WebPages, LinkThatBecomesADownloadReportsOnlyTheDownload) {
    server.serve("/get", {.body = QByteArray(20000, 'd'),
                          .fields = "Content-Type: application/octet-stream\r\n"
                                    "Content-Disposition: attachment; filename=\"report.bin\"\r\n"});
    server.serve("/links",
                 {"<!DOCTYPE html><title>links</title><body style=\"margin:0\">"
                  "<a id=get href=/get style=\"display:block;width:300px;height:60px\">report</a>"});
    QTemporaryDir chosenFolder;
    const QString chosen = chosenFolder.filePath(QStringLiteral("report.bin"));
    QStringList status;
    QStringList statusWhileAsking;
    browser.setStatusTextHandler([&](const QString& text) { status.append(text); });
    // The loads of the page since the click: true while one runs.
    QList<bool> loading;
    browser.setLoadingHandler([&](bool now) { loading.append(now); });
    ScriptedDialogs dialogs;
    DownloadList list;
    Downloads downloads(
        profiles.persistent(), dialogs, list,
        [&](const QString&) {
            // The desktop's dialog is modal: the page's events go on while the user chooses, and the load
            // the click started ends meanwhile.
            EXPECT_TRUE(runEventsUntil([&] { return !loading.isEmpty() && !loading.last(); }));
            // The copy doubles as the signal that the dialog has opened: clickElement() below
            // repeats its click until the copy is non-empty. It cannot be empty here, as the
            // link's address was already awaited in status before the click.
            statusWhileAsking = status;
            return chosen;
        },
        [&](const QString& text) { status.append(text); });
    ASSERT_TRUE(load("/links"));
    // Both lists restart here. Without clearing loading, the false left by the end of the /links
    // load would satisfy the dialog's wait at once, before the click's own load had ended.
    status.clear();
    loading.clear();

    // The user points at the link, then clicks it.
    ASSERT_TRUE(hoverElement(view(), QStringLiteral("get")));
    // Pointing at a link puts its address in the status line, so this also proves that the page is
    // taking mouse input before the click.
    ASSERT_TRUE(runEventsUntil([&] { return status.contains(server.url("/get")); }));
    ASSERT_TRUE(clickElement(view(), QStringLiteral("get"), [&] { return !statusWhileAsking.isEmpty(); }))
        << status.join(u'\n').toStdString();
    ASSERT_TRUE(runEventsUntil([&] { return status.contains(QStringLiteral("下载完成：") + chosen); }))
        << status.join(u'\n').toStdString();

    // The clicked load ends without a page to show. That must not be told as 无法打开, a page that
    // could not be opened.
    EXPECT_EQ(status.filter(QStringLiteral("无法打开")), QStringList()) << status.join(u'\n').toStdString();
    EXPECT_EQ(status.last(), QStringLiteral("下载完成：") + chosen) << status.join(u'\n').toStdString();
    EXPECT_EQ(view()->url(), QUrl(server.url("/links")));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();

    // The page is still the one that was done loading.
    QTest::mouseMove(view()->focusProxy(), QPoint(600, 400));
    // The point lies outside the 300 by 60 link, so the status line drops the link's address and
    // returns to the page's own state, 完成.
    EXPECT_TRUE(runEventsUntil([&] { return status.last() == QStringLiteral("完成"); }))
        << status.join(u'\n').toStdString();
}

// What the status line says of a page's loads, in order.
class PageStatus : public WebPages {
protected:
    QStringList status;
    void SetUp() override {
        WebPages::SetUp();
        browser.setStatusTextHandler([this](const QString& text) { status.append(text); });
        server.serve("/a",
                     {"<!DOCTYPE html><title>a</title><body style=\"margin:0\">"
                      "<a id=go href=/elsewhere style=\"display:block;width:200px;height:50px\">go</a>"});
        // Held replies keep a load running until release(), so a test can look at the status in
        // mid-load without racing the server.
        server.serve("/slow", {.body = "<!DOCTYPE html><title>slow</title>", .held = true});
        server.serve("/slower", {.body = "<!DOCTYPE html><title>slower</title>", .held = true});
    }
    // Spelled out whole, so the comparisons cover the address as well as the wording.
    static QString opening(const QString& address) {
        return QStringLiteral("正在打开网页 %1 ...").arg(address);
    }
    QString dump() const { return status.join(u'\n'); }
};

TEST_F(PageStatus, OpeningAPageOverAnotherNamesTheAddressBeingOpened) {
    ASSERT_TRUE(load("/a"));
    status.clear();
    browser.navigate(server.url("/slow"));
    ASSERT_TRUE(runEventsUntil([&] { return server.waiting() == 1; }));
    // value(0) yields an empty string when nothing was reported, so a missing message fails the
    // comparison where at(0) would abort the run.
    EXPECT_EQ(status.value(0), opening(server.url("/slow"))) << dump().toStdString();

    // Over a load that is still running.
    status.clear();
    browser.navigate(server.url("/slower"));
    // Looks for the target by name, since a count of waiting requests would not tell /slower from
    // the /slow load it replaces.
    ASSERT_TRUE(runEventsUntil([&] { return server.targets().contains("/slower"); }));
    EXPECT_EQ(status.value(0), opening(server.url("/slower"))) << dump().toStdString();
    // The page being left must not be named as the one being opened.
    EXPECT_EQ(status.filter(server.url("/a")), QStringList()) << dump().toStdString();
    server.release("/slow");
    server.release("/slower");
    ASSERT_TRUE(runEventsUntil([&] { return status.contains(QStringLiteral("完成")); }));
    EXPECT_EQ(status.last(), QStringLiteral("完成"));
}

TEST_F(PageStatus, LeavingALinkShowsTheLoadsOwnState) {
    ASSERT_TRUE(load("/a"));
    browser.navigate(server.url("/slow"));
    ASSERT_TRUE(runEventsUntil([&] { return server.waiting() == 1; }));
    // Kept as the text to return to: once the mouse leaves the link, exactly this message must
    // come back, not the 完成 of the page still on screen.
    const QString loading = status.last();
    ASSERT_TRUE(loading.startsWith(QStringLiteral("正在"))) << dump().toStdString();

    // The old document stays on screen, links and all, until the new one arrives.
    ASSERT_TRUE(hoverElement(view(), QStringLiteral("go")));
    ASSERT_TRUE(runEventsUntil([&] { return status.last() == server.url("/elsewhere"); }))
        << dump().toStdString();
    // Outside the 200 by 50 link but still inside the 800 by 600 view.
    QTest::mouseMove(view()->focusProxy(), QPoint(600, 400));
    ASSERT_TRUE(runEventsUntil([&] { return status.last() != server.url("/elsewhere"); }))
        << dump().toStdString();
    EXPECT_EQ(status.last(), loading);

    server.release("/slow");
    ASSERT_TRUE(runEventsUntil([&] { return status.last() == QStringLiteral("完成"); }))
        << dump().toStdString();
}

struct PermissionCase {
    const char* name;
    const char* script; // calls for the feature and puts "result:<answer>" in the title
    const char* answer;
};

class Permission : public WebPages, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(Permission, IsRefusedAtOnceWithoutAPrompt) {
    server.serve("/ask", {"<!DOCTYPE html><title>asking</title><p>asking</p>"});
    ASSERT_TRUE(load("/ask"));
    runPageScript(view(), QString::fromUtf8(GetParam().script));
    // The answer arrives later through a promise or callback, and the title carries it out. The
    // wait's result is not checked, because on a timeout the comparison below fails and prints the
    // title that was there.
    runEventsUntil([this] { return view()->title().startsWith(QStringLiteral("result:")); });
    EXPECT_EQ(view()->title(), QString(QStringLiteral("result:") + QString::fromUtf8(GetParam().answer)));
}

// The camera and location scripts also report a grant, so a wrongly given permission fails with a
// readable title. The expected answers single out refusal: a missing camera would be
// NotFoundError, and geolocation code 1 is permission denied, while 2 and 3 mean no position and a
// timeout.
INSTANTIATE_TEST_SUITE_P(
    WebPages, Permission,
    ::testing::Values(
        PermissionCase{"Notifications",
                       "Notification.requestPermission().then(r => document.title = 'result:' + r)",
                       "denied"},
        PermissionCase{"Camera",
                       "navigator.mediaDevices.getUserMedia({video: true, audio: true}).then("
                       "() => document.title = 'result:granted', e => document.title = 'result:' + e.name)",
                       "NotAllowedError"},
        PermissionCase{"Location",
                       "navigator.geolocation.getCurrentPosition("
                       "() => document.title = 'result:granted', e => document.title = 'result:' + e.code)",
                       "1"}),
    [](const auto& row) { return std::string(row.param.name); });

// The engine guesses the encoding of an undeclared page first and takes the profile's default only when the
// guess fails or says UTF-8, so the default shows on a page its guess passes over.
TEST_F(WebPages, PageWithoutCharacterSetReadsAsGb) {
    const QString text = QStringLiteral("欢迎光临本站，这里有最新的新闻和软件下载。");
    // Neither the header nor the markup names an encoding, so the GB bytes have to be recognised
    // or covered by the default.
    server.serve("/old", {.body = "<html><head><title>" + toGb(u"新闻") + "</title></head><body>" +
                                  toGb(text) + "</body></html>",
                          .fields = "Content-Type: text/html\r\n"});
    ASSERT_TRUE(load("/old"));
    EXPECT_EQ(view()->title(), QStringLiteral("新闻"));
    EXPECT_EQ(runPageScript(view(), QStringLiteral("document.body.innerText")).toString(), text);

    // The same sentence in UTF-8, still undeclared. Only the chosen encoding is checked, because
    // UTF-8 bytes read as GB18030 do not give the sentence back.
    server.serve("/unsure", {.body = "<html><body>" + text.toUtf8() + "</body></html>",
                             .fields = "Content-Type: text/html\r\n"});
    ASSERT_TRUE(load("/unsure"));
    EXPECT_EQ(runPageScript(view(), QStringLiteral("document.characterSet")).toString(),
              QStringLiteral("GB18030"));
}

TEST_F(WebPages, UserAgentNamesChromiumAndNotTheEngine) {
    server.serve("/ua", {"<!DOCTYPE html><title>ua</title>"});
    ASSERT_TRUE(load("/ua"));
    QByteArray agent;
    // Header names ignore case, hence toLower(). The 11 is the length of "user-agent:", and
    // trimmed() drops the blank after it and the carriage return that splitting at the line feed
    // leaves. With several requests the last one counts.
    for (const QByteArray& head : server.requestHeads())
        for (const QByteArray& line : head.split('\n'))
            if (line.toLower().startsWith("user-agent:"))
                agent = line.mid(11).trimmed();
    ASSERT_FALSE(agent.isEmpty());
    EXPECT_FALSE(agent.contains("QtWebEngine")) << agent.constData();
    // The closing blank makes the version match whole: without it, a version ending in .1 would
    // also be found in one ending in .12.
    const QByteArray chromium = QByteArray("Chrome/") + qWebEngineChromiumVersion() + ' ';
    EXPECT_TRUE(agent.contains(chromium)) << agent.constData();
    // Scripts must see the same name that the server was sent.
    EXPECT_EQ(runPageScript(view(), QStringLiteral("navigator.userAgent")).toString().toUtf8(), agent);
}

} // namespace
