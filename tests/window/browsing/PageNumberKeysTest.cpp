// Ctrl+1 … Ctrl+9 pressed as the user presses them, with the focus in the keyword field, which keeps what
// was typed into it.
#include "pages/model/PageActions.h"
#include "pages/tabs/CompareArea.h"
#include "pages/tabs/PageTabs.h"
#include "window/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

// The window active with pages T1, T3 and T4 shown (T2 closed), T3 current, and "ab12" typed into the keyword
// field, which holds the focus.
class PageNumberKeys : public MainWindowFixture {
protected:
    void SetUp() override {
        start();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        closePage(window->pages(), slots, 2);
        window->pageTabs()->selectByUser(3);
        ASSERT_EQ(window->pages().current(), 3);
        window->keywordField()->setFocus();
        QTest::keyClicks(window->keywordField(), QStringLiteral("ab12"));
        ASSERT_EQ(window->keywordField()->text(), QStringLiteral("ab12"));
        clearCalls();
    }
    void press(int digit, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_0 + digit), modifiers);
        QCoreApplication::processEvents();
    }
};

struct NumberKeyCase {
    const char* name;
    int digit;
    int current;         // the page current after the key
    const char* caption; // the window caption after it
};

void PrintTo(const NumberKeyCase& row, std::ostream* os) {
    *os << row.name;
}

class PageNumberKey : public PageNumberKeys, public ::testing::WithParamInterface<NumberKeyCase> {};

TEST_P(PageNumberKey, SelectsTheShownTabOfItsNumberAsAClickDoes) {
    press(GetParam().digit);
    EXPECT_EQ(window->pages().current(), GetParam().current);
    EXPECT_EQ(window->pageTabs()->currentIndex(), GetParam().current);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8(GetParam().caption));
    EXPECT_EQ(window->keywordField()->text(), QStringLiteral("ab12"));
    EXPECT_EQ(shownNumbered(), QList<int>({1, 3, 4}));
    for (const RecordingBrowser& browser : browsers)
        EXPECT_EQ(browser.calls, QStringList());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, PageNumberKey,
    ::testing::Values(NumberKeyCase{"OneIsTheHomeTab", 1, 0, "Quelmar--Tobrin V3.0 Tobrin"},
                      NumberKeyCase{"TwoIsTheFirstNumberedTab", 2, 1, "Quelmar--Tobrin V3.0 ty-1"},
                      NumberKeyCase{"ThreeSkipsTheClosedPage", 3, 3, "Quelmar--Tobrin V3.0 ty-3"},
                      NumberKeyCase{"FourIsTheFourthShownTab", 4, 4, "Quelmar--Tobrin V3.0 ty-4"},
                      // Past the shown tabs nothing changes.
                      NumberKeyCase{"FivePastTheTabs", 5, 3, "Quelmar--Tobrin V3.0 ty-3"},
                      NumberKeyCase{"EightPastTheTabs", 8, 3, "Quelmar--Tobrin V3.0 ty-3"},
                      NumberKeyCase{"NineIsTheLastShownTab", 9, 4, "Quelmar--Tobrin V3.0 ty-4"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PageNumberKeys, DigitsWithoutControlAreTyped) {
    press(3, Qt::NoModifier);
    press(9, Qt::KeypadModifier);
    EXPECT_EQ(window->keywordField()->text(), QStringLiteral("ab1239"));
    EXPECT_EQ(window->pages().current(), 3);
}

TEST_F(PageNumberKeys, InTheCompareViewActAsATabClick) {
    QTest::keyClick(window.get(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(window->pageTabs()->isComparing());
    ASSERT_EQ(window->pageTabs()->compareArea()->pages(), QList<int>({3, 4}));

    // The selected page comes first, the next shown pages after it, wrapping round.
    press(4);
    EXPECT_TRUE(window->pageTabs()->isComparing());
    EXPECT_EQ(window->pageTabs()->compareArea()->pages(), QList<int>({4, 1}));
    EXPECT_EQ(window->pages().current(), 4);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelmar--Tobrin V3.0 ty-4"));

    // The home page has no pane: back to the tabs.
    press(1);
    EXPECT_FALSE(window->pageTabs()->isComparing());
    EXPECT_EQ(window->pages().current(), PageSet::HomePage);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelmar--Tobrin V3.0 Tobrin"));
    EXPECT_EQ(window->keywordField()->text(), QStringLiteral("ab12"));
}

// A user finds the keys in the 处理 menu, under 转到页面.
TEST_F(PageNumberKeys, AreListedInTheProcessMenu) {
    auto* process = window->findChild<QMenu*>(QStringLiteral("Process"));
    ASSERT_NE(process, nullptr);
    QMenu* submenu = nullptr;
    for (QAction* item : process->actions())
        if (item->menu() && item->menu()->objectName() == QLatin1String("selectPageByNumber"))
            submenu = item->menu();
    ASSERT_NE(submenu, nullptr);
    EXPECT_EQ(submenu->title(), QStringLiteral("转到页面"));
    QStringList keys;
    for (QAction* item : submenu->actions())
        keys.append(item->shortcut().toString(QKeySequence::PortableText));
    EXPECT_EQ(keys,
              QStringList({QStringLiteral("Ctrl+1"), QStringLiteral("Ctrl+2"), QStringLiteral("Ctrl+3"),
                           QStringLiteral("Ctrl+4"), QStringLiteral("Ctrl+5"), QStringLiteral("Ctrl+6"),
                           QStringLiteral("Ctrl+7"), QStringLiteral("Ctrl+8"), QStringLiteral("Ctrl+9")}));
    submenu->actions().at(2)->trigger();
    EXPECT_EQ(window->pages().current(), 3);
    submenu->actions().at(1)->trigger();
    EXPECT_EQ(window->pages().current(), 1);
}

} // namespace
