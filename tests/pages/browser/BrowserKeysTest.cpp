/*
 * Sends key presses and page events to the main window and checks what the current page's browser
 * is asked to do and what the window shows. The fixture puts recording browsers behind the pages,
 * so a key's effect is read from the list of calls its browser kept, and page events are played
 * back through the same objects. Those lists grow from the end of SetUp until a test clears them,
 * so an exact comparison also rules out extra calls. Later tests cover the find bar, the load
 * marks on tabs, and site text that looks like markup.
 */
#include "window/MainWindowFixture.h"

#include "pages/browser/FindBar.h"
#include "pages/model/PageLoadMarks.h"
#include "pages/tabs/PageTabs.h"
#include "support/QtPrinting.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QTextDocument>

namespace {

// The main window with recording browsers, active, T3 current, showing a document with history both ways,
// and every page shown.
class BrowserKeys : public MainWindowFixture {
protected:
    // The order matters: the window must be active before keys are sent, because press() follows
    // the application's focus widget, and the current page must be set before its document is
    // announced.
    void SetUp() override {
        start();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->pages().makeCurrent(3);
        browsers[3].showDocument(QStringLiteral("http://t3.test/"), true, true);
        // A zoom away from 1 lets the zoom keys be told apart: from 1.25 a step in gives 1.5, a
        // step out 1.1 and a reset 1.
        for (RecordingBrowser& browser : browsers)
            browser.zoom = 1.25;
        // Comes last, so that calls made while setting up don't count in the exact comparisons of
        // the tests.
        clearCalls();
    }
    // Keys go where the user's keys go: to the widget holding the focus, else the window.
    void press(QKeyCombination key) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
    }
    // Joins the calls of the other pages, the home page included, in page order. The result
    // doesn't say which page was called; it serves to be compared with an empty list.
    QStringList callsOtherThan(int page) const {
        QStringList calls;
        for (int i = 0; i < PageSet::PageCount; ++i)
            if (i != page)
                calls += browsers[i].calls;
        return calls;
    }
    FindBar* findBar() const { return window->findChild<FindBar*>(); }
};

struct KeyCase {
    const char* name;
    QKeyCombination key;
    const char* call; // what the current page's browser is asked
};

// GoogleTest finds this overload by argument type and prints the row's name in place of its raw
// bytes.
void PrintTo(const KeyCase& row, std::ostream* os) {
    *os << row.name;
}

class BrowserKey : public BrowserKeys, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(BrowserKey, ActsOnTheCurrentPageOnly) {
    press(GetParam().key);
    // Comparing the whole list means that a key handled twice, once by the page and once by the
    // window, would fail too.
    EXPECT_EQ(browsers[3].calls, QStringList{QString::fromLatin1(GetParam().call)});
    EXPECT_EQ(callsOtherThan(3), QStringList());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Window, BrowserKey,
    ::testing::Values(KeyCase{"AltLeftGoesBack", Qt::ALT | Qt::Key_Left, "back"},
                      KeyCase{"AltRightGoesForward", Qt::ALT | Qt::Key_Right, "forward"},
                      KeyCase{"F5Refreshes", QKeyCombination(Qt::Key_F5), "refresh"},
                      KeyCase{"CtrlSSaves", Qt::CTRL | Qt::Key_S, "saveAs"},
                      KeyCase{"CtrlPPrints", Qt::CTRL | Qt::Key_P, "print"},
                      KeyCase{"CtrlPlusZoomsInAStep", Qt::CTRL | Qt::Key_Plus, "zoom 1.5"},
                      KeyCase{"CtrlEqualZoomsInAStep", Qt::CTRL | Qt::Key_Equal, "zoom 1.5"},
                      KeyCase{"CtrlMinusZoomsOutAStep", Qt::CTRL | Qt::Key_Minus, "zoom 1.1"},
                      KeyCase{"Ctrl0ResetsZoom", Qt::CTRL | Qt::Key_0, "zoom 1"}),
    [](const auto& row) { return std::string(row.param.name); });

// Esc belongs to the page unless the page is loading: sites close their menus and pop-ups with it.
TEST_F(BrowserKeys, EscStopsTheCurrentPageOnlyWhileItLoads) {
    press(QKeyCombination(Qt::Key_Escape));
    // Page 5 is loading but isn't current, so the next Esc must stop neither it nor page 3.
    browsers[5].sendLoading(true);
    press(QKeyCombination(Qt::Key_Escape));
    EXPECT_EQ(browsers[3].calls, QStringList());

    browsers[3].sendLoading(true);
    press(QKeyCombination(Qt::Key_Escape));
    EXPECT_EQ(browsers[3].calls, QStringList{QStringLiteral("stop")});

    browsers[3].sendLoading(false);
    press(QKeyCombination(Qt::Key_Escape));
    window->pages().show(5);
    window->pages().makeCurrent(5);
    press(QKeyCombination(Qt::Key_Escape));
    // Still the single stop from the time page 3 was loading: the Esc after its load ended added
    // nothing.
    EXPECT_EQ(browsers[3].calls, QStringList{QStringLiteral("stop")});
    // This list was never cleared, so one stop also proves that the earlier Esc presses left page
    // 5 alone while it was loading in the background.
    EXPECT_EQ(browsers[5].calls, QStringList{QStringLiteral("stop")});
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
}

TEST_F(BrowserKeys, CtrlWClosesTheCurrentPage) {
    press(Qt::CTRL | Qt::Key_W);
    EXPECT_FALSE(window->pages().isShown(3));
    // With page 3 gone, the next page takes over, here 4.
    EXPECT_EQ(window->pages().current(), 4);
    EXPECT_EQ(browsers[3].calls, QStringList{QStringLiteral("stop")});
}

TEST_F(BrowserKeys, CtrlTabWalksTheShownPagesAsClicksOnTheirTabsDo) {
    // Leaves pages 1, 3 and 5 beside the home page, so the walk has gaps to skip and an end to
    // wrap round: 3, 5, home, 1, then back to home and 5.
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        if (k == 1 || k == 3 || k == 5)
            window->pages().show(k);
        else
            window->pages().hide(k);
    window->pages().makeCurrent(3);
    // Shift+Tab can arrive from Qt as Key_Tab with Shift or as Key_Backtab, so the backward walk
    // tries both forms.
    const QList<QPair<QKeyCombination, int>> steps{{Qt::CTRL | Qt::Key_Tab, 5},
                                                   {Qt::CTRL | Qt::Key_Tab, PageSet::HomePage},
                                                   {Qt::CTRL | Qt::Key_Tab, 1},
                                                   {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, PageSet::HomePage},
                                                   {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, 5}};
    for (const auto& [key, page] : steps) {
        press(key);
        EXPECT_EQ(window->pages().current(), page);
        EXPECT_EQ(window->pageTabs()->currentIndex(), page);
        EXPECT_EQ(window->windowTitle(), PageSet::CaptionPrefix + fromGb(window->pages().caption(page)));
    }
}

TEST_F(BrowserKeys, CtrlLGoesToTheFieldOfTheMode) {
    // Focus starts in the page, so the key has to move it; the second half does the same, as the
    // keyword field would otherwise still hold it.
    window->pageTabs()->currentWidget()->setFocus();
    press(Qt::CTRL | Qt::Key_L);
    EXPECT_EQ(QApplication::focusWidget(), window->keywordField());

    window->enterNavigatorMode();
    window->addressField()->setText(QStringLiteral("http://a.test/"));
    window->pageTabs()->currentWidget()->setFocus();
    press(Qt::CTRL | Qt::Key_L);
    EXPECT_EQ(QApplication::focusWidget(), window->addressField());
    // The whole address is selected, so typing replaces it.
    EXPECT_EQ(window->addressField()->selectedText(), QStringLiteral("http://a.test/"));
}

TEST_F(BrowserKeys, FindBarFindsInTheCurrentPageAndEscClosesIt) {
    ASSERT_NE(findBar(), nullptr);
    EXPECT_FALSE(findBar()->isVisible());
    // The answer the recording browser gives to a search; the bar should show it as 2/5.
    browsers[3].findActiveMatch = 2;
    browsers[3].findMatchCount = 5;

    press(Qt::CTRL | Qt::Key_F);
    ASSERT_TRUE(findBar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), findBar()->field());
    QTest::keyClicks(findBar()->field(), QStringLiteral("ab"));
    EXPECT_EQ(findBar()->countText(), QStringLiteral("2/5"));
    press(QKeyCombination(Qt::Key_Return));
    press(Qt::SHIFT | Qt::Key_Return);
    // Each typed letter searches at once, and a find without text comes between "a" and "ab".
    // Return then repeats the search forward and Shift+Return backward.
    EXPECT_EQ(browsers[3].calls,
              QStringList({QStringLiteral("find a"), QStringLiteral("find"), QStringLiteral("find ab"),
                           QStringLiteral("find ab"), QStringLiteral("find backward ab")}));

    // Leaves only what Esc causes: a find without text, as between two searches.
    browsers[3].calls.clear();
    press(QKeyCombination(Qt::Key_Escape));
    EXPECT_FALSE(findBar()->isVisible());
    EXPECT_EQ(browsers[3].calls, QStringList{QStringLiteral("find")})
        << "Esc in the bar must not stop the page";
    EXPECT_EQ(callsOtherThan(3), QStringList());
}

TEST_F(BrowserKeys, NumberedTabsShowTheirLoadsAndTitlesWhileCaptionsStay) {
    // Taken before any load, to show at the end that neither loads nor titles changed the
    // captions.
    const QStringList captions = tabCaptions();
    const qint64 homeIcon = window->pageTabs()->tabIcon(PageSet::HomePage).cacheKey();
    EXPECT_TRUE(window->pageTabs()->tabIcon(2).isNull());

    browsers[2].sendLoadStarted();
    browsers[PageSet::HomePage].sendLoadStarted();
    browsers[2].sendTitle(QStringLiteral("新闻 - 首页"));
    // Icons can't be compared directly; copies of one QIcon share a cache key, so equal keys mean
    // the same mark.
    EXPECT_EQ(window->pageTabs()->tabIcon(2).cacheKey(),
              PageTabs::loadMarkIcon(PageLoadState::Loading).cacheKey());
    // The home page started loading as well, yet it keeps its own icon.
    EXPECT_EQ(window->pageTabs()->tabIcon(PageSet::HomePage).cacheKey(), homeIcon);
    EXPECT_TRUE(window->pageTabs()->tabIcon(3).isNull());
    EXPECT_EQ(window->pageTabs()->tabToolTip(2), QStringLiteral("新闻 - 首页\n正在载入"));

    browsers[2].sendLoadEnded();
    EXPECT_EQ(window->pageTabs()->tabIcon(2).cacheKey(),
              PageTabs::loadMarkIcon(PageLoadState::Loaded).cacheKey());
    EXPECT_EQ(window->pageTabs()->tabToolTip(2), QStringLiteral("新闻 - 首页\n已载入"));
    EXPECT_EQ(tabCaptions(), captions);
    for (int page = 0; page < PageSet::PageCount; ++page)
        EXPECT_EQ(window->pageTabs()->tabText(page), captions[page]);
}

// What a label shows of its text: markup is drawn as such only where the label reads its text as rich text.
QString shownText(const QLabel* label) {
    // Follows QLabel's own rule: AutoText is drawn as rich text when Qt::mightBeRichText says so.
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return label->text();
    // Going through a document drops tags and decodes entities as drawing would, so "&lt;天气&gt;"
    // comes back as "<天气>" and no longer equals what the site wrote.
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

struct MarkupCase {
    const char* name;
    const char* text; // a page title or status text as a site may write it
};

void PrintTo(const MarkupCase& row, std::ostream* os) {
    *os << row.name;
}

class SiteText : public BrowserKeys, public ::testing::WithParamInterface<MarkupCase> {};

TEST_P(SiteText, ShowsAsWrittenInTheStatusLineAndTheTabToolTip) {
    const QString text = QString::fromUtf8(GetParam().text);
    browsers[2].sendStatusText(text);
    QLabel* panel = nullptr;
    // text() returns the label's source text, so the search works whatever its format is; the
    // check after it compares what would be drawn.
    for (QLabel* label : window->statusBar()->findChildren<QLabel*>())
        if (label->text() == text)
            panel = label;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(shownText(panel), text);

    // Page 2 is shown first so that its tab has a place in the bar for the tool tip to be asked
    // at.
    window->pages().show(2);
    browsers[2].sendTitle(text);
    MultiRowTabBar* bar = window->pageTabs()->tabBar();
    const QPoint at = bar->tabRect(2).center();
    // Sending the help event directly asks for the tool tip without moving the pointer or waiting
    // for the hover delay.
    QHelpEvent help(QEvent::ToolTip, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar, &help);
    QLabel* tip = nullptr;
    // Qt shows tool tips in a top-level label of its own with this object name; the visibility
    // test passes over one that is already hidden.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible())
            tip = qobject_cast<QLabel*>(widget);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(shownText(tip), text);
}

// The rows cover real tags with one left open, a comparison that merely resembles a tag, and
// entities that must not be decoded.
INSTANTIATE_TEST_SUITE_P(Window, SiteText,
                         ::testing::Values(MarkupCase{"Tags", "<b>新闻</b> - <i>首页"},
                                           MarkupCase{"Comparison", "a<b && c>d 的结果"},
                                           MarkupCase{"Entity", "&lt;天气&gt; &amp; 预报"}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
