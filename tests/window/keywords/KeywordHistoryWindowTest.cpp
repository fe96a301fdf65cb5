/*
 * Checks that searched keywords are kept, newest first, and offered again in the keyword field.
 * Keywords enter from a history file written before the start or from searches whose pages are
 * then loaded to their end. They are read back from the completer's popup, from keywordHistory()
 * and from the file. Where the popup is read after a change of the history, pending events have to
 * run first.
 */
#include "search/CategoryTabs.h"
#include "search/KeywordHistory.h"
#include "window/MainWindowFixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

namespace {

class KeywordHistoryWindow : public MainWindowFixture {
protected:
    // The window started on a history file that holds these keywords, newest first.
    void startWithHistory(const QStringList& keywords) {
        TempWorkDir::write(QStringLiteral("ls.qor"), KeywordHistory::toFileBytes(keywords));
        start();
    }
    QLineEdit* field() const { return window->keywordField(); }
    QCompleter* completer() const { return field()->completer(); }
    // The rows of the open popup, in order. A hidden popup gives an empty list, just as one
    // without rows would, so an empty result alone does not tell the two apart.
    QStringList offered() const {
        QStringList rows;
        if (!completer()->popup()->isVisible())
            return rows;
        // The completion model holds the rows that match what was typed, not the whole history.
        const QAbstractItemModel* model = completer()->completionModel();
        for (int row = 0; row < model->rowCount(); ++row)
            rows.append(model->index(row, 0).data().toString());
        return rows;
    }
    // Typing as the user does: Chinese comes from the input method, other text as keys.
    void type(const QString& text) {
        // The first character decides for the whole text, which must therefore not be empty: "t"
        // (0x74) goes in as key clicks, "天" (U+5929) as a commit of the input method.
        if (text.at(0).unicode() < 0x80) {
            QTest::keyClicks(field(), text);
            return;
        }
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(field(), &commit);
    }
    // A search whose pages then load, as their engines answer: the history is written once they have.
    void searchFor(const QString& keyword) {
        field()->setText(keyword);
        QTest::keyClick(field(), Qt::Key_Return);
        // Pages that are not shown have no part in the search, so they are passed over. The shown
        // ones must all end, since the history stays unwritten while one is pending.
        for (int page = 1; page <= PageSet::NumberedPages; ++page)
            if (window->pages().isShown(page)) {
                browsers[page].sendLoadStarted();
                browsers[page].sendLoadEnded();
            }
    }
    // Finds an item of the settings menu by its object name, and gives nullptr when the menu has
    // none; the item must be in that menu itself, not just in the window.
    QAction* settingsItem(const QString& name) const {
        auto* settings = window->menuBar()->findChild<QMenu*>(QStringLiteral("N7"));
        for (QAction* item : settings->actions())
            if (item->objectName() == name)
                return item;
        return nullptr;
    }
};

TEST_F(KeywordHistoryWindow, FieldCompletesFromTheHistoryAndDownOpensAll) {
    const QStringList history{QStringLiteral("天气预报"), QStringLiteral("Tobrin"), QStringLiteral("天空"),
                              QStringLiteral("tianqi"), QStringLiteral("Qt")};
    startWithHistory(history);
    window->activateWindow();
    // The popup and the key presses depend on keyboard focus, which needs an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    field()->setFocus();

    type(QStringLiteral("天"));
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("天气预报"), QStringLiteral("天空")}));
    field()->clear();
    // "Qt" contains a t too but is not offered: a keyword has to begin with what is typed.
    type(QStringLiteral("t"));
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("Tobrin"), QStringLiteral("tianqi")})) << "any case";
    // The field now holds "tO", which still finds "Tobrin" and no longer "tianqi".
    type(QStringLiteral("O"));
    EXPECT_EQ(offered(), QStringList{QStringLiteral("Tobrin")});
    QTest::keyClick(completer()->popup(), Qt::Key_Escape);
    EXPECT_FALSE(completer()->popup()->isVisible());

    field()->clear();
    // With the field empty, Down opens the whole history in its own order.
    QTest::keyClick(field(), Qt::Key_Down);
    EXPECT_EQ(offered(), history);
    // The first Down highlights "天气预报", the second "Tobrin".
    QTest::keyClick(completer()->popup(), Qt::Key_Down);
    QTest::keyClick(completer()->popup(), Qt::Key_Down);
    EXPECT_EQ(field()->text(), QStringLiteral("Tobrin")) << "the highlighted keyword stands in the field";
    clearCalls();
    // Enter searches what stands in the field, the chosen keyword, which then heads the list.
    QTest::keyClick(completer()->popup(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(field()->text(), QStringLiteral("Tobrin"));
    EXPECT_FALSE(completer()->popup()->isVisible());
    // Exactly one navigation: the Enter that picks the keyword must not start the search twice.
    EXPECT_EQ(browsers[1].navigations(), QStringList{QStringLiteral("http://ty.test/1?q=Tobrin&n=1")});
    field()->clear();
    QTest::keyClick(field(), Qt::Key_Down);
    // Still five keywords: "Tobrin" moved to the head and was not added a second time, and the
    // others kept their order.
    EXPECT_EQ(offered(),
              (QStringList{QStringLiteral("Tobrin"), QStringLiteral("天气预报"), QStringLiteral("天空"),
                           QStringLiteral("tianqi"), QStringLiteral("Qt")}));
}

// The list showed half an eleventh row under its ten; it holds whole rows only.
TEST_F(KeywordHistoryWindow, CompletionListShowsTenWholeRows) {
    QStringList history;
    // Chinese and Latin keywords alternate, so both scripts are among the ten visible rows if
    // their heights differ.
    for (int n = 0; n < 20; ++n)
        history.append(n % 2 ? QStringLiteral("天气%1").arg(n) : QStringLiteral("tianqi %1").arg(n));
    startWithHistory(history);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    field()->setFocus();
    QTest::keyClick(field(), Qt::Key_Down);
    QAbstractItemView* list = completer()->popup();
    ASSERT_TRUE(list->isVisible());
    // Row 9 is the tenth. QRect::bottom() is the last pixel inside the row, so one more is its
    // lower edge. When that equals the height of the viewport, the tenth row is whole and no
    // eleventh begins below it.
    EXPECT_EQ(list->visualRect(list->model()->index(9, 0)).bottom() + 1, list->viewport()->height());
}

TEST_F(KeywordHistoryWindow, SearchRecordsTheKeywordAndTheCompletionOffersIt) {
    startWithHistory({QStringLiteral("天空")});
    searchFor(QStringLiteral("天气"));
    searchFor(QStringLiteral("Qt"));
    searchFor(QStringLiteral("天空"));
    QCoreApplication::processEvents(); // the completion follows the history from the event loop
    // "天空" was last after the two other searches and is searched again: it goes to the head, and
    // its old place is gone, so three keywords remain and not four.
    EXPECT_EQ(
        TempWorkDir::read(QStringLiteral("ls.qor")),
        KeywordHistory::toFileBytes({QStringLiteral("天空"), QStringLiteral("Qt"), QStringLiteral("天气")}));
    field()->clear();
    type(QStringLiteral("天"));
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("天空"), QStringLiteral("天气")}));
}

TEST_F(KeywordHistoryWindow, SearchThatSendsNoKeywordRecordsNothing) {
    start("0\r\n", 7); // the seventh engine is sent its URL head alone
    // Leaves the seventh engine as the single one searched. With any other ticked, the keyword
    // would be sent and so recorded.
    for (int row = 0; row < 6; ++row)
        window->categoryTabs()->engineList(0)->item(row)->setCheckState(Qt::Unchecked);
    searchFor(QStringLiteral("只有第七个"));
    EXPECT_EQ(browsers[7].navigations(), QStringList{QStringLiteral("http://ty.test/7?q=")});
    // An empty keyword is the second way to send none, and it must not leave an entry either.
    searchFor(QString());
    EXPECT_TRUE(window->keywordHistory().isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("ls.qor")));
}

TEST_F(KeywordHistoryWindow, UnwritableHistoryIsToldOnceAndTheSearchGoesOn) {
    // The folder in the file's place makes the save fail while the search itself can go on.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("ls.qor")));
    start();
    clearCalls();
    searchFor(QStringLiteral("一"));
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("搜索历史无法保存到 ls.qor（这是一个文件夹）"));
    EXPECT_EQ(browsers[1].navigations(), QStringList{QStringLiteral("http://ty.test/1?q=%E4%B8%80&n=1")});
    searchFor(QStringLiteral("二"));
    // The second save fails as well, yet nothing is said this time.
    EXPECT_EQ(window->statusBar()->currentMessage(), QString());
    EXPECT_EQ(browsers[1].navigations().size(), 2);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
    // What was searched is still offered in this run.
    EXPECT_EQ(window->keywordHistory().keywords(), (QStringList{QStringLiteral("二"), QStringLiteral("一")}));
}

TEST_F(KeywordHistoryWindow, ClearingAsksFirstThenEmptiesFileAndCompletion) {
    startWithHistory({QStringLiteral("天气"), QStringLiteral("Qt")});
    QAction* clear = settingsItem(QStringLiteral("clearKeywordHistory"));
    ASSERT_NE(clear, nullptr) << "设置 has no 清除搜索历史";
    EXPECT_EQ(clear->text(), QStringLiteral("清除搜索历史"));

    // The scripted answer is No: the question has been shown, and both keywords must still be
    // there.
    dialogs.confirmAnswers = {false};
    clear->trigger();
    EXPECT_EQ(dialogs.shown,
              QStringList{QStringLiteral("confirm Quelmar之 Tobrin|确实要清除全部搜索历史吗？")});
    EXPECT_EQ(window->keywordHistory().keywords().size(), 2);

    dialogs.confirmAnswers = {true};
    clear->trigger();
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ls.qor")), "");
    EXPECT_TRUE(window->keywordHistory().isEmpty());
    QCoreApplication::processEvents();
    QTest::keyClick(field(), Qt::Key_Down);
    // Counts the rows of the model instead of calling offered(), which would be empty for a popup
    // that merely stayed hidden.
    EXPECT_EQ(completer()->completionModel()->rowCount(), 0);
}

TEST_F(KeywordHistoryWindow, ClearThatCannotWriteShowsTheFileError) {
    start();
    // The first save succeeds, and the folder takes the file's place afterwards, so that the
    // clearing is what fails. The user asked for it, so the failure comes as an error box, where a
    // failed save after a search is told in the status line.
    searchFor(QStringLiteral("天气"));
    ASSERT_TRUE(QFile::remove(QStringLiteral("ls.qor")));
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("ls.qor")));
    settingsItem(QStringLiteral("clearKeywordHistory"))->trigger();
    EXPECT_EQ(dialogs.shown.last(), QStringLiteral("error Cannot create file ls.qor"));
}

// The selection searched from a page's menu, in navigator mode: search mode comes first, then the search.
TEST_F(KeywordHistoryWindow, SelectionSearchFromNavigatorModeSwitchesToSearchMode) {
    start();
    window->enterNavigatorMode();
    clearCalls();
    window->searchSelectedText(QStringLiteral("北京 天气"));
    EXPECT_TRUE(window->action(QStringLiteral("N1"))->isChecked());
    EXPECT_FALSE(window->action(QStringLiteral("N3"))->isChecked());
    EXPECT_TRUE(window->keywordBar()->isVisibleTo(window.get()));
    EXPECT_FALSE(navigatorStandIn.isVisible());
    EXPECT_EQ(field()->text(), QStringLiteral("北京 天气"));
    // The space in the selection is sent as %20, and each Chinese character as the three bytes of
    // its UTF-8 form.
    EXPECT_EQ(browsers[1].navigations(),
              QStringList{QStringLiteral("http://ty.test/1?q=%E5%8C%97%E4%BA%AC%20%E5%A4%A9%E6%B0%94&n=1")});
    // The pages have not loaded yet: the history in memory takes the keyword at once, and the file
    // alone waits for them.
    EXPECT_EQ(window->keywordHistory().keywords(), QStringList{QStringLiteral("北京 天气")});
}

} // namespace
