#include "E2eFixture.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace {

// Ten pages load at once and their requests arrive in no fixed order. Sorting removes that order
// but keeps duplicates.
QStringList sorted(const QList<QByteArray>& targets) {
    QStringList result;
    for (const QByteArray& target : targets)
        result.append(QString::fromLatin1(target));
    result.sort();
    return result;
}

TEST_F(EndToEnd, SearchSendsEachEngineItsQueryWithTheKeywordPercentEncoded) {
    writeTenLoopbackEngines();
    // The engines' icon, asked for to open connections while the user types, is not what this counts.
    TempWorkDir::write(QStringLiteral("lj.qor"), "0\r\n");
    start();

    QLineEdit* keyword = window->keywordField();
    keyword->setFocus();
    // Latin text from the keyboard, the Chinese words committed by an input method, as a user types them.
    QTest::keyClicks(keyword, QStringLiteral("C++ "));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("你好"));
    QCoreApplication::sendEvent(keyword, &commit);
    QTest::keyClicks(keyword, QStringLiteral(" a&b"));
    ASSERT_EQ(keyword->text(), QStringLiteral("C++ 你好 a&b"));
    window->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();

    LoadWatch results;
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        results.watch(view(k));
    ASSERT_TRUE(results.wait(LoadTimeoutMs)) << "not every result page finished loading";
    for (int k = 1; k <= PageSet::NumberedPages; ++k) {
        EXPECT_TRUE(results.succeeded(view(k))) << "T" << k;
        EXPECT_TRUE(window->pages().isShown(k)) << "T" << k;
        EXPECT_EQ(fromGb(window->pages().caption(k)), QStringLiteral("引擎%1").arg(k));
    }
    // A marker load after it: by the time it arrives, any late or extra request would have arrived first.
    window->pages().browser(PageSet::HomePage)->navigate(server.url("/marker"));
    ASSERT_TRUE(runEventsUntil([this] { return server.targets().contains("/marker"); }, LoadTimeoutMs));

    const QByteArray encoded = "C%2B%2B%20%E4%BD%A0%E5%A5%BD%20a%26b";
    QList<QByteArray> expected;
    for (int n = 1; n <= 10; ++n) {
        const QByteArray number = QByteArray::number(n);
        const QByteArray head = "/e" + number + "?q=";
        expected.append(n == 7 || n == 10 ? head : head + encoded + "&x=" + number);
    }
    expected.append("/marker");
    EXPECT_EQ(sorted(server.targets()), sorted(expected));
    for (const QByteArray& head : server.requestHeads())
        EXPECT_TRUE(head.startsWith("GET ")) << head.toStdString();
    EXPECT_TRUE(boxesShown().isEmpty()) << boxesShown().join(u'\n').toStdString();
}

} // namespace
