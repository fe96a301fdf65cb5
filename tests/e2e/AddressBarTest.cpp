#include "E2eFixture.h"

#include "pages/model/PageSlotTable.h"

#include <QLineEdit>
#include <QWebEngineHistory>

namespace {

struct NotAnAddressCase {
    const char* name;
    const char* text; // UTF-8; "<origin>" stands for the loopback server's origin
    const char* reason;
};

void PrintTo(const NotAnAddressCase& c, std::ostream* os) {
    *os << c.name;
}

class NotAnAddress : public EndToEnd, public ::testing::WithParamInterface<NotAnAddressCase> {};

// Text that is not an address still takes the new page as any typed text does; the page then shows the
// program's own short page naming the text, loads nothing and runs nothing, and the status line says why.
TEST_P(NotAnAddress, TakesTheNewPageAndShowsWhyInsteadOfLoading) {
    const NotAnAddressCase& c = GetParam();
    QString text = QString::fromUtf8(c.text);
    text.replace(QStringLiteral("<origin>"), QString::fromLatin1(server.origin()));
    writeCatalogue({server.origin() + "/e1?q="}, {"&x=1"});
    start();

    QLineEdit* field = window->addressField();
    field->setText(text);
    QTest::keyClick(field, Qt::Key_Return);

    const PageSet& pages = window->pages();
    ASSERT_EQ(pages.current(), 1);
    EXPECT_EQ(fromGb(pages.caption(1)), text);
    EXPECT_EQ(window->windowTitle(), PageSet::CaptionPrefix + text);
    EXPECT_TRUE(program->windows.pageSlots().inUse(0));
    ASSERT_TRUE(runEventsUntil(
        [&] { return view(1) && view(1)->title() == QStringLiteral("无法打开网页") && !pages.isLoading(1); },
        LoadTimeoutMs))
        << "the page never showed why";
    const QString shown = runPageScript(view(1), QStringLiteral("document.body.innerText")).toString();
    EXPECT_TRUE(shown.contains(QStringLiteral("“") + text + QStringLiteral("”不是网址")))
        << shown.toStdString();
    EXPECT_EQ(window->statusText(), QString(QStringLiteral("“") + text + QStringLiteral("”不是网址：") +
                                            QString::fromUtf8(c.reason)));
    EXPECT_EQ(field->text(), text);

    // A marker load after it: by then anything the text had asked for would have arrived first.
    pages.browser(PageSet::HomePage)->navigate(server.url("/marker"));
    ASSERT_TRUE(runEventsUntil([this] { return server.targets().contains("/marker"); }, LoadTimeoutMs));
    EXPECT_EQ(server.targets(), QList<QByteArray>{"/marker"});
    EXPECT_TRUE(boxesShown().isEmpty()) << boxesShown().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Typed, NotAnAddress,
    ::testing::Values(NotAnAddressCase{"WordsWithABlank", "百度 天气", "网址中不能有空格"},
                      NotAnAddressCase{"Script", "javascript:new Image().src='<origin>/ran'",
                                       "地址栏中的脚本（javascript:）不会运行"},
                      NotAnAddressCase{"Markup", "<b>天气 预报</b><img src=\"<origin>/ran\">",
                                       "网址中不能有空格"}),
    [](const auto& row) { return std::string(row.param.name); });

struct HandOutCase {
    const char* name;
    bool fromOutside; // else the address bar's 新页
};

void PrintTo(const HandOutCase& c, std::ostream* os) {
    *os << c.name;
}

class HandedOutPage : public EndToEnd, public ::testing::WithParamInterface<HandOutCase> {};

// A closed page still holds what it showed; handed out for an address it starts a history of its own, so
// Back never shows the closed search's page under the address's caption.
TEST_P(HandedOutPage, StartsWithoutTheHistoryOfWhatItShowedBefore) {
    writeCatalogue({server.origin() + "/e1?q="}, {""});
    start();
    window->keywordField()->setText(QStringLiteral("k"));
    window->search();
    const QUrl result(server.url("/e1?q=k"));
    ASSERT_TRUE(runEventsUntil([&] { return pageShowing(result) == 1; }, LoadTimeoutMs));
    window->pages().makeCurrent(1);
    window->closeCurrentPage();
    ASSERT_FALSE(window->pages().isShown(1));

    const QString address = server.url("/outside");
    if (GetParam().fromOutside) {
        window->openAddressFromOutside(address);
        ASSERT_TRUE(runEventsUntil([&] { return pageShowing(QUrl(address)) == 1; }, LoadTimeoutMs));
    } else {
        ASSERT_EQ(openAddressInNewPage(address), 1);
    }
    EXPECT_EQ(fromGb(window->pages().caption(1)), address);
    // The old entries go once the new document has taken its place.
    EXPECT_TRUE(runEventsUntil([&] { return !view(1)->history()->canGoBack(); }, LoadTimeoutMs));
    EXPECT_EQ(view(1)->history()->count(), 1);
    EXPECT_EQ(view(1)->history()->currentItem().url(), QUrl(address));
}

INSTANTIATE_TEST_SUITE_P(Cases, HandedOutPage,
                         ::testing::Values(HandOutCase{"FromOutside", true},
                                           HandOutCase{"AddressBarNewPage", false}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
