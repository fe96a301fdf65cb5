#include "E2eFixture.h"

#include "pages/browser/WebProfiles.h"

#include <QAction>
#include <QDirIterator>
#include <QLineEdit>
#include <QSet>
#include <QToolButton>
#include <QWebEngineProfile>

#include <algorithm>

namespace {

// The private pages live on a host of their own, which the normal profile never visits before the check:
// any trace of the host in its folders came from them. Names under "*.localhost" reach the loopback server.
const QByteArray PrivateHost = "hidden-pages.localhost";
const QByteArray NormalHost = "localhost";
const QString Keyword = QStringLiteral("无痕关键词zq");

// The ways a text may lie in a file: UTF-8, UTF-16 (the engine's local and session storage keep strings so),
// GB18030 as the engines get a keyword, and each of these percent-encoded as in an address.
QList<QByteArray> storedForms(const QString& text) {
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QList<QByteArray> forms;
    for (const QByteArray& form : {text.toUtf8(), utf16, toGb(text)})
        for (const QByteArray& variant : {form, form.toPercentEncoding()})
            if (!forms.contains(variant))
                forms.append(variant);
    return forms;
}

struct Trace {
    QString file;
    QString text;
};

// Each file under the folders with each of the texts it holds in one of their stored forms.
QList<Trace> tracesIn(const QStringList& folders, const QStringList& texts) {
    QList<Trace> traces;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            for (const QString& text : texts) {
                const QList<QByteArray> forms = storedForms(text);
                if (std::any_of(forms.begin(), forms.end(),
                                [&](const QByteArray& form) { return bytes.contains(form); }))
                    traces.append({file.fileName(), text});
            }
        }
    }
    return traces;
}

QStringList filesHolding(const QStringList& folders, const QStringList& texts) {
    QStringList found;
    for (const Trace& trace : tracesIn(folders, texts))
        found.append(trace.file + QStringLiteral(": ") + trace.text);
    return found;
}

QSet<QString> textsFound(const QStringList& folders, const QStringList& texts) {
    QSet<QString> found;
    for (const Trace& trace : tracesIn(folders, texts))
        found.insert(trace.text);
    return found;
}

class PrivateBrowsing : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        writeCatalogue({origin(PrivateHost) + "/e1?q="}, {"&x=1"});
    }

    QByteArray origin(const QByteArray& host) const {
        return "http://" + host + ':' + QByteArray::number(server.port());
    }

    void switchPrivateBrowsing() { window->action(QStringLiteral("privateBrowsing"))->trigger(); }

    // The Cookie field the server got with the last request for a path; empty when it had none.
    QByteArray cookieSentFor(const QByteArray& path) const {
        QByteArray cookie;
        for (const QByteArray& head : server.requestHeads())
            if (head.startsWith(QByteArray("GET " + path + " ")) ||
                head.startsWith(QByteArray("GET " + path + "?"))) {
                cookie.clear();
                for (const QByteArray& line : head.split('\n'))
                    if (line.toLower().startsWith("cookie:"))
                        cookie = line.mid(7).trimmed();
            }
        return cookie;
    }

    bool homePageShowsTheStartPage() const { return pageShowing(QUrl(MainWindow::StartPageAddress)) == 0; }
    // The page of the private result list, loaded; -1 while there is none.
    int resultPage() const {
        for (int page = 1; page < PageSet::PageCount; ++page)
            if (view(page) && view(page)->url().path() == QStringLiteral("/e1") &&
                !window->pages().isLoading(page))
                return page;
        return -1;
    }
};

TEST_F(PrivateBrowsing, ACookieSetWhilePrivateIsGoneAfterwardsAndNothingOfThePrivatePagesIsKept) {
    // A private page sets a cookie and keeps the keyword in its local and session storage; the private pages
    // may be cached.
    server.serve("/privateCookiePage",
                 {.body = "<html><head><title>" + Keyword.toUtf8() +
                          "</title><link rel=icon href='data:,'></head>"
                          "<body>set<script>localStorage.setItem('hiddenStore', document.title);"
                          "sessionStorage.setItem('hiddenStore', document.title);</script></body></html>",
                  .fields = "Content-Type: text/html; charset=utf-8\r\n"
                            "Set-Cookie: hiddenCookie=hiddenValue41; Max-Age=3600; Path=/\r\n",
                  .cacheable = true});
    for (const QByteArray path : {"/privateProbePage", "/e1"})
        server.serve(path, {.body = LoopbackServer::defaultPage(path), .cacheable = true});
    // A normal page keeps the same kinds of things, which the check must find.
    const QString normalStored = QStringLiteral("常规存储值");
    server.serve("/normalPage",
                 {.body = "<html><head><title>" + normalStored.toUtf8() +
                          "</title><link rel=icon href='data:,'></head>"
                          "<body>normal<script>localStorage.setItem('normalStore', document.title);</script>"
                          "</body></html>",
                  .fields = "Content-Type: text/html; charset=utf-8\r\n"
                            "Set-Cookie: normalCookie=normalValue52; Max-Age=3600; Path=/\r\n",
                  .cacheable = true});
    start();
    QWebEngineProfile* persistent = program->windows.profiles().persistent();
    ASSERT_EQ(view(PageSet::HomePage)->page()->profile(), persistent);
    const QStringList normalFolders = {persistent->persistentStoragePath(), persistent->cachePath()};

    switchPrivateBrowsing();
    ASSERT_TRUE(runEventsUntil([this] { return homePageShowsTheStartPage(); }, LoadTimeoutMs));
    QWebEngineProfile* offTheRecord = view(PageSet::HomePage)->page()->profile();
    EXPECT_TRUE(offTheRecord->isOffTheRecord());
    const QString privateOrigin = QString::fromLatin1(origin(PrivateHost));
    const int page = openAddressInNewPage(privateOrigin + QStringLiteral("/privateCookiePage"));
    ASSERT_GT(page, 0) << "the page that sets the cookie never loaded";
    EXPECT_EQ(view(page)->page()->profile(), offTheRecord);
    EXPECT_EQ(runPageScript(view(page), QStringLiteral("document.cookie")).toString(),
              QStringLiteral("hiddenCookie=hiddenValue41"));
    // The next request of the private spell carries it: the cookie lives, in memory.
    ASSERT_GT(openAddressInNewPage(privateOrigin + QStringLiteral("/privateProbePage")), 0);
    EXPECT_EQ(cookieSentFor("/privateProbePage"), "hiddenCookie=hiddenValue41");
    window->keywordField()->setText(Keyword);
    window->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    ASSERT_TRUE(runEventsUntil([this] { return resultPage() > 0; }, LoadTimeoutMs));
    EXPECT_EQ(view(resultPage())->page()->profile(), offTheRecord);

    switchPrivateBrowsing();
    EXPECT_FALSE(program->windows.profiles().isPrivate());
    ASSERT_TRUE(runEventsUntil([this] { return homePageShowsTheStartPage(); }, LoadTimeoutMs));
    EXPECT_EQ(view(PageSet::HomePage)->page()->profile(), persistent);
    ASSERT_GT(openAddressInNewPage(QString::fromLatin1(origin(NormalHost)) + QStringLiteral("/normalPage")),
              0);
    EXPECT_TRUE(boxesShown().isEmpty()) << boxesShown().join(u'\n').toStdString();

    // Once the program ends, the profile has put on disk what it keeps of the normal page, and would have put
    // there what it had of the private ones.
    endProgram();
    const QStringList normalTraces = {QStringLiteral("normalCookie"), QStringLiteral("normalValue52"),
                                      QStringLiteral("/normalPage"), normalStored};
    ASSERT_TRUE(runEventsUntil(
        [&] { return textsFound(normalFolders, normalTraces).size() == normalTraces.size(); }, LoadTimeoutMs))
        << "the normal profile's folders never held all of its own page's traces, so the check proves "
           "nothing: "
        << filesHolding(normalFolders, normalTraces).join(u'\n').toStdString();
    const QStringList privateTraces = {
        QString::fromLatin1(PrivateHost),    QStringLiteral("hiddenCookie"),
        QStringLiteral("hiddenValue41"),     QStringLiteral("/privateCookiePage"),
        QStringLiteral("/privateProbePage"), Keyword};
    EXPECT_EQ(filesHolding(normalFolders, privateTraces), QStringList());

    // Nor does a normal page of the private host get the cookie in the next run.
    restart();
    const int probe = openAddressInNewPage(privateOrigin + QStringLiteral("/normalProbePage"));
    ASSERT_GT(probe, 0);
    EXPECT_EQ(cookieSentFor("/normalProbePage"), QByteArray());
    EXPECT_EQ(runPageScript(view(probe), QStringLiteral("document.cookie")).toString(), QString());
    EXPECT_EQ(
        runPageScript(view(probe), QStringLiteral("String(localStorage.getItem('hiddenStore'))")).toString(),
        QStringLiteral("null"));
    EXPECT_TRUE(boxesShown().isEmpty()) << boxesShown().join(u'\n').toStdString();
}

} // namespace
