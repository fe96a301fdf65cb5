#include "pages/tabs/MultiRowTabBar.h"
#include "pages/tabs/PageTabs.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Eleven tabs, as the main window has, with captions long enough to need several rows in a narrow bar.
class TabBarRows : public ::testing::Test {
protected:
    MultiRowTabBar bar;

    void SetUp() override {
        bar.addTab(QStringLiteral("Tobrin"));
        for (int k = 1; k <= 10; ++k)
            bar.addTab(QStringLiteral("搜索引擎结果页 %1").arg(k));
        bar.show(); // a hidden widget takes its size only when shown
    }

    // Every shown tab lies inside the bar, on a row of its own height, and no two overlap.
    void expectTabsTileTheBar() const {
        for (int a = 0; a < bar.count(); ++a) {
            if (!bar.isTabVisible(a))
                continue;
            const QRect rect = bar.tabRect(a);
            EXPECT_TRUE(bar.rect().contains(rect)) << a;
            for (int b = a + 1; b < bar.count(); ++b)
                EXPECT_FALSE(bar.isTabVisible(b) && rect.intersects(bar.tabRect(b))) << a << " " << b;
        }
    }
};

TEST_F(TabBarRows, WrapsIntoRowsThatFillTheWidthWhenNarrowAndUsesOneRowWhenWide) {
    const int rowHeight = bar.minimumSizeHint().height();
    bar.resize(bar.sizeHint().width() + 10, rowHeight);
    EXPECT_EQ(bar.rowCount(), 1);
    EXPECT_EQ(bar.heightForWidth(bar.width()), rowHeight);

    bar.resize(400, bar.heightForWidth(400));
    ASSERT_GT(bar.rowCount(), 2);
    EXPECT_EQ(bar.height(), bar.rowCount() * rowHeight);
    expectTabsTileTheBar();
    // Several rows are stretched edge to edge.
    for (int tab = 0; tab < bar.count(); ++tab) {
        const int right = bar.tabRect(tab).right();
        const bool endsItsRow = bar.tabAt(QPoint(right + 2, bar.tabRect(tab).center().y())) < 0;
        if (endsItsRow) {
            EXPECT_EQ(right, bar.width() - 1) << tab;
        }
    }
}

TEST_F(TabBarRows, ClickInAnotherRowSelectsTheTabAndBringsItsRowNextToThePages) {
    bar.resize(400, bar.heightForWidth(400));
    const int last = bar.count() - 1;
    ASSERT_GT(bar.tabRect(last).top(), 0);
    QSignalSpy changed(&bar, &MultiRowTabBar::currentChanged);

    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(last).center());

    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), last);
    EXPECT_EQ(bar.currentIndex(), last);
    EXPECT_EQ(bar.tabRect(last).top(), 0);
    EXPECT_GT(bar.tabRect(0).top(), 0);
    expectTabsTileTheBar();
}

TEST_F(TabBarRows, LoadingIconsComingAndGoingMoveNoTabToAnotherRow) {
    for (const int width : {bar.sizeHint().width(), 400, 700}) {
        bar.resize(width, bar.heightForWidth(width));
        std::vector<int> rowTops;
        for (int tab = 0; tab < bar.count(); ++tab)
            rowTops.push_back(bar.tabRect(tab).top());
        const int rows = bar.rowCount();

        const QIcon loading(QStringLiteral(":/icons/glyphs/loading.png"));
        ASSERT_FALSE(loading.isNull());
        for (int tab = 1; tab < bar.count(); ++tab)
            bar.setTabIcon(tab, loading);
        EXPECT_EQ(bar.rowCount(), rows) << width;
        EXPECT_EQ(bar.heightForWidth(width), bar.height()) << width;
        for (int tab = 0; tab < bar.count(); ++tab)
            EXPECT_EQ(bar.tabRect(tab).top(), rowTops[tab]) << width << " " << tab;
        for (int tab = 1; tab < bar.count(); ++tab)
            bar.setTabIcon(tab, QIcon());
    }
}

TEST_F(TabBarRows, HiddenTabsTakeNoRoomAndAreSkippedByTheArrowKeys) {
    bar.setTabVisible(1, false);
    bar.setTabVisible(2, false);
    bar.resize(2000, bar.heightForWidth(2000));
    EXPECT_TRUE(bar.tabRect(1).isEmpty());
    EXPECT_EQ(bar.tabRect(3).left(), bar.tabRect(0).right() + 1);
    QSignalSpy changed(&bar, &MultiRowTabBar::currentChanged);

    QTest::keyClick(&bar, Qt::Key_Right);
    EXPECT_EQ(bar.currentIndex(), 3);
    QTest::keyClick(&bar, Qt::Key_Left);
    EXPECT_EQ(bar.currentIndex(), 0);
    QTest::keyClick(&bar, Qt::Key_Left); // nothing further left
    EXPECT_EQ(bar.currentIndex(), 0);
    EXPECT_EQ(changed.count(), 2);
}

// Turns the wheel over the bar by an angle in eighths of a degree, positive away from the user.
void turnWheel(MultiRowTabBar& bar, QPoint angle) {
    const QPointF at = bar.tabRect(0).center();
    QWheelEvent event(at, bar.mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&bar, &event);
}

TEST_F(TabBarRows, TheWheelSelectsTheShownTabBeforeOrAfterPerWholeStep) {
    for (int tab : {2, 3, 5})
        bar.setTabVisible(tab, false);
    QSignalSpy changed(&bar, &MultiRowTabBar::currentChanged);
    const struct {
        QPoint angle;
        int current;
    } turns[] = {
        {{0, -120}, 1}, // one step down: the next tab
        {{0, -240}, 6}, // two steps, past the hidden tabs
        {{0, 120}, 4},  // up: the tab before
        {{0, -60}, 4},  // half a step moves nothing yet
        {{0, -60}, 6},  // the other half does
        {{0, -60}, 6},  // half a step down ...
        {{0, 60}, 6},   // ... then half up: the halves do not add up
        {{0, 60}, 4},   // but two halves up do
        {{-120, 0}, 6}, // a sideways wheel: right for the next tab
        {{0, 1200}, 0}, // ten steps up stop at the first tab
        {{0, 120}, 0},  // nothing before it
    };
    QList<int> expected;
    for (const auto& turn : turns) {
        const int before = bar.currentIndex();
        turnWheel(bar, turn.angle);
        EXPECT_EQ(bar.currentIndex(), turn.current) << turn.angle.x() << "," << turn.angle.y();
        if (turn.current != before)
            expected.append(turn.current);
    }
    QList<int> reported;
    for (const QList<QVariant>& signal : changed)
        reported.append(signal.at(0).toInt());
    EXPECT_EQ(reported, expected);
}

TEST_F(TabBarRows, AMiddleClickAsksToCloseTheTabWithoutSelectingIt) {
    bar.resize(2000, bar.heightForWidth(2000));
    QSignalSpy closing(&bar, &MultiRowTabBar::tabCloseRequested);
    QSignalSpy changed(&bar, &MultiRowTabBar::currentChanged);

    QTest::mouseClick(&bar, Qt::MiddleButton, {}, bar.tabRect(4).center());
    ASSERT_EQ(closing.count(), 1);
    EXPECT_EQ(closing.at(0).at(0).toInt(), 4);

    // Pressed on one tab and let go on another, or off the tabs: nothing.
    QTest::mousePress(&bar, Qt::MiddleButton, {}, bar.tabRect(4).center());
    QTest::mouseRelease(&bar, Qt::MiddleButton, {}, bar.tabRect(5).center());
    QTest::mousePress(&bar, Qt::MiddleButton, {}, bar.tabRect(4).center());
    QTest::mouseRelease(&bar, Qt::MiddleButton, {}, QPoint(bar.width() - 2, 2));
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(bar.currentIndex(), 0);
}

TEST(PageTabsRows, PagesShrinkAboveATabBarOfSeveralRows) {
    PageSet pages;
    for (int page = 1; page < PageSet::PageCount; ++page)
        pages.setCaption(page, "http://www.example.org/search?q=" + QByteArray::number(page));
    PageTabs tabs(pages);
    for (int page = 0; page < PageSet::PageCount; ++page)
        tabs.addTab(new QLabel(QStringLiteral("page")), QString());
    tabs.sync();
    tabs.resize(500, 400);
    tabs.show();
    QApplication::processEvents();

    const MultiRowTabBar* bar = tabs.tabBar();
    ASSERT_GT(bar->rowCount(), 1);
    EXPECT_EQ(bar->height(), bar->heightForWidth(500));
    EXPECT_EQ(bar->geometry().bottom(), tabs.height() - 1);
    EXPECT_EQ(tabs.currentWidget()->geometry().bottom() + 1, bar->y());
    EXPECT_EQ(tabs.tabText(3), QStringLiteral("http://www.example.org/search?q=3"));
}

} // namespace
