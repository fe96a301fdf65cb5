/*
 * Runs a real navigator window against list files in a temporary working folder and checks what it
 * shows, what it writes to disk, and what it asks of the pages and dialogs. The window is built on
 * first use and reads its files then, so a test that changes the starting files must do so before
 * touching any control. The tests and the window share one page set, one slot table and one dialog
 * script, which lets a test set up busy pages beforehand and inspect them afterwards. Site lists
 * are GB text with CRLF line ends, a name line followed by an address line for each site. Three
 * parameterised suites extend the same fixture to repeat one scenario over several cases.
 */
#include "navigator/NavigatorWindow.h"
#include "core/GbText.h"
#include "pages/model/PageSet.h"
#include "pages/model/PageSlotTable.h"
#include "support/QtPrinting.h"
#include "support/RecordingBrowser.h"
#include "support/ScriptedDialogs.h"
#include "support/TempWorkDir.h"

#include <QAction>
#include <QDirIterator>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

namespace {

// The window fixture: default list 新浪, 搜狐, 网易; common list 综合 with 人民网; all lists 综合 with 新华网
// and 中国网, 新闻 with 中新网; the tree file lists 缺省, 综合 and 我的书签 (which has no list file).
const QString FixtureFolder = QString::fromUtf8(TOBRIN_TEST_DATA) + QStringLiteral("/navigator/window");

// Ends each line with CRLF, the last one included, as the window itself writes them. No lines give
// no bytes, which is how the EmptyList case gets a list file without sites.
QByteArray gbLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += toGb(line) + "\r\n";
    return bytes;
}

// Decodes the whole file but leaves the CRLFs in place, so expected texts must spell out the line
// ends too.
QString readGb(const QString& path) {
    return fromGb(TempWorkDir::read(path));
}

// The fixture bears the same name as the class it tests. Inside this namespace the plain name
// means the fixture, so the tested window has to be written ::NavigatorWindow.
class NavigatorWindow : public ::testing::Test {
protected:
    // The browsers are attached and the fixture files copied here, before any window exists. The
    // members are already constructed when this body runs, so dir is in place for the copy. A page
    // number is also the index of its browser.
    NavigatorWindow() {
        for (int page = 0; page < PageSet::PageCount; ++page)
            pages.setBrowser(page, &browsers[size_t(page)]);
        TempWorkDir::copyFolder(FixtureFolder);
    }

    ::NavigatorWindow& form() {
        // Creation is put off to the first call because the window reads the default list and the
        // tree file as it is built. Tests rely on this to remove or rewrite those files first;
        // later calls return the same window.
        if (!m_form)
            m_form = std::make_unique<::NavigatorWindow>(pages, slots, dialogs);
        return *m_form;
    }
    // Finds a child by its object name and yields null when there is none of that type. It goes
    // through form(), so a lookup is enough to create the window.
    template <typename Widget> Widget* control(const QString& name) {
        return form().findChild<Widget*>(name);
    }
    QTreeView* list() { return control<QTreeView>(QStringLiteral("ListView1")); }

    // Reads the model rather than the file, so it also sees names edited on screen. Column 0 holds
    // the names and column 1 the addresses.
    QStringList listColumn(int column) {
        QStringList texts;
        const QAbstractItemModel* model = list()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts.append(model->data(model->index(row, column)).toString());
        return texts;
    }
    // Looks at top-level nodes alone; nested ones would not be counted.
    QStringList treeTexts(const QString& tree) {
        QStringList texts;
        auto* widget = control<QTreeWidget>(tree);
        for (int i = 0; i < widget->topLevelItemCount(); ++i)
            texts.append(widget->topLevelItem(i)->text(0));
        return texts;
    }
    // Replaces any earlier selection with the whole row. It selects without moving the current
    // index, unlike a mouse click, which does both.
    void selectRow(int row) {
        list()->selectionModel()->select(list()->model()->index(row, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Makes the node current, which is what the window's commands then work on. The text must
    // match exactly one node at any depth. A failed assertion leaves this helper alone, and the
    // calling test runs on.
    void selectNode(const QString& tree, const QString& text) {
        auto* widget = control<QTreeWidget>(tree);
        const QList<QTreeWidgetItem*> found = widget->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        widget->setCurrentItem(found.first());
    }
    // Stands for a click without needing a visible window: the node is made current, then the
    // window is told to show its list. It does not switch tabs, so after clickAll the second tab
    // stays in front.
    void clickCommon(const QString& text) {
        selectNode(QStringLiteral("TreeView1"), text);
        form().showSelectedCommonCategory();
    }
    // Brings the second tab to the front first and leaves it there, which matters to commands that
    // depend on the current tab.
    void clickAll(const QString& text) {
        control<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        selectNode(QStringLiteral("TreeView2"), text);
        form().showSelectedAllCategory();
    }
    // Fills the two fields addSite reads. Either may be empty.
    void setFields(const QString& name, const QString& address) {
        control<QLineEdit>(QStringLiteral("Edit1"))->setText(name);
        control<QLineEdit>(QStringLiteral("Edit2"))->setText(address);
    }
    // Snapshot of the ten slots as 0 or 1, for comparison in one expectation. Slots count from 0
    // and pages from 1 here, so slot 2 belongs to page 3.
    std::array<int, 10> flags() {
        std::array<int, 10> values{};
        for (int slot = 0; slot < 10; ++slot)
            values[size_t(slot)] = slots.inUse(slot);
        return values;
    }

    // Declared first so that the working folder exists before the other members and outlives them.
    TempWorkDir dir;
    PageSet pages;
    PageSlotTable slots;
    std::array<RecordingBrowser, PageSet::PageCount> browsers;
    // Logs each box in shown as its kind followed by its text. Questions take their replies in
    // order from confirmAnswers and inputAnswers.
    ScriptedDialogs dialogs;

private:
    // Declared last and so destroyed first, while the pages, slots and dialogs handed to the
    // window still exist.
    std::unique_ptr<::NavigatorWindow> m_form;
};

const QStringList DefaultSites{QStringLiteral("新浪"), QStringLiteral("搜狐"), QStringLiteral("网易")};

TEST_F(NavigatorWindow, CreationShowsDefaultListAndTreeFile) {
    EXPECT_EQ(form().windowTitle(), QStringLiteral("Quelmar导航"));
    EXPECT_TRUE(form().windowFlags().testFlags(Qt::Tool | Qt::WindowStaysOnTopHint));
    // Against the top edge of the screen, its caption bar whole (offscreen, the screen's top is 0).
    EXPECT_EQ(form().geometry(), QRect(297, 0, 429, 303));
    EXPECT_EQ(listColumn(0), DefaultSites);
    EXPECT_EQ(listColumn(1).first(), QStringLiteral("http://www.sina.com.cn"));
    // The path is relative, so it depends on the working folder of the test.
    EXPECT_EQ(form().navigator().currentListPath(), QStringLiteral("dh/za/缺省.txt"));
    EXPECT_EQ(form().navigator().navigatorFullHeight(), 277);
    // The tree file sets the nodes of the common tree, three here, while the other tree has
    // fifteen categories that the file does not list.
    EXPECT_EQ(treeTexts(QStringLiteral("TreeView1")),
              QStringList({QStringLiteral("缺省"), QStringLiteral("综合"), QStringLiteral("我的书签")}));
    EXPECT_EQ(treeTexts(QStringLiteral("TreeView2")).size(), 15);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(NavigatorWindow, CreationWithoutTreeFileKeepsBuiltInCategories) {
    // Must come before the first use of a control, since the window reads the tree file when it is
    // created. The default list is read earlier than the tree file, so it is still shown.
    QFile::remove(QStringLiteral("qor.qor"));
    EXPECT_EQ(treeTexts(QStringLiteral("TreeView1")).size(), 18);
    EXPECT_EQ(treeTexts(QStringLiteral("TreeView1")).last(), QStringLiteral("医药保健"));
    EXPECT_EQ(listColumn(0), DefaultSites);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error Cannot open file qor.qor")});
}

TEST_F(NavigatorWindow, CreationWithoutDefaultListStopsThereAndWindowStillWorks) {
    QFile::remove(QStringLiteral("dh/za/缺省.txt"));
    // With no list read, the model still holds a single row instead of none.
    EXPECT_EQ(list()->model()->rowCount(), 1);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error Cannot open file dh/za/缺省.txt")});
    EXPECT_EQ(form().navigator().currentListPath(), QString());
    EXPECT_EQ(form().navigator().navigatorFullHeight(), 0);
    // The tree file is present, yet the common tree has its eighteen built-in nodes: the failed
    // default list ended the start-up before the tree file was read. This also explains why there
    // is just one error.
    EXPECT_EQ(treeTexts(QStringLiteral("TreeView1")).size(), 18);
    // No full height was recorded, so rolling down gives 303, the height the window was created
    // with, where a normal start gives 263. Rolling up gives 52 in both cases.
    form().rollDown();
    EXPECT_EQ(form().height(), 303);
    form().rollUp();
    EXPECT_EQ(form().height(), 52);
    // The failed start does not block later clicks: a list that exists opens and replaces the
    // placeholder row.
    clickCommon(QStringLiteral("综合"));
    EXPECT_EQ(listColumn(0), QStringList{QStringLiteral("人民网")});
}

TEST_F(NavigatorWindow, RollsDownOnActivationAndUpOnDeactivation) {
    // The rolls are called directly, without activating the window. They change the height alone;
    // position and width must stay as created.
    form().rollDown();
    EXPECT_EQ(form().height(), 263);
    form().rollUp();
    EXPECT_EQ(form().height(), 52);
    EXPECT_EQ(form().geometry().topLeft(), QPoint(297, 0));
    EXPECT_EQ(form().width(), 429);
}

TEST_F(NavigatorWindow, ClickOnEachTreeShowsItsList) {
    clickCommon(QStringLiteral("综合"));
    EXPECT_EQ(listColumn(0), QStringList{QStringLiteral("人民网")});
    EXPECT_EQ(form().navigator().currentListPath(), QStringLiteral("dh/za/综合.txt"));
    // A click in the common tree sets no counterpart. The name is filled by a click in the other
    // tree and later tells addSiteToMatchingCommonCategory which common list to extend.
    EXPECT_EQ(form().navigator().counterpartListName(), QString());

    // Gives the next click a selection to clear. Without it, the check below that nothing is
    // selected would pass even if a new list kept the old selection.
    selectRow(0);
    clickAll(QStringLiteral("综合"));
    EXPECT_EQ(listColumn(0), QStringList({QStringLiteral("新华网"), QStringLiteral("中国网")}));
    EXPECT_EQ(form().navigator().currentListPath(), QStringLiteral("dh/sy/综合.txt"));
    EXPECT_EQ(form().navigator().counterpartListName(), QStringLiteral("综合.txt"));
    EXPECT_FALSE(list()->selectionModel()->hasSelection());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(NavigatorWindow, ClickOnCategoryWithoutListKeepsTheShownList) {
    // Neither category has a list file, so each click ends in one error and leaves the rows and
    // the current path untouched.
    clickCommon(QStringLiteral("我的书签"));
    clickAll(QStringLiteral("游戏"));
    EXPECT_EQ(dialogs.shown, QStringList({QStringLiteral("error Cannot open file dh/za/我的书签.txt"),
                                          QStringLiteral("error Cannot open file dh/sy/游戏.txt")}));
    EXPECT_EQ(listColumn(0), DefaultSites);
    EXPECT_EQ(form().navigator().currentListPath(), QStringLiteral("dh/za/缺省.txt"));
    // The counterpart follows the clicked category even though its list failed to open, so it can
    // differ from the category on screen.
    EXPECT_EQ(form().navigator().counterpartListName(), QStringLiteral("游戏.txt"));
}

TEST_F(NavigatorWindow, TreeNameLeavingItsFolderIsNeverOpened) {
    // Written before the window exists, so this name becomes the sole node of the common tree. The
    // path it forms resolves to dh/sy/综合.txt, which is in the fixture; the error therefore shows a
    // refusal, not an absent file.
    TempWorkDir::write(QStringLiteral("qor.qor"), gbLines({QStringLiteral("../sy/综合")}));
    clickCommon(QStringLiteral("../sy/综合"));
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error Cannot open file dh/za/../sy/综合.txt")});
    EXPECT_EQ(listColumn(0), DefaultSites);
}

TEST_F(NavigatorWindow, OpenOneUsesFirstFreePageAndMakesItCurrent) {
    // Slots 0, 1 and 3 are taken, so the first free one is slot 2, which is page 3. The gap shows
    // that the search takes the lowest free slot and not the one after the last used.
    for (int slot : {0, 1, 3})
        slots.setInUse(slot, true);
    selectRow(1);
    form().openSelectedSite();
    EXPECT_EQ(pages.current(), 3);
    EXPECT_TRUE(pages.isShown(3));
    // Captions are kept as GB bytes, hence the conversion before comparing.
    EXPECT_EQ(pages.caption(3), toGb(QStringLiteral("搜狐")));
    EXPECT_EQ(flags(), (std::array<int, 10>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(browsers[3].calls, QStringList{QStringLiteral("navigate http://www.sohu.com")});
    EXPECT_EQ(pages.windowCaption(), QStringLiteral("Quelmar--Tobrin V3.0 http://www.sohu.com"));
}

TEST_F(NavigatorWindow, OpenOneWithoutRowOrFreePageChangesNothing) {
    // With no row selected the command does nothing and stays silent. The message further down is
    // for full pages only.
    form().openSelectedSite();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    for (int slot = 0; slot < 10; ++slot)
        slots.setInUse(slot, true);
    selectRow(0);
    const QString caption = pages.windowCaption();
    form().openSelectedSite();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("information 没有空闲的浏览页可以使用")});
    EXPECT_EQ(pages.windowCaption(), caption);
    // Page 1 is still current, so neither attempt moved to another page.
    EXPECT_EQ(pages.current(), 1);
    for (const RecordingBrowser& browser : browsers)
        EXPECT_TRUE(browser.calls.isEmpty());
}

// One run of open all: the list length, the row selected beforehand, and the rows expected to
// open. No selection means opening starts at row 0.
struct OpenAllCase {
    const char* name;
    int rows;
    std::optional<int> selected;
    QList<int> opened; // rows expected in T1, T2, ...
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Failure output then gives the case name instead of raw bytes.
void PrintTo(const OpenAllCase& row, std::ostream* os) {
    *os << row.name;
}

class NavigatorOpenAll : public NavigatorWindow, public ::testing::WithParamInterface<OpenAllCase> {};

TEST_P(NavigatorOpenAll, ClosesEveryPageThenOpensRowsFromTheSelectedOne) {
    QStringList lines;
    // Two lines for each row, numbered from 0, so a caption or address on a page tells which row
    // it came from.
    for (int row = 0; row < GetParam().rows; ++row)
        lines << QStringLiteral("站点%1").arg(row) << QStringLiteral("http://site%1.example/").arg(row);
    // Has to precede selectRow, which creates the window and with it reads this file.
    TempWorkDir::write(QStringLiteral("dh/za/缺省.txt"), gbLines(lines));
    if (GetParam().selected)
        selectRow(*GetParam().selected);
    const QString captionBefore = pages.windowCaption();
    form().openAllSites();

    const QList<int>& opened = GetParam().opened;
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        // Pages are filled from 1 without gaps. For Row7Of25, opened holds 7, 8 and 9, so pages 1
        // to 3 are used and pages 4 to 10 must be hidden with their slots free.
        const bool used = k <= opened.size();
        EXPECT_EQ(pages.isShown(k), used);
        EXPECT_EQ(slots.inUse(k - 1), used);
        // Each of the ten pages is stopped first, used or not, and a used one then navigates once.
        // Comparing the whole call list checks the order as well.
        QStringList calls{QStringLiteral("stop")};
        if (used) {
            const int row = opened.at(k - 1);
            EXPECT_EQ(pages.caption(k), toGb(QStringLiteral("站点%1").arg(row)));
            calls << QStringLiteral("navigate http://site%1.example/").arg(row);
        }
        EXPECT_EQ(browsers[size_t(k)].calls, calls);
    }
    // Open all ends on the home page, while the window caption keeps the address opened last, that
    // of row 9 in the Row7Of25 case. With an empty list the caption does not change.
    EXPECT_EQ(pages.current(), PageSet::HomePage);
    EXPECT_EQ(pages.windowCaption(),
              opened.isEmpty()
                  ? captionBefore
                  : QStringLiteral("Quelmar--Tobrin V3.0 http://site%1.example/").arg(opened.last()));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The limit is the tenth row of the list, not ten rows from the selection: Row7Of25 opens three
// rows although fifteen more follow. FirstTenOfTwelve shows the same limit with nothing selected.
INSTANTIATE_TEST_SUITE_P(
    Lists, NavigatorOpenAll,
    ::testing::Values(OpenAllCase{"ThreeRows", 3, std::nullopt, {0, 1, 2}},
                      OpenAllCase{"FirstTenOfTwelve", 12, std::nullopt, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                      OpenAllCase{"Row7Of25", 25, 7, {7, 8, 9}},
                      OpenAllCase{"EmptyList", 0, std::nullopt, {}}),
    [](const auto& row) { return std::string(row.param.name); });

// Open all opens rows from the selected one up to the tenth: from a row past it there is nothing to open, and
// the pages are not closed for nothing. The user is told why, before any question.
TEST_F(NavigatorWindow, OpenAllFromARowPastTheTenthSaysWhyAndClosesNothing) {
    QStringList lines;
    for (int row = 0; row < 25; ++row)
        lines << QStringLiteral("站点%1").arg(row) << QStringLiteral("http://site%1.example/").arg(row);
    TempWorkDir::write(QStringLiteral("dh/za/缺省.txt"), gbLines(lines));
    // Rows count from 0, so 10 is the first one past the limit and 12 lies well beyond it. The
    // message counts from 1 and names them as 11 and 13.
    for (int row : {12, 10}) {
        SCOPED_TRACE(row);
        dialogs.shown.clear();
        // A busy, visible page would normally bring up the confirmation. Here it must survive, and
        // the explanation must be the only box shown.
        slots.setInUse(4, true);
        pages.show(5);
        selectRow(row);
        form().openAllSites();
        EXPECT_EQ(dialogs.shown,
                  QStringList{QStringLiteral("information 群开从选中的网站起打开，到列表的第 10 "
                                             "行为止。选中的是第 %1 行，没有可打开的网站，"
                                             "正在浏览的网页没有关闭。")
                                  .arg(row + 1)});
        EXPECT_EQ(flags(), (std::array<int, 10>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
        EXPECT_TRUE(pages.isShown(5));
        for (const RecordingBrowser& browser : browsers)
            EXPECT_TRUE(browser.calls.isEmpty());
    }
    // The tenth row still opens.
    dialogs.shown.clear();
    // Row 9 is the tenth and last row that can open. Slot 4 is still in use and no answer is
    // scripted, yet the opening goes ahead: slot 4 is freed and row 9 lands in slot 0.
    selectRow(9);
    form().openAllSites();
    EXPECT_EQ(flags(), (std::array<int, 10>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(pages.caption(1), toGb(QStringLiteral("站点9")));
}

TEST_F(NavigatorWindow, OpenAllAsksWhenAPageIsInUseAndCancelChangesNothing) {
    slots.setInUse(4, true);
    // The answers are used in order: the first open all is refused, the second accepted.
    dialogs.confirmAnswers = {false, true};
    form().openAllSites();
    EXPECT_EQ(dialogs.shown,
              QStringList{QStringLiteral("confirm 请确认|确认群开,并关闭现在正在浏览的所有网页")});
    // Refusing leaves the busy slot as it was, and page 1 is not even stopped, so the question
    // comes before any page is closed.
    EXPECT_TRUE(slots.inUse(4));
    EXPECT_TRUE(browsers[1].calls.isEmpty());
    form().openAllSites();
    // After consent slot 4 is released and the three default sites take slots 0 to 2.
    EXPECT_EQ(flags(), (std::array<int, 10>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(NavigatorWindow, AddSiteAppendsRowAndRewritesTheShownList) {
    // An address without a name is accepted. Its name is written as an empty line, which keeps the
    // name and address lines of the file in pairs.
    setFields(QString(), QStringLiteral("http://x.example"));
    form().addSite();
    EXPECT_EQ(listColumn(0).size(), 4);
    EXPECT_EQ(
        readGb(QStringLiteral("dh/za/缺省.txt")),
        QStringLiteral(
            "新浪\r\nhttp://www.sina.com.cn\r\n搜狐\r\nhttp://www.sohu.com\r\n网易\r\nhttp://www.163.com\r\n"
            "\r\nhttp://x.example\r\n"));
    // With both fields empty the site is refused, and the list keeps its four rows.
    setFields(QString(), QString());
    form().addSite();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("information 请输入数据")});
    EXPECT_EQ(listColumn(0).size(), 4);
}

TEST_F(NavigatorWindow, AddSiteOnAllTabWarnsThenWritesTheShownList) {
    clickCommon(QStringLiteral("综合"));
    // Switching the tab does not change which list is shown. The new site therefore still goes to
    // the common list opened above, and the box is a warning that does not stop the addition.
    control<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    setFields(QStringLiteral("新站"), QStringLiteral("http://n.example"));
    form().addSite();
    EXPECT_EQ(dialogs.shown,
              QStringList{QStringLiteral("information 尽量不要把网站添加到所有中,请添加到常用的分类中")});
    EXPECT_EQ(readGb(QStringLiteral("dh/za/综合.txt")),
              QStringLiteral("人民网\r\nhttp://www.people.com.cn\r\n新站\r\nhttp://n.example\r\n"));
}

TEST_F(NavigatorWindow, DeleteSiteWritesRemainingRowsWithNamesEditedInPlace) {
    QAbstractItemModel* model = list()->model();
    // Stands for typing over a name in the list. The edited name reaches the file through the
    // rewrite that deleting a row performs, because that rewrite takes its rows from the model.
    model->setData(model->index(0, 0), QStringLiteral("新浪网"));
    EXPECT_EQ(readGb(QStringLiteral("dh/za/缺省.txt")).left(2), QStringLiteral("新浪"));
    // Nothing is selected yet, so this removes no row and shows no message.
    form().deleteSite();
    EXPECT_EQ(listColumn(0).size(), 3);
    selectRow(1);
    form().deleteSite();
    EXPECT_EQ(listColumn(0), QStringList({QStringLiteral("新浪网"), QStringLiteral("网易")}));
    EXPECT_EQ(readGb(QStringLiteral("dh/za/缺省.txt")),
              QStringLiteral("新浪网\r\nhttp://www.sina.com.cn\r\n网易\r\nhttp://www.163.com\r\n"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// Finds an entry of the list's context menu by its text and returns null if none matches, so
// callers must check before triggering it.
QAction* listMenuItem(::NavigatorWindow& form, const QString& text) {
    for (QAction* action : form.findChild<QMenu*>(QStringLiteral("PopupMenu1"))->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// A second delete, which asks nothing, and an open all would otherwise act on a row the user never chose.
TEST_F(NavigatorWindow, DeleteLeavesNoRowSelected) {
    QAction* deleteItem = listMenuItem(form(), QStringLiteral("删除"));
    ASSERT_NE(deleteItem, nullptr);
    // The window must be on screen so that the row has a rectangle to click.
    form().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
    // A real click sets the current index along with the selection. Both have to be gone after the
    // delete, since either could carry a leftover row into the next command.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualRect(list()->model()->index(1, 0)).center());
    ASSERT_EQ(list()->selectionModel()->selectedRows().value(0).row(), 1);
    deleteItem->trigger();
    EXPECT_FALSE(list()->selectionModel()->hasSelection());
    EXPECT_FALSE(list()->selectionModel()->currentIndex().isValid());
    // With nothing selected this second trigger must remove nothing.
    deleteItem->trigger();
    EXPECT_EQ(listColumn(0), QStringList({QStringLiteral("新浪"), QStringLiteral("网易")}));
    // With no selection, opening starts at row 0, so page 1 gets 新浪. A selection left on row 1
    // would have started at 网易 instead.
    form().openAllSites();
    EXPECT_EQ(pages.caption(1), toGb(QStringLiteral("新浪")));
    EXPECT_EQ(pages.caption(2), toGb(QStringLiteral("网易")));
}

TEST_F(NavigatorWindow, ClickBesideTheCommonNodesKeepsTheSelectedNodeAndItsList) {
    form().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
    auto* tree = control<QTreeWidget>(QStringLiteral("TreeView1"));
    QTreeWidgetItem* node = tree->findItems(QStringLiteral("综合"), Qt::MatchExactly).first();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    ASSERT_EQ(listColumn(0), QStringList{QStringLiteral("人民网")});
    // Halfway across and five pixels above the bottom edge, below the last node. The assertion
    // that follows confirms that no node lies there.
    const QPoint beside(tree->viewport()->width() / 2, tree->viewport()->height() - 5);
    ASSERT_EQ(tree->itemAt(beside), nullptr);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, beside);
    // A double click beside the nodes has to be as harmless as a single one.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, beside);
    EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>{node});
    EXPECT_EQ(listColumn(0), QStringList{QStringLiteral("人民网")});
    EXPECT_EQ(form().navigator().currentListPath(), QStringLiteral("dh/za/综合.txt"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The name column keeps its width and the addresses take the rest, so the list has nothing to scroll
// sideways: a click on an address leaves the names in sight.
TEST_F(NavigatorWindow, ClickOnAnAddressKeepsTheNamesInSight) {
    // The eighty extra characters make the address far wider than the window, so a column sized to
    // its contents would bring in sideways scrolling.
    TempWorkDir::write(
        QStringLiteral("dh/za/缺省.txt"),
        gbLines({QStringLiteral("新浪"), QStringLiteral("http://www.sina.com.cn/") + QString(80, u'x')}));
    form().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
    QTreeView* view = list();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(0, 1)).center());
    EXPECT_EQ(view->header()->sectionSize(0), 100);
    EXPECT_EQ(view->header()->sectionViewportPosition(0), 0);
    // The two columns together fill the viewport exactly, which leaves the scroll bar a range of
    // 0.
    EXPECT_EQ(view->header()->sectionSize(0) + view->header()->sectionSize(1), view->viewport()->width());
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
}

TEST_F(NavigatorWindow, AddToCommonDefaultAppendsAndShowsTheRowOnlyInTheDefaultList) {
    // No row is selected, so the command asks for one. The final count of one box shows that the
    // two copies below add no message.
    form().addSiteToCommonDefault();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("information 请先选中一个记录")});
    clickAll(QStringLiteral("综合"));
    selectRow(1);
    form().addSiteToCommonDefault();
    // The row went into the default list's file, but the list on screen is another category and
    // must not gain it.
    EXPECT_EQ(listColumn(0), QStringList({QStringLiteral("新华网"), QStringLiteral("中国网")}));
    EXPECT_TRUE(readGb(QStringLiteral("dh/za/缺省.txt"))
                    .endsWith(QStringLiteral("http://www.163.com\r\n中国网\r\nhttp://www.china.com.cn\r\n")));

    // Now the target is the list on screen, so the copy has to appear there too. The rows are the
    // three original sites, 中国网 copied earlier and read back from the file, and 新浪 copied just
    // now.
    clickCommon(QStringLiteral("缺省"));
    selectRow(0);
    form().addSiteToCommonDefault();
    EXPECT_EQ(listColumn(0), DefaultSites + QStringList({QStringLiteral("中国网"), QStringLiteral("新浪")}));
    EXPECT_EQ(dialogs.shown.size(), 1);
}

// A copy command together with the common category that makes its target the very list on screen.
struct CopyIntoShownCase {
    const char* name;
    QString category;                             // the common category shown
    std::function<void(::NavigatorWindow&)> copy; // copies row 1 into that same list
};

void PrintTo(const CopyIntoShownCase& row, std::ostream* os) {
    *os << row.name;
}

class NavigatorCopyIntoShownList : public NavigatorWindow,
                                   public ::testing::WithParamInterface<CopyIntoShownCase> {};

// A name edited in place and not yet written survives a copy into the list on screen, and the next
// rewrite writes it.
TEST_P(NavigatorCopyIntoShownList, KeepsANameEditedInPlace) {
    const QString file = QStringLiteral("dh/za/") + GetParam().category + QStringLiteral(".txt");
    TempWorkDir::write(file, gbLines({QStringLiteral("新浪"), QStringLiteral("http://www.sina.com.cn"),
                                      QStringLiteral("搜狐"), QStringLiteral("http://www.sohu.com")}));
    // Sets the counterpart to 综合.txt, which the AddToCounterpart case needs. The click in the
    // common tree that follows changes the shown list but keeps that counterpart.
    clickAll(QStringLiteral("综合"));
    clickCommon(GetParam().category);
    control<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    QAbstractItemModel* model = list()->model();
    model->setData(model->index(0, 0), QStringLiteral("新浪网"));
    // Row 1 is 搜狐, so after the copy it is there twice, below the edited name.
    selectRow(1);
    GetParam().copy(form());
    EXPECT_EQ(listColumn(0),
              QStringList({QStringLiteral("新浪网"), QStringLiteral("搜狐"), QStringLiteral("搜狐")}));
    EXPECT_EQ(readGb(file).left(2), QStringLiteral("新浪"));
    // Deleting one of the two equal rows forces a rewrite from the model. The file then holds the
    // edited name and the remaining 搜狐.
    selectRow(1);
    form().deleteSite();
    EXPECT_EQ(readGb(file),
              QStringLiteral("新浪网\r\nhttp://www.sina.com.cn\r\n搜狐\r\nhttp://www.sohu.com\r\n"));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
}

// The two commands choose their file differently, one always the default list, the other the
// counterpart of the clicked category. Each is paired with the category that makes the file match
// the list shown.
INSTANTIATE_TEST_SUITE_P(Commands, NavigatorCopyIntoShownList,
                         ::testing::Values(CopyIntoShownCase{"AddToCommonDefault", QStringLiteral("缺省"),
                                                             &::NavigatorWindow::addSiteToCommonDefault},
                                           CopyIntoShownCase{
                                               "AddToCounterpart", QStringLiteral("综合"),
                                               &::NavigatorWindow::addSiteToMatchingCommonCategory}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(NavigatorWindow, AddToCounterpartNeedsTheCommonListOfTheClickedAllCategory) {
    // No category of the second tree has been clicked, so there is no counterpart and the command
    // reports it.
    selectRow(0);
    form().addSiteToMatchingCommonCategory();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("information 常用中没有对应的分类")});
    // 新闻 has a list among all categories but none among the common ones. The same message appears,
    // and the common list must not be created as a side effect.
    clickAll(QStringLiteral("新闻"));
    selectRow(0);
    form().addSiteToMatchingCommonCategory();
    EXPECT_EQ(dialogs.shown.size(), 2);
    EXPECT_FALSE(QFile::exists(QStringLiteral("dh/za/新闻.txt")));

    // 综合 has a list on both sides, so the site is appended to the common one with no further box.
    clickAll(QStringLiteral("综合"));
    selectRow(0);
    form().addSiteToMatchingCommonCategory();
    EXPECT_EQ(readGb(QStringLiteral("dh/za/综合.txt")),
              QStringLiteral("人民网\r\nhttp://www.people.com.cn\r\n新华网\r\nhttp://www.xinhuanet.com\r\n"));
    EXPECT_EQ(dialogs.shown.size(), 2);
}

TEST_F(NavigatorWindow, PopupEnablesAddToCounterpartOnAllTabOnly) {
    auto* n5 = control<QAction>(QStringLiteral("N5"));
    // The entry is enabled or disabled at this call, according to the tab in front, so the call is
    // repeated after the tab changes.
    form().prepareSiteMenu();
    EXPECT_FALSE(n5->isEnabled());
    control<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    form().prepareSiteMenu();
    EXPECT_TRUE(n5->isEnabled());
}

TEST_F(NavigatorWindow, AddCategoryCreatesEmptyListAndAppendsToTreeFile) {
    // Selected so that the test can show that adding a category does not move the selection to the
    // new node.
    selectNode(QStringLiteral("TreeView1"), QStringLiteral("综合"));
    dialogs.inputAnswers = {QStringLiteral("新类")};
    form().addCategory();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("input 请输入新增的分类名|Prompt")});
    EXPECT_EQ(treeTexts(QStringLiteral("TreeView1")).last(), QStringLiteral("新类"));
    EXPECT_EQ(control<QTreeWidget>(QStringLiteral("TreeView1"))->selectedItems().first()->text(0),
              QStringLiteral("综合"));
    // The new, empty list is on screen at once, although 综合 is still the selected node.
    EXPECT_EQ(list()->model()->rowCount(), 0);
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("dh/za/新类.txt")), QByteArray());
    EXPECT_EQ(readGb(QStringLiteral("qor.qor")), QStringLiteral("缺省\r\n综合\r\n我的书签\r\n新类\r\n"));
    setFields(QStringLiteral("甲"), QStringLiteral("http://a.example"));
    // The site goes to the list on screen, which is the new category, and not to the selected
    // node's list.
    form().addSite();
    EXPECT_EQ(readGb(QStringLiteral("dh/za/新类.txt")), QStringLiteral("甲\r\nhttp://a.example\r\n"));
}

TEST_F(NavigatorWindow, AddCategoryCancelledChangesNothing) {
    // No answer is scripted for the input box, which counts as cancelling it.
    form().addCategory();
    EXPECT_EQ(treeTexts(QStringLiteral("TreeView1")).size(), 3);
    EXPECT_EQ(form().navigator().currentListPath(), QStringLiteral("dh/za/缺省.txt"));
    EXPECT_EQ(readGb(QStringLiteral("qor.qor")), QStringLiteral("缺省\r\n综合\r\n我的书签\r\n"));
}

TEST_F(NavigatorWindow, AddCategoryWithExistingListKeepsAndShowsItsSites) {
    // A list file whose category is not in the tree yet. Adding the category must open it and keep
    // its content instead of starting an empty one.
    TempWorkDir::write(QStringLiteral("dh/za/旧类.txt"),
                       gbLines({QStringLiteral("旧站"), QStringLiteral("u")}));
    dialogs.inputAnswers = {QStringLiteral("旧类")};
    form().addCategory();
    EXPECT_EQ(listColumn(0), QStringList{QStringLiteral("旧站")});
    EXPECT_EQ(readGb(QStringLiteral("dh/za/旧类.txt")), QStringLiteral("旧站\r\nu\r\n"));
    EXPECT_EQ(readGb(QStringLiteral("qor.qor")), QStringLiteral("缺省\r\n综合\r\n我的书签\r\n旧类\r\n"));
}

struct UnsafeNameCase {
    const char* name;
    QString category;
};

void PrintTo(const UnsafeNameCase& row, std::ostream* os) {
    *os << row.name;
}

class NavigatorUnsafeCategory : public NavigatorWindow,
                                public ::testing::WithParamInterface<UnsafeNameCase> {};

// A refused name leaves tree, shown list and its file as they were, so the next add and delete site
// write the default list and nothing else.
TEST_P(NavigatorUnsafeCategory, IsRefusedBeforeAnythingChanges) {
    // Catalogue files an escaping path would reach.
    TempWorkDir::write(QStringLiteral("ty/a.txt"), gbLines({QStringLiteral("百度"), QStringLiteral("谷歌")}));
    TempWorkDir::write(QStringLiteral("ty/b.txt"), "http://b.example/?q=\r\n");
    // Taken before the window is created, so that creating it and refusing the name are both
    // covered by the comparison below.
    const QMap<QString, QByteArray> before = TempWorkDir::filesNow();
    dialogs.inputAnswers = {GetParam().category};
    // As the menu runs it: the refusal ends in the command guard's box.
    form().command(::NavigatorWindow::Command::AddCategory)->trigger();
    // The error quotes the path as put together from the name, without resolving its dots.
    const QString path = QStringLiteral("dh/za/") + GetParam().category + QStringLiteral(".txt");
    // The input question comes first in the log, so the error is the last entry.
    EXPECT_EQ(dialogs.shown.last(), QStringLiteral("error Cannot create file ") + path);
    EXPECT_EQ(treeTexts(QStringLiteral("TreeView1")),
              QStringList({QStringLiteral("缺省"), QStringLiteral("综合"), QStringLiteral("我的书签")}));
    EXPECT_EQ(form().navigator().currentListPath(), QStringLiteral("dh/za/缺省.txt"));
    EXPECT_EQ(listColumn(0), DefaultSites);
    EXPECT_EQ(TempWorkDir::filesNow(), before);

    // The same window goes on to work normally: 新站 is appended to the default list, and row 0,
    // which is 新浪, is removed.
    setFields(QStringLiteral("新站"), QStringLiteral("http://n.example"));
    form().addSite();
    selectRow(0);
    form().deleteSite();
    dialogs.inputAnswers = {QStringLiteral("新类")};
    form().addCategory();
    // Two input questions and one error. Adding and deleting the site, and the second category,
    // bring up nothing more.
    EXPECT_EQ(dialogs.shown.size(), 3) << dialogs.shown.join(u'\n').toStdString();

    // The expected changes are taken out of the new snapshot: the default list and the tree file
    // get their old content back, and the new category's list is dropped. Whatever still differs
    // was written where it should not have been.
    QMap<QString, QByteArray> after = TempWorkDir::filesNow();
    EXPECT_EQ(
        readGb(QStringLiteral("dh/za/缺省.txt")),
        QStringLiteral(
            "搜狐\r\nhttp://www.sohu.com\r\n网易\r\nhttp://www.163.com\r\n新站\r\nhttp://n.example\r\n"));
    EXPECT_EQ(readGb(QStringLiteral("qor.qor")), QStringLiteral("缺省\r\n综合\r\n我的书签\r\n新类\r\n"));
    for (const QString& changed : {QStringLiteral("dh/za/缺省.txt"), QStringLiteral("qor.qor")})
        after.insert(changed, before.value(changed));
    after.remove(QStringLiteral("dh/za/新类.txt"));
    EXPECT_EQ(after, before);
}

// ClimbsBackIn resolves to a path inside the common folder and is refused all the same, though the
// plain name 新类 is accepted later in the test. Nul gives its length explicitly, because the text
// would otherwise end at the embedded zero.
INSTANTIATE_TEST_SUITE_P(Names, NavigatorUnsafeCategory,
                         ::testing::Values(UnsafeNameCase{"IntoCatalogue", QStringLiteral("../../ty/a")},
                                           UnsafeNameCase{"IntoAllFolder", QStringLiteral("../sy/新闻")},
                                           UnsafeNameCase{"ClimbsBackIn", QStringLiteral("../za/新类")},
                                           UnsafeNameCase{"Backslash", QStringLiteral("a\\b")},
                                           UnsafeNameCase{"Dot", QStringLiteral(".")},
                                           UnsafeNameCase{"DotDot", QStringLiteral("..")},
                                           UnsafeNameCase{"Nul", QStringView(u"a\0b", 3).toString()}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(NavigatorWindow, DeleteCategoryAsksThenRewritesTreeFileKeepingList) {
    // Without a selected category there is only a hint, and no question is asked.
    form().deleteCategory();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("information 请先选中要删除的分类")});
    clickCommon(QStringLiteral("综合"));
    // Refused the first time and confirmed the second, so the tree has to keep its three nodes in
    // between.
    dialogs.confirmAnswers = {false, true};
    form().deleteCategory();
    EXPECT_EQ(treeTexts(QStringLiteral("TreeView1")).size(), 3);
    form().deleteCategory();
    // Skips the hint at the start of the log and expects the same question twice.
    EXPECT_EQ(dialogs.shown.mid(1), QStringList(2, QStringLiteral("confirm 请确认|确认要删除选中的分类吗?")));
    EXPECT_EQ(treeTexts(QStringLiteral("TreeView1")),
              QStringList({QStringLiteral("缺省"), QStringLiteral("我的书签")}));
    EXPECT_EQ(readGb(QStringLiteral("qor.qor")), QStringLiteral("缺省\r\n我的书签\r\n"));
    // Deleting a category removes its node and its line in the tree file. Its sites stay on screen
    // and its list file stays on disk.
    EXPECT_EQ(listColumn(0), QStringList{QStringLiteral("人民网")});
    EXPECT_EQ(form().navigator().currentListPath(), QStringLiteral("dh/za/综合.txt"));
    EXPECT_TRUE(QFile::exists(QStringLiteral("dh/za/综合.txt")));
}

// A keyboard user moves through either tree: the list follows the node moved to, as a click on it shows it.
TEST_F(NavigatorWindow, MovingThroughATreeByKeyboardShowsTheNodesList) {
    form().show();
    // Keyboard focus needs an active window, so the test waits for activation and not just for the
    // window to appear.
    form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    auto* common = control<QTreeWidget>(QStringLiteral("TreeView1"));
    common->setFocus();
    // Sets the node that the Down key starts from. The next one in the tree file's order is 综合,
    // and after that 我的书签, which has no list.
    selectNode(QStringLiteral("TreeView1"), QStringLiteral("缺省"));
    QTest::keyClick(common, Qt::Key_Down);
    EXPECT_EQ(common->currentItem()->text(0), QStringLiteral("综合"));
    EXPECT_EQ(listColumn(0), QStringList{QStringLiteral("人民网")});
    EXPECT_EQ(form().navigator().currentListPath(), QStringLiteral("dh/za/综合.txt"));
    // A node without a list says so once, as its click does, and the shown list stays.
    QTest::keyClick(common, Qt::Key_Down);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error Cannot open file dh/za/我的书签.txt")});
    EXPECT_EQ(listColumn(0), QStringList{QStringLiteral("人民网")});

    control<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    auto* all = control<QTreeWidget>(QStringLiteral("TreeView2"));
    all->setFocus();
    selectNode(QStringLiteral("TreeView2"), QStringLiteral("综合"));
    QTest::keyClick(all, Qt::Key_Down);
    EXPECT_EQ(all->currentItem()->text(0), QStringLiteral("新闻"));
    EXPECT_EQ(listColumn(0), QStringList{QStringLiteral("中新网")});
    EXPECT_EQ(form().navigator().currentListPath(), QStringLiteral("dh/sy/新闻.txt"));
    EXPECT_EQ(form().navigator().counterpartListName(), QStringLiteral("新闻.txt"));
    // The count is still the one error from the common tree, so moving through the second tree
    // added none.
    EXPECT_EQ(dialogs.shown.size(), 1);
}

// Shift+F10 opens a context menu where the focus is, as the Menu key does.
TEST_F(NavigatorWindow, ShiftF10OpensTheContextMenuOfTheFocusedTreeOrList) {
    form().show();
    form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    // Pairs each focusable widget with the menu that has to open for it.
    const struct {
        const char* widget;
        const char* menu;
    } cases[] = {{"TreeView1", "PopupMenu2"}, {"ListView1", "PopupMenu1"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.widget);
        auto* widget = control<QWidget>(QString::fromLatin1(row.widget));
        auto* menu = control<QMenu>(QString::fromLatin1(row.menu));
        widget->setFocus();
        // Makes sure that the menu seen after the key press was opened by that key press.
        ASSERT_FALSE(menu->isVisible());
        QTest::keyClick(widget, Qt::Key_F10, Qt::ShiftModifier);
        EXPECT_TRUE(menu->isVisible());
        // An open popup takes the keyboard input, so it is closed before the next widget gets the
        // focus.
        menu->close();
    }
}

// Widened, the window gives the trees their share of the width, and the divider moves where the user drags it
// and stays there as the window rolls up and down.
TEST_F(NavigatorWindow, TreesAndListShareTheWidthAndTheDividerMoves) {
    form().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
    auto* splitter = form().findChild<QSplitter*>();
    ASSERT_NE(splitter, nullptr);
    auto* tabs = control<QWidget>(QStringLiteral("PageControl1"));
    EXPECT_EQ(tabs->width(), 137);
    form().resize(1029, form().height());
    // Lets the layout settle before widths are measured.
    QCoreApplication::processEvents();
    // The window grows by 600, from 429 to 1029, and the trees must get at least a quarter of
    // that: 137 + 150 = 287. The list must still be the wider part.
    EXPECT_GE(tabs->width(), 137 + 600 / 4);
    EXPECT_GT(list()->width(), tabs->width());

    // QSplitter keeps handle 0 hidden, so handle 1 is the divider between the first two parts.
    QSplitterHandle* handle = splitter->handle(1);
    const int before = tabs->width();
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(120, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(120, 0));
    QCoreApplication::processEvents();
    // Within the pixel the handle was caught by.
    EXPECT_NEAR(tabs->width(), before + 120, 1);
    // These sizes are the widths of the two parts, which a change of window height must not
    // redistribute.
    const QList<int> moved = splitter->sizes();
    form().rollUp();
    form().rollDown();
    QCoreApplication::processEvents();
    EXPECT_EQ(splitter->sizes(), moved);
}

} // namespace
