/*
 * Drives the main window with recording browsers and dialogs to check the panel of merged results
 * from search to saved file. The fixture runs a search and reports pages as loaded; read() then
 * hands over what a page's reader would have found, and the tests look at the list, the
 * navigations, the load marks and the boxes shown. An answer counts only if it carries the number
 * of the current search, so read() must come after the search it belongs to.
 */
#include "window/MainWindowFixture.h"

#include "pages/model/PageLoadMarks.h"
#include "results/MergedExport.h"
#include "results/MergedResultsDelegate.h"
#include "results/MergedResultsModel.h"
#include "results/SearchResults.h"
#include "search/CategoryTabs.h"

#include <QAction>
#include <QDockWidget>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QTest>

namespace {

FoundResult found(const QString& title, const QString& address) {
    FoundResult result;
    result.title = title;
    result.address = address;
    result.link = address;
    result.site = QUrl(address).host();
    result.snippet = QStringLiteral("摘要");
    return result;
}

// The window after a search of the first category's four engines (pages 1..4, engines "ty-1".."ty-4"),
// whose pages 1..3 have loaded.
class MergedResultsWindow : public MainWindowFixture {
protected:
    void SetUp() override {
        start();
        search(QStringLiteral("天气"));
    }
    // Page 4 gets no load events and so stays in loading, which the summary of the load marks
    // counts on. clearCalls() comes last, so that the tests see only the calls they cause
    // themselves and not those of the search.
    void search(const QString& keyword) {
        window->keywordField()->setText(keyword);
        window->command(MainWindow::Command::Search)->trigger();
        for (int page = 1; page <= 3; ++page) {
            browsers.at(page).sendLoadStarted();
            browsers.at(page).sendLoadEnded();
        }
        clearCalls();
    }
    SearchResults* results() const {
        return window->findChild<SearchResults*>(QStringLiteral("searchResults"));
    }
    // What the page's reader answers, as its last read.
    void read(int page, const QList<FoundResult>& found) {
        PageReading reading;
        reading.results = found;
        results()->pageRead(page, results()->search(), true, reading);
    }
    void readThree() {
        read(1, {found(QStringLiteral("共同"), QStringLiteral("https://shared.example/")),
                 found(QStringLiteral("一的"), QStringLiteral("https://one.example/"))});
        read(2, {found(QStringLiteral("二的"), QStringLiteral("https://two.example/")),
                 found(QStringLiteral("共同"), QStringLiteral("https://www.shared.example/"))});
    }
    QListView* list() const { return window->findChild<QListView*>(QStringLiteral("mergedList")); }
    QAbstractItemModel* model() const { return list()->model(); }
    QString rows() const {
        QStringList shown;
        for (int row = 0; row < model()->rowCount(); ++row) {
            const QModelIndex index = model()->index(row, 0);
            shown.append(
                index.data().toString() + QStringLiteral(": ") +
                index.data(MergedResultsModel::BadgesRole).toStringList().join(QStringLiteral(", ")));
        }
        return shown.join(u'|');
    }
    // The list must be on screen before a test asks for the rectangles of its rows and clicks into
    // them.
    void showPanel() {
        window->action(QStringLiteral("mergedResults"))->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list()));
    }
    // A point on the row's title line.
    QPoint onTitle(int row) const {
        const QRect rect = list()->visualRect(model()->index(row, 0));
        return {rect.center().x(), rect.top() + 8};
    }
};

TEST_F(MergedResultsWindow, FillsAsThePagesAreReadAndANewSearchStartsAnew) {
    auto* dock = window->findChild<QDockWidget*>(QStringLiteral("mergedResultsDock"));
    ASSERT_NE(dock, nullptr);
    EXPECT_FALSE(dock->isVisible());
    readThree();
    EXPECT_EQ(rows(), QStringLiteral("共同: ty-1 1, ty-2 2|二的: ty-2 1|一的: ty-1 2"));
    // The same key shows and hides the panel: this press opens it and moves the focus to the list,
    // the one at the end closes it.
    QTest::keyClick(window.get(), Qt::Key_F9);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(list()->hasFocus());
    // An answer of the search before comes late: it is not this search's.
    const int before = results()->search();
    search(QStringLiteral("下雨"));
    PageReading late;
    late.results = {found(QStringLiteral("旧的"), QStringLiteral("https://old.example/"))};
    results()->pageRead(1, before, true, late);
    // Empty for two reasons: the new search dropped the rows of the old one, and the late answer
    // with the old number was not taken in.
    EXPECT_EQ(rows(), QString());
    QTest::keyClick(window.get(), Qt::Key_F9);
    EXPECT_FALSE(dock->isVisible());
}

TEST_F(MergedResultsWindow, AClickOpensTheResultInAFreePageAMiddleClickBehindTheList) {
    readThree();
    showPanel();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, onTitle(0));
    // The search holds pages 1 to 4, so 5 is the first free page and the next click takes 6.
    EXPECT_EQ(browsers.at(5).navigations(), QStringList{QStringLiteral("https://shared.example/")});
    EXPECT_EQ(window->pages().current(), 5);
    QTest::mouseClick(list()->viewport(), Qt::MiddleButton, {}, onTitle(1));
    EXPECT_EQ(browsers.at(6).navigations(), QStringList{QStringLiteral("https://two.example/")});
    // The middle click loaded page 6, but page 5 stays the current one and the list keeps the
    // focus.
    EXPECT_EQ(window->pages().current(), 5);
    EXPECT_TRUE(list()->hasFocus());
    // The result pages of the search are never taken.
    for (int page = 1; page <= 4; ++page)
        EXPECT_TRUE(browsers.at(page).navigations().isEmpty()) << page;
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(MergedResultsWindow, EnterOpensTheCurrentRowAndWithNoPageFreeTheBoxSaysSo) {
    readThree();
    showPanel();
    list()->setCurrentIndex(model()->index(2, 0));
    // Six presses fill the six free pages, 5 to 10, with the same row; the seventh press below
    // finds none.
    for (int page = 5; page <= 10; ++page)
        QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(browsers.at(10).navigations(), QStringList{QStringLiteral("https://one.example/")});
    EXPECT_TRUE(dialogs.shown.isEmpty());
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("information 没有空闲的浏览页可以使用")});
}

TEST_F(MergedResultsWindow, ABadgeShowsThatEnginesPage) {
    readThree();
    showPanel();
    QStyleOptionViewItem option;
    option.initFrom(list());
    // The view's own rectangle for the row is used, so the badge rectangles come out in viewport
    // coordinates and can be clicked as they are.
    option.rect = list()->visualRect(model()->index(0, 0));
    const QList<QRect> badges = MergedResultsDelegate::badgeRects(option, model()->index(0, 0));
    ASSERT_EQ(badges.size(), 2);
    // Row 0 is 共同 with the badges "ty-1 1" and "ty-2 2", so the second one leads to page 2. That
    // page already holds the engine's results, hence no browser may navigate.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, badges.at(1).center());
    EXPECT_EQ(window->pages().current(), 2);
    for (RecordingBrowser& browser : browsers)
        EXPECT_TRUE(browser.navigations().isEmpty());
}

TEST_F(MergedResultsWindow, AHostileTitleIsDrawnAsTheCharactersItHolds) {
    const QString hostile = QStringLiteral("<img src=file:///etc/passwd><b>粗</b>");
    read(1, {found(hostile, QStringLiteral("https://hostile.example/"))});
    showPanel();
    const QModelIndex row = model()->index(0, 0);
    EXPECT_EQ(row.data(Qt::AccessibleTextRole).toString(), hostile);
    // Drawn as markup, the title line would hold an image and one bold character: next to nothing.
    QStyleOptionViewItem option;
    option.initFrom(list());
    option.font = list()->font();
    // The row is 2000 pixels wide, so that the title is not shortened to fit; the height is that
    // of the real row.
    option.rect = QRect(0, 0, 2000, list()->visualRect(row).height());
    QImage image(option.rect.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        list()->itemDelegate()->paint(&painter, option, row);
    }
    const int titleY = 8;
    int inkRight = 0;
    // Only a band around the title line is scanned, so the lines below add no ink. x grows, so
    // inkRight ends as the rightmost column with a dark pixel.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 2; y < titleY + QFontMetrics(option.font).height() / 2; ++y)
            if (qGray(image.pixel(x, y)) < 128)
                inkRight = x;
    QFont bold = option.font;
    bold.setBold(true);
    // The measured text is only the beginning of the title, so a title drawn character by
    // character reaches past it, while a single bold 粗 does not.
    EXPECT_GT(inkRight, QFontMetrics(bold).horizontalAdvance(QStringLiteral("<img src=file:///etc/")));
}

TEST_F(MergedResultsWindow, APageThatGaveNothingIsMarkedAndCountedInTheEnginesRecord) {
    read(1, {found(QStringLiteral("一的"), QStringLiteral("https://one.example/"))});
    // An empty reading is still an answer: page 2 counts as loaded but without results. Page 3 has
    // loaded and was never read, so it gets no such mark. This gives 3 loaded, 1 of them without
    // results, and 1 still loading.
    read(2, {});
    EXPECT_EQ(window->loadMarks().description(1), QStringLiteral("已载入"));
    EXPECT_EQ(window->loadMarks().description(2), QStringLiteral("已载入，未读到结果"));
    EXPECT_EQ(window->loadMarks().summary(), QStringLiteral("已载入 3 个（未读到结果 1 个），仍在载入 1 个"));
    const QString folder = searchCategories().at(*window->categoryTabs()->activeCategory()).folder;
    const QList<EngineLoad> one = window->engineRecord().loads({folder, "ty-1"});
    const QList<EngineLoad> two = window->engineRecord().loads({folder, "ty-2"});
    // The sizes are asserted first because back() on an empty list is undefined.
    ASSERT_EQ(one.size(), 1);
    ASSERT_EQ(two.size(), 1);
    EXPECT_FALSE(one.back().noResults);
    EXPECT_TRUE(two.back().noResults);
}

TEST_F(MergedResultsWindow, SavesTheListAsCsvOrHtmlWhereTheUserChooses) {
    readThree();
    const QString csv = dir.path() + QStringLiteral("/汇总.csv");
    const QString html = dir.path() + QStringLiteral("/汇总.html");
    // One answer for each of the three triggers below; the empty one stands for a dialog the user
    // cancelled.
    dialogs.saveAnswers = {csv, html, QString()};
    QAction* save = window->action(QStringLiteral("saveMergedResults"));
    ASSERT_NE(save, nullptr);
    for (int i = 0; i < 3; ++i)
        save->trigger();
    // The expected files come from the same merge and export functions, so this checks what the
    // window passes to them: all four engines, even those that gave nothing, and the keyword as
    // the title of the HTML page.
    const QList<MergedResult> rows = mergeResults(results()->results());
    const QStringList engines{QStringLiteral("ty-1"), QStringLiteral("ty-2"), QStringLiteral("ty-3"),
                              QStringLiteral("ty-4")};
    EXPECT_EQ(TempWorkDir::read(csv), mergedAsCsv(rows, engines));
    EXPECT_EQ(TempWorkDir::read(html), mergedAsHtml(rows, engines, QStringLiteral("天气")));
    // Three save dialogs and nothing else: neither a written file nor a cancelled dialog brings up
    // a further box.
    EXPECT_EQ(dialogs.shown.size(), 3);
    EXPECT_TRUE(dialogs.shown.at(0).startsWith(QStringLiteral("save 保存汇总结果|")));
}

TEST_F(MergedResultsWindow, NothingToSaveIsToldAndNothingWritten) {
    window->action(QStringLiteral("saveMergedResults"))->trigger();
    // The one entry also shows that no file name was asked for.
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("information 还没有可以保存的汇总结果。")});
}

} // namespace
