/*
 * Drives the program's window against loopback servers to check that a search engine declared by a
 * page can be added. Each test first sets up the server's answers and the catalogue, then starts
 * the window, opens the page and picks the offer in its context menu. The description is then
 * fetched and the category chooser appears; accepting it leads to the engine editor, whose drafts
 * show what was understood. Loading and fetching go on in the event loop, so the tests wait with
 * runEventsUntil instead of checking at once. Widgets are found by object name, so renaming one in
 * the program breaks these tests.
 */
#include "E2eFixture.h"

#include "search/CategoryTabs.h"
#include "search/EngineEditorDialog.h"
#include "search/EngineEdits.h"
#include "window/engines/EngineEditing.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWebEnginePage>

namespace {

// A page that declares the description at the address given.
QByteArray sitePage(const QByteArray& description) {
    // The empty data: icon keeps the browser from asking the server for a favicon, which would add
    // a request to its list. The paragraph with the id "text" is where the tests right-click.
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Loop</title>"
           "<link rel=\"icon\" href=\"data:,\">"
           "<link rel=\"search\" type=\"application/opensearchdescription+xml\" "
           "href=\"" +
           description +
           "\" title=\"Loop\"></head>"
           "<body style=\"height:600px\"><p id=\"text\">A site with its own search</p></body></html>";
}

// A path alone resolves against the page's own address, so the description comes from the server
// that sent the page.
const QByteArray SitePage = sitePage("/opensearch.xml");

QByteArray describedEngine(const QByteArray& origin) {
    // InputEncoding concerns the keywords of a search; the description itself is UTF-8, and the
    // escaped ShortName bytes spell 环回搜索. The origin goes into both templates and need not be that
    // of the server sending the description.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<OpenSearchDescription>\n"
           "<ShortName>\xE7\x8E\xAF\xE5\x9B\x9E\xE6\x90\x9C\xE7\xB4\xA2</ShortName>\n"
           "<InputEncoding>GBK</InputEncoding>\n"
           "<Url type=\"application/x-suggestions+json\" template=\"" +
           origin +
           "/su?q={searchTerms}\"/>\n"
           "<Url type=\"text/html\" template=\"" +
           origin + "/find?q={searchTerms}&amp;p={startPage?}&amp;from=os\"/>\n</OpenSearchDescription>\n";
}

TEST_F(EndToEnd, EngineDeclaredByThePageIsAddedThroughTheEditorAndSearchedInItsEncoding) {
    server.serve("/site", {SitePage});
    server.serve("/opensearch.xml", {describedEngine(server.origin()),
                                     "Content-Type: application/opensearchdescription+xml\r\n"});
    writeCatalogue({server.origin() + "/e1?q="}, {});
    start();
    // Kept to show later that nothing changes before the editor's OK, and that one line is then
    // added to the old content.
    const QByteArray mp3Names = TempWorkDir::read(QStringLiteral("mp3/a.txt"));

    window->addressField()->setText(server.url("/site"));
    window->findChild<QToolButton*>(QStringLiteral("SpeedButton15"))->click();
    ASSERT_TRUE(runEventsUntil([&] { return pageShowing(QUrl(server.url("/site"))) == 1; }, LoadTimeoutMs));
    // The view's focus proxy is the inner widget that takes its input, so a right click has to
    // wait until there is one.
    ASSERT_TRUE(runEventsUntil([&] { return view(1)->isVisible() && view(1)->focusProxy(); }, LoadTimeoutMs));

    // Falls back to the point (50, 50) if the paragraph's centre cannot be found.
    QMenu* menu = rightClick(view(1), centreOf(view(1), QStringLiteral("text")).value_or(QPoint(50, 50)));
    ASSERT_NE(menu, nullptr) << "the page's context menu never showed";
    auto* offer = menu->findChild<QAction*>(QStringLiteral("addSearchEngineAction"));
    ASSERT_NE(offer, nullptr) << "the menu does not offer the page's engine";
    EXPECT_EQ(offer->text(), QStringLiteral("添加为搜索引擎…"));
    EXPECT_FALSE(menu->actions().contains(view(1)->pageAction(QWebEnginePage::ViewSource)))
        << "the menu offers a page source that pages may not open";
    // trigger() runs the action without a click on the menu, so the menu has to be closed
    // separately.
    offer->trigger();
    menu->close();

    QDialog* chooser = nullptr;
    ASSERT_TRUE(runEventsUntil(
        [&] {
            // Assigns and tests in one step, so chooser is set as soon as the wait succeeds.
            return (chooser = window->findChild<QDialog*>(QStringLiteral("EngineCategoryChooser"))) !=
                   nullptr;
        },
        LoadTimeoutMs))
        << "the description was never read; boxes: " << boxesShown().join(u'\n').toStdString();
    EXPECT_TRUE(server.targets().contains("/opensearch.xml"));
    // Index 2 is the category kept in the mp3 folder, whose files are checked before and after the
    // editor's OK.
    chooser->findChild<QComboBox*>(QStringLiteral("categoryChoice"))->setCurrentIndex(2);
    QTest::mouseClick(chooser->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);

    // There is no wait here: the editor must exist by the time the click on the chooser's OK
    // returns.
    EngineEditorDialog* editor = window->findChild<EngineEditing*>()->editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->shownCategory(), 2);
    // A new engine goes to the end of its category's drafts.
    const EngineDraft added = editor->drafts(2).back();
    EXPECT_EQ(added.name, QStringLiteral("环回搜索"));
    // {searchTerms} becomes %s, &amp; is read as &, and the optional {startPage?} goes together
    // with its p=. So /find?q={searchTerms}&amp;p={startPage?}&amp;from=os ends as
    // /find?q=%s&from=os.
    EXPECT_EQ(added.address, server.url("/find?q=%s&from=os"));
    EXPECT_EQ(added.encoding, QStringLiteral("GBK"));
    EXPECT_EQ(added.suggestions, server.url("/su?q=%s"));
    // Nothing is written before OK.
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("mp3/a.txt")), mp3Names);
    EXPECT_FALSE(QDir(QStringLiteral("mp3")).exists(QStringLiteral("d.txt")));

    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    // The old lines must stay byte for byte; the new name follows them in the GB encoding with a
    // CRLF.
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("mp3/a.txt")),
              mp3Names + toGb(QStringLiteral("环回搜索")) + "\r\n");
    // Lines match engines by position. The old engine has no encoding, so its line is empty and
    // GBK stands on the second; e.txt does the same for the suggestion addresses.
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("mp3/d.txt")), "\r\nGBK\r\n");
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("mp3/e.txt")), "\r\n" + server.origin() + "/su?q=%s\r\n");
    EXPECT_TRUE(boxesShown().isEmpty()) << boxesShown().join(u'\n').toStdString();

    // The new engine searches at once; the category's old engine, unticked, stays out.
    window->categoryTabs()->setCurrentIndex(2);
    window->categoryTabs()->engineList(2)->item(0)->setCheckState(Qt::Unchecked);
    window->keywordField()->setText(QStringLiteral("天气"));
    window->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    // 天气 is CC EC C6 F8 in GBK, so this target proves that the declared encoding was used. UTF-8
    // would have given %E5%A4%A9%E6%B0%94.
    ASSERT_TRUE(runEventsUntil([&] { return server.targets().contains("/find?q=%CC%EC%C6%F8&from=os"); },
                               LoadTimeoutMs))
        << QString::fromLatin1(server.targets().join(' ')).toStdString();
}

// 添加为搜索引擎… of the page's context menu, chosen as the user does.
void chooseAddEngine(QWebEngineView* page) {
    // A failed ASSERT returns from this function only, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    QMenu* menu = rightClick(page, centreOf(page, QStringLiteral("text")).value_or(QPoint(50, 50)));
    ASSERT_NE(menu, nullptr) << "the page's context menu never showed";
    auto* offer = menu->findChild<QAction*>(QStringLiteral("addSearchEngineAction"));
    ASSERT_NE(offer, nullptr) << "the menu does not offer the page's engine";
    offer->trigger();
    menu->close();
}

TEST_F(EndToEnd, DescriptionOnAnotherOriginIsReadAndItsFailureSaidInChinese) {
    LoopbackServer other;
    ASSERT_TRUE(other.listen());
    // Another port is another origin, as another host would be.
    const QByteArray description = other.origin() + "/opensearch.xml";
    server.serve("/site", {sitePage(description)});
    // The first answer is a 404, replaced further down by a proper description, so one open page
    // meets a failure and then a success.
    LoopbackServer::Response missing{"Not here", "Content-Type: text/plain\r\n"};
    missing.status = "404 Not Found";
    other.serve("/opensearch.xml", missing);
    writeCatalogue({server.origin() + "/e1?q="}, {});
    start();
    const int page = openInNewPage("/site");
    ASSERT_GT(page, 0);
    ASSERT_TRUE(
        runEventsUntil([&] { return view(page)->isVisible() && view(page)->focusProxy(); }, LoadTimeoutMs));

    ASSERT_NO_FATAL_FAILURE(chooseAddEngine(view(page)));
    ASSERT_TRUE(runEventsUntil([&] { return !boxesShown().isEmpty(); }, LoadTimeoutMs));
    // Exactly one box is expected, quoting the description's full address, port included, and the
    // status.
    EXPECT_EQ(boxesShown(),
              QStringList{QStringLiteral("information 无法读取搜索引擎描述 %1：服务器回答错误 404，"
                                         "没有给出描述")
                              .arg(QString::fromLatin1(description))});

    // Serving the same path again replaces the 404. The second try must ask the server anew and
    // not hold on to the failure.
    other.serve("/opensearch.xml",
                {describedEngine(other.origin()), "Content-Type: application/opensearchdescription+xml\r\n"});
    ASSERT_NO_FATAL_FAILURE(chooseAddEngine(view(page)));
    QDialog* chooser = nullptr;
    ASSERT_TRUE(runEventsUntil(
        [&] {
            return (chooser = window->findChild<QDialog*>(QStringLiteral("EngineCategoryChooser"))) !=
                   nullptr;
        },
        LoadTimeoutMs))
        << "the description was never read; boxes: " << boxesShown().join(u'\n').toStdString();
    // This is still the box of the first try; the second must add none.
    EXPECT_EQ(boxesShown().size(), 1) << boxesShown().join(u'\n').toStdString();
    QTest::mouseClick(chooser->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    EngineEditorDialog* editor = window->findChild<EngineEditing*>()->editor();
    ASSERT_NE(editor, nullptr);
    // The draft's address follows the templates to the other origin, not to the page's.
    EXPECT_EQ(editor->drafts(editor->shownCategory()).back().address, other.url("/find?q=%s&from=os"));
}

// A description whose name runs to 3,000 characters: the category chooser quotes it cut short, keeps to the
// screen and shows its buttons on it.
TEST_F(EndToEnd, CategoryChooserForAVeryLongEngineNameStaysOnTheScreen) {
    const QByteArray longName(3000, 'L');
    QByteArray description = describedEngine(server.origin());
    // These bytes must equal the ShortName in describedEngine. If they differed, replace() would
    // change nothing and the test would run with the short name.
    description.replace("\xE7\x8E\xAF\xE5\x9B\x9E\xE6\x90\x9C\xE7\xB4\xA2", longName);
    server.serve("/site", {SitePage});
    server.serve("/opensearch.xml", {description, "Content-Type: application/opensearchdescription+xml\r\n"});
    writeCatalogue({server.origin() + "/e1?q="}, {});
    start();
    window->addressField()->setText(server.url("/site"));
    window->findChild<QToolButton*>(QStringLiteral("SpeedButton15"))->click();
    ASSERT_TRUE(runEventsUntil([&] { return pageShowing(QUrl(server.url("/site"))) == 1; }, LoadTimeoutMs));
    ASSERT_TRUE(runEventsUntil([&] { return view(1)->isVisible() && view(1)->focusProxy(); }, LoadTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(chooseAddEngine(view(1)));
    QDialog* chooser = nullptr;
    ASSERT_TRUE(runEventsUntil(
        [&] {
            chooser = window->findChild<QDialog*>(QStringLiteral("EngineCategoryChooser"));
            // Waits until the dialog is visible, not merely created, since its place on the screen
            // is measured next.
            return chooser && chooser->isVisible();
        },
        LoadTimeoutMs))
        << "the chooser never showed; boxes: " << boxesShown().join(u'\n').toStdString();
    const QRect screen = chooser->screen()->availableGeometry();
    // frameGeometry() counts the window's border too, and availableGeometry() leaves out space the
    // desktop keeps for itself.
    EXPECT_LE(chooser->frameGeometry().width(), screen.width());
    for (const char* name : {"okButton", "cancelButton"}) {
        auto* button = chooser->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        // A button's own position is relative to its parent, so its corner is mapped to global
        // coordinates before it is compared with the screen.
        const QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(screen.contains(place)) << name;
    }
    const QLabel* question = chooser->findChild<QLabel*>(QStringLiteral("engineQuestion"));
    ASSERT_NE(question, nullptr);
    // The limit leaves room for the question's own words, while the uncut name alone would bring
    // 3,000 characters.
    EXPECT_LT(question->text().size(), 200);
    EXPECT_TRUE(question->text().contains(QStringLiteral("LLLL…")))
        << question->text().left(100).toStdString();
    // The name is cut to what the editor saves, and the chooser says so.
    const QLabel* remarks = chooser->findChild<QLabel*>(QStringLiteral("engineRemarks"));
    ASSERT_TRUE(remarks && remarks->isVisible());
    // The remark gives the length the name had before it was cut.
    EXPECT_TRUE(remarks->text().contains(QStringLiteral("3000 个字符"))) << remarks->text().toStdString();
    QTest::mouseClick(chooser->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    EngineEditorDialog* editor = window->findChild<EngineEditing*>()->editor();
    ASSERT_NE(editor, nullptr);
    // The draft has the plain cut name, without the ellipsis that the chooser's question shows.
    EXPECT_EQ(editor->drafts(editor->shownCategory()).back().name, QString(MaxEngineFieldCharacters, u'L'));
    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    EXPECT_TRUE(boxesShown().isEmpty()) << boxesShown().join(u'\n').toStdString();
    EXPECT_FALSE(editor->isVisible()) << "确定 refused the name the chooser took";
}

// A description on the page's site whose searches go to another host: the chooser says where the keywords go.
TEST_F(EndToEnd, EngineSearchingOnAnotherSiteIsPointedOut) {
    server.serve("/site", {SitePage});
    server.serve("/opensearch.xml", {describedEngine("http://127.0.0.2:9"),
                                     "Content-Type: application/opensearchdescription+xml\r\n"});
    writeCatalogue({server.origin() + "/e1?q="}, {});
    start();
    const int page = openInNewPage("/site");
    ASSERT_GT(page, 0);
    ASSERT_TRUE(
        runEventsUntil([&] { return view(page)->isVisible() && view(page)->focusProxy(); }, LoadTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(chooseAddEngine(view(page)));
    QDialog* chooser = nullptr;
    ASSERT_TRUE(runEventsUntil(
        [&] {
            chooser = window->findChild<QDialog*>(QStringLiteral("EngineCategoryChooser"));
            return chooser && chooser->isVisible();
        },
        LoadTimeoutMs))
        << "the chooser never showed; boxes: " << boxesShown().join(u'\n').toStdString();
    const QLabel* remarks = chooser->findChild<QLabel*>(QStringLiteral("engineRemarks"));
    ASSERT_TRUE(remarks && remarks->isVisible()) << "the other site is not pointed out";
    // The remark must name both hosts, the one searched and the page's own, so that the user can
    // compare them.
    EXPECT_TRUE(remarks->text().contains(QStringLiteral("127.0.0.2"))) << remarks->text().toStdString();
    EXPECT_TRUE(remarks->text().contains(QStringLiteral("127.0.0.1"))) << remarks->text().toStdString();
    chooser->reject();
}

} // namespace
