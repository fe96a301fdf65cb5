#include "E2eFixture.h"

#include "pages/browser/WebProfiles.h"
#include "pages/model/ProfileSiteData.h"
#include "window/privacy/ClearBrowsingDataDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkCookie>
#include <QPushButton>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace {

// A page that keeps a cookie (from its answer and from its script) and a value in localStorage.
const QByteArray StoringPage = "<html><head><link rel=icon href='data:,'></head><body>store<script>"
                               "document.cookie='script=2; max-age=3600; path=/';"
                               "localStorage.setItem('kept','yes');</script></body></html>";

class ClearData : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        server.serve("/store", {StoringPage, "Content-Type: text/html; charset=utf-8\r\n"
                                             "Set-Cookie: answer=1; Max-Age=3600; Path=/\r\n"});
        writeCatalogue({server.origin() + "/e1?q="}, {"&x=1"});
    }

    // What a fresh page of the origin sees: its cookies and the localStorage value (null when gone).
    QString seenByANewPage(const QByteArray& path) {
        const int page = openInNewPage(path);
        if (page <= 0)
            return QStringLiteral("<never loaded>");
        return runPageScript(view(page),
                             QStringLiteral("document.cookie + ' | ' + localStorage.getItem('kept')"))
            .toString();
    }

    ClearBrowsingDataDialog* openClearDialog() const {
        window->action(QStringLiteral("clearBrowsingData"))->trigger();
        return window->findChild<ClearBrowsingDataDialog*>();
    }
};

TEST_F(ClearData, CookiesAndSiteDataAreGoneAfterTheRestartTheDialogNamesAndWhatWasNotTickedStays) {
    start();
    ASSERT_GT(openInNewPage("/store"), 0);
    const QUrl stored(server.url("/store"));
    ASSERT_EQ(seenByANewPage("/probe1"), QStringLiteral("answer=1; script=2 | yes"));
    ASSERT_TRUE(runEventsUntil(
        [&] { return program->windows.profiles().persistent()->visitedLinksContainsUrl(stored); }, 10000));

    // Cancel, with every item ticked, clears nothing.
    ClearBrowsingDataDialog* dialog = openClearDialog();
    ASSERT_NE(dialog, nullptr);
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
        box->setChecked(true);
    dialog->cancelButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(isSiteDataMarkedForRemoval(WebProfiles::persistentFolder()));
    // Nor does a restart lose anything by itself: what goes after the next one went because it was cleared.
    restart();
    EXPECT_EQ(seenByANewPage("/probe2"), QStringLiteral("answer=1; script=2 | yes"));

    // Cookies and site data ticked; the cache and the visited links not.
    dialog = openClearDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->checkBox(BrowsingData::Cache)->setChecked(false);
    dialog->checkBox(BrowsingData::VisitedLinks)->setChecked(false);
    dialog->checkBox(BrowsingData::CookiesAndSiteData)->setChecked(true);
    EXPECT_TRUE(dialog->note()->text().contains(QStringLiteral("下次启动")))
        << dialog->note()->text().toStdString();
    QStringList cookiesRemoved;
    QObject::connect(program->windows.profiles().persistent()->cookieStore(),
                     &QWebEngineCookieStore::cookieRemoved, window, [&](const QNetworkCookie& cookie) {
                         cookiesRemoved.append(QString::fromLatin1(cookie.name()));
                     });
    dialog->okButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    // The engine removes the cookies on its own thread; the next page asks for them after that.
    ASSERT_TRUE(runEventsUntil(
        [&] {
            return cookiesRemoved.contains(QStringLiteral("answer")) &&
                   cookiesRemoved.contains(QStringLiteral("script"));
        },
        LoadTimeoutMs))
        << cookiesRemoved.join(u' ').toStdString();
    EXPECT_TRUE(boxesShown().isEmpty()) << boxesShown().join(u'\n').toStdString();
    // The cookies go at once; the site data, as the dialog said, waits for the next start.
    EXPECT_EQ(seenByANewPage("/probe3"), QStringLiteral(" | yes"));
    EXPECT_TRUE(isSiteDataMarkedForRemoval(WebProfiles::persistentFolder()));

    restart();
    EXPECT_FALSE(isSiteDataMarkedForRemoval(WebProfiles::persistentFolder()));
    EXPECT_EQ(seenByANewPage("/probe4"), QStringLiteral(" | null"));
    EXPECT_TRUE(runEventsUntil(
        [&] { return program->windows.profiles().persistent()->visitedLinksContainsUrl(stored); }, 10000))
        << "the visited links were not ticked, yet they are gone";
}

} // namespace
