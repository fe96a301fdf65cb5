#include "E2eFixture.h"

#include "pages/browser/WebProfiles.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLineEdit>
#include <QMap>
#include <QWebEngineProfile>

namespace {

// Every entry under a folder: a file by its size and a digest of its bytes, a folder as such. Equal
// snapshots mean nothing was added, removed or rewritten.
QMap<QString, QString> snapshot(const QString& folder) {
    QMap<QString, QString> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        QString what = QStringLiteral("folder");
        if (!info.isDir()) {
            QFile file(info.filePath());
            QCryptographicHash digest(QCryptographicHash::Sha1);
            if (file.open(QIODevice::ReadOnly))
                digest.addData(&file);
            what = QString::number(info.size()) + QLatin1Char(' ') +
                   QString::fromLatin1(digest.result().toHex());
        }
        entries.insert(QDir(folder).relativeFilePath(info.filePath()), what);
    }
    return entries;
}

std::string differences(const QMap<QString, QString>& before, const QMap<QString, QString>& after) {
    std::string out;
    for (auto it = before.begin(); it != before.end(); ++it)
        if (after.value(it.key()) != it.value())
            out += QString(it.key() + QStringLiteral(": ") + it.value() + QStringLiteral(" -> ") +
                           after.value(it.key(), QStringLiteral("gone")) + QLatin1Char('\n'))
                       .toStdString();
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key()))
            out +=
                QString(it.key() + QStringLiteral(": new ") + it.value() + QLatin1Char('\n')).toStdString();
    return out;
}

class PrivateBrowsing : public EndToEnd {
protected:
    static constexpr int SettleMs = 3000; // longer than the engine waits before it writes what it keeps

    void SetUp() override {
        EndToEnd::SetUp();
        server.serve("/set", {"<html><head><link rel=icon href='data:,'></head><body>set</body></html>",
                              "Content-Type: text/html; charset=utf-8\r\n"
                              "Set-Cookie: secret=private1; Max-Age=3600; Path=/\r\n"});
        writeCatalogue({server.origin() + "/e1?q="}, {"&x=1"});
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
};

TEST_F(PrivateBrowsing, ACookieSetWhilePrivateIsGoneAfterwardsAndTheProfileFolderIsUntouched) {
    start();
    QWebEngineProfile* persistent = program->windows.profiles().persistent();
    ASSERT_EQ(view(PageSet::HomePage)->page()->profile(), persistent);

    switchPrivateBrowsing();
    ASSERT_TRUE(runEventsUntil([this] { return homePageShowsTheStartPage(); }, LoadTimeoutMs));
    QWebEngineProfile* offTheRecord = view(PageSet::HomePage)->page()->profile();
    EXPECT_TRUE(offTheRecord->isOffTheRecord());
    // Taken once the persistent profile has put away what its closed pages left (their session storage):
    // from here on only the private pages browse.
    runEventsFor(SettleMs);
    const QMap<QString, QString> storageBefore = snapshot(persistent->persistentStoragePath());
    const QMap<QString, QString> cacheBefore = snapshot(persistent->cachePath());
    ASSERT_FALSE(storageBefore.isEmpty())
        << "the engine kept nothing of the start page, so the test proves nothing";

    const int page = openInNewPage("/set");
    ASSERT_GT(page, 0) << "the page that sets the cookie never loaded";
    EXPECT_EQ(view(page)->page()->profile(), offTheRecord);
    EXPECT_EQ(runPageScript(view(page), QStringLiteral("document.cookie")).toString(),
              QStringLiteral("secret=private1"));
    // The next request of the private spell carries it: the cookie lives, in memory.
    ASSERT_GT(openInNewPage("/probe-private"), 0);
    EXPECT_EQ(cookieSentFor("/probe-private"), "secret=private1");
    runEventsFor(SettleMs);

    switchPrivateBrowsing();
    EXPECT_FALSE(program->windows.profiles().isPrivate());
    // Taken before the persistent profile loads anything of its own again: what differs now was written by
    // the private spell.
    const QMap<QString, QString> storageAtSwitchBack = snapshot(persistent->persistentStoragePath());
    const QMap<QString, QString> cacheAtSwitchBack = snapshot(persistent->cachePath());
    ASSERT_TRUE(runEventsUntil([this] { return homePageShowsTheStartPage(); }, LoadTimeoutMs));
    EXPECT_EQ(view(PageSet::HomePage)->page()->profile(), persistent);
    const int after = openInNewPage("/probe");
    ASSERT_GT(after, 0);
    EXPECT_EQ(cookieSentFor("/probe"), QByteArray());
    EXPECT_EQ(runPageScript(view(after), QStringLiteral("document.cookie")).toString(), QString());

    EXPECT_EQ(storageBefore, storageAtSwitchBack) << differences(storageBefore, storageAtSwitchBack);
    EXPECT_EQ(cacheBefore, cacheAtSwitchBack) << differences(cacheBefore, cacheAtSwitchBack);
    EXPECT_TRUE(boxesShown().isEmpty()) << boxesShown().join(u'\n').toStdString();
}

} // namespace
