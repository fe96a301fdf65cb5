#include "E2eFixture.h"

#include "pages/PageTabs.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QToolButton>
#include <QWebEnginePage>

#include <memory>

namespace {

const QByteArray LinkPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><link rel=\"icon\" href=\"data:,\">"
    "<title>links</title></head><body style=\"margin:0\">"
    "<a id=\"go\" href=\"/opened\" target=\"_blank\" style=\"position:absolute;left:60px;"
    "top:50px;width:240px;height:60px;display:block;background:#dde\">结果</a>"
    "</body></html>";

// The centre of an element, in the view's coordinates, from the page's own layout.
std::optional<QPoint> centreOf(QWebEngineView* view, const QString& id) {
    // The answer may come after a timeout, so it lands in storage that outlives this call.
    struct Answer {
        bool given = false;
        std::optional<QPoint> centre;
    };
    const auto answer = std::make_shared<Answer>();
    view->page()->runJavaScript(
        QStringLiteral("(function(){var r=document.getElementById('%1').getBoundingClientRect();"
                       "return JSON.stringify({x:r.left+r.width/2,y:r.top+r.height/2});})()")
            .arg(id),
        [answer](const QVariant& result) {
            answer->given = true;
            const QJsonObject box = QJsonDocument::fromJson(result.toString().toUtf8()).object();
            if (box.contains(QLatin1String("x")))
                answer->centre = QPoint(qRound(box.value(QLatin1String("x")).toDouble()),
                                        qRound(box.value(QLatin1String("y")).toDouble()));
        });
    if (!runEventsUntil([answer] { return answer->given; }, 10000))
        return std::nullopt;
    return answer->centre;
}

TEST_F(EndToEnd, LinkWithBlankTargetClickedByTheUserOpensInTheNextFreePage) {
    writeCatalogue({server.origin() + "/e1?q="}, {"&x=1"});
    server.serve("/links", {LinkPage});
    start();

    // The address bar's new page takes T1, so the next free page is T2.
    const QString linksAddress = QString::fromLatin1(server.origin() + "/links");
    window->addressField()->setText(linksAddress);
    window->findChild<QToolButton*>(QStringLiteral("SpeedButton15"))->click();
    ASSERT_EQ(window->pages().current(), 1);
    LoadWatch first;
    first.watch(view(1));
    ASSERT_TRUE(first.wait(LoadTimeoutMs));
    ASSERT_TRUE(first.succeeded(view(1)));
    ASSERT_TRUE(runEventsUntil([this] { return view(1)->focusProxy() != nullptr; }, LoadTimeoutMs));

    const std::optional<QPoint> link = centreOf(view(1), QStringLiteral("go"));
    ASSERT_TRUE(link.has_value());
    // The renderer takes input once it has drawn the page; until then a click may fall through, so the
    // click is repeated until the page asks for a new window, at most a few times.
    for (int attempt = 0; attempt < 5 && !view(2); ++attempt) {
        QTest::mouseClick(view(1)->focusProxy(), Qt::LeftButton, {}, *link);
        if (runEventsUntil([this] { return view(2) != nullptr; }, 2000))
            break;
    }
    ASSERT_NE(view(2), nullptr) << "the click opened no page";
    LoadWatch opened;
    opened.watch(view(2));
    ASSERT_TRUE(opened.wait(LoadTimeoutMs));
    EXPECT_TRUE(opened.succeeded(view(2)));

    const QString openedAddress = QString::fromLatin1(server.origin() + "/opened");
    EXPECT_EQ(view(2)->url(), QUrl(openedAddress));
    EXPECT_TRUE(window->pages().isShown(2));
    EXPECT_EQ(fromGb(window->pages().caption(2)), openedAddress);
    EXPECT_EQ(window->pages().current(), 2);
    EXPECT_EQ(window->pageTabs()->currentIndex(), 2);
    EXPECT_TRUE(window->pageTabs()->isTabVisible(2));
    EXPECT_EQ(window->pageTabs()->tabText(2), openedAddress);
    EXPECT_EQ(window->windowTitle(), PageSet::CaptionPrefix + openedAddress);
    // The page that asked keeps its own document.
    EXPECT_EQ(view(1)->url(), QUrl(linksAddress));
    runEventsFor(300);
    EXPECT_EQ(server.targets(), QList<QByteArray>({"/links", "/opened"}));
    EXPECT_TRUE(boxesShown().isEmpty()) << boxesShown().join(u'\n').toStdString();
}

} // namespace
