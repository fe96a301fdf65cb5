/*
 * Drives bookmark import and export from the navigator window's context menu and checks the result
 * on screen, in the boxes shown and in the files on disk. The fixture fills a temporary work
 * folder, builds the window over it and gives it scripted dialogs. A test queues the path the file
 * dialog will answer, triggers the menu item, then compares what was asked, shown and written. The
 * answer has to be queued before the trigger, since the command has finished when trigger()
 * returns. Long tasks are covered by stopping an import at a fixed step and by cancelling a real
 * progress box from a timer.
 */
#include "core/GbText.h"
#include "navigator/BookmarkFileChooser.h"
#include "navigator/NavigatorWindow.h"
#include "pages/model/PageSet.h"
#include "pages/model/PageSlotTable.h"
#include "support/QtPrinting.h"
#include "support/ScriptedDialogs.h"
#include "support/TempWorkDir.h"

#include <QAction>
#include <QDirIterator>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace {

// Default list 新浪, 搜狐, 网易; common list 综合 with 人民网; the tree file lists 缺省, 综合 and 我的书签
// (which has no list file).
const QString FixtureFolder = QString::fromUtf8(TOBRIN_TEST_DATA) + QStringLiteral("/navigator/window");

// Answers the file dialogs from a script and records what was asked: "import", "export <suggested path>".
class ScriptedBookmarkFiles final : public BookmarkFileChooser {
public:
    QStringList asked;
    std::deque<QString> answers; // cancelled when the script runs dry

    QString fileToImport() override {
        // Recorded before the answer is taken, so a dialog that ends up cancelled still counts as
        // asked.
        asked.append(QStringLiteral("import"));
        return next();
    }
    QString fileToExport(const QString& suggestedPath) override {
        asked.append(QStringLiteral("export ") + suggestedPath);
        return next();
    }

private:
    // Hands out the answers first in, first out. A null string stands for a cancelled dialog, so a
    // test that queues nothing cancels each dialog it opens.
    QString next() {
        if (answers.empty())
            return QString();
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Two nested folders, one link inside the inner folder, one link outside any folder and one
// javascript: link. An import therefore yields 2 new categories, 2 new sites and 1 skipped link,
// the counts the summary box must state.
const QByteArray BrowserExport = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                                 "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                                 "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n"
                                 "    <DT><H3 ADD_DATE=\"1\">技术</H3>\n    <DL><p>\n"
                                 "        <DT><H3>编程</H3>\n        <DL><p>\n"
                                 "            <DT><A HREF=\"https://code.example/\">代码</A>\n"
                                 "        </DL><p>\n    </DL><p>\n"
                                 "    <DT><A HREF=\"http://www.baidu.com/\">百度</A>\n"
                                 "    <DT><A HREF=\"javascript:void(0)\">小书签</A>\n"
                                 "</DL><p>\n";

class BookmarkCommands : public ::testing::Test {
protected:
    // The lists are copied before the window is built because no test loads them afterwards: the
    // tree and the default list are expected to be filled as soon as the window exists.
    BookmarkCommands() {
        TempWorkDir::copyFolder(FixtureFolder);
        form = std::make_unique<NavigatorWindow>(pages, slots, dialogs);
        form->setBookmarkFileChooser(chooser);
    }

    // The command as the user reaches it: an item of the common tree's context menu.
    QAction* treeMenuItem(const QString& text) {
        // Matches the whole caption, including the "…" at the end of the import and export items;
        // a text that matches no item gives null.
        for (QAction* action : form->findChild<QMenu*>(QStringLiteral("PopupMenu2"))->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    QStringList commonTree() {
        QStringList lines;
        // A std::function rather than auto, because the lambda calls itself. A node is added
        // before its children with one TAB per level, so 编程 under 技术 reads "\t编程", the same form
        // as a line of the tree file.
        const std::function<void(QTreeWidgetItem*, int)> add = [&](QTreeWidgetItem* item, int depth) {
            lines.append(QString(depth, QLatin1Char('\t')) + item->text(0));
            for (int child = 0; child < item->childCount(); ++child)
                add(item->child(child), depth + 1);
        };
        auto* tree = form->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            add(tree->topLevelItem(i), 0);
        return lines;
    }
    QStringList shownNames() {
        QStringList names;
        // Read through the view's model, so the names are those on display and not those in the
        // list file; column 0 holds the name.
        const QAbstractItemModel* model = form->findChild<QTreeView*>(QStringLiteral("ListView1"))->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->data(model->index(row, 0)).toString());
        return names;
    }

    TempWorkDir dir;
    PageSet pages;
    PageSlotTable slots;
    ScriptedDialogs dialogs;
    ScriptedBookmarkFiles chooser;
    // Declared last so that it is destroyed first, while the dialogs and the chooser it works with
    // still exist and the work folder is still there.
    std::unique_ptr<NavigatorWindow> form;
};

TEST_F(BookmarkCommands, TreeMenuOffersImportAndExportAfterTheCategoryCommands) {
    QStringList texts;
    for (QAction* action : form->findChild<QMenu*>(QStringLiteral("PopupMenu2"))->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, QStringList({QStringLiteral("增加分类"), QStringLiteral("删除分类"), QStringLiteral("-"),
                                  QStringLiteral("导入书签…"), QStringLiteral("导出书签…")}));
}

// Follows one import through the question asked, the summary, the tree, the shown list and the
// three files it changes.
TEST_F(BookmarkCommands, ImportShowsNewCategoriesAndTheSitesAddedToTheShownList) {
    TempWorkDir::write(QStringLiteral("from/bookmarks.html"), BrowserExport);
    chooser.answers.push_back(QStringLiteral("from/bookmarks.html"));
    treeMenuItem(QStringLiteral("导入书签…"))->trigger();

    EXPECT_EQ(chooser.asked, QStringList{QStringLiteral("import")});
    EXPECT_EQ(dialogs.shown,
              QStringList{QStringLiteral("information 导入书签完成：新增分类 2 个，新增网站 2 个。\n"
                                         "跳过链接 1 个：javascript: 地址 1 个。")});
    EXPECT_EQ(commonTree(),
              QStringList({QStringLiteral("缺省"), QStringLiteral("综合"), QStringLiteral("我的书签"),
                           QStringLiteral("技术"), QStringLiteral("\t编程")}));
    // The default list is shown: the link outside any folder joins it on screen as in its file.
    EXPECT_EQ(shownNames(), QStringList({QStringLiteral("新浪"), QStringLiteral("搜狐"),
                                         QStringLiteral("网易"), QStringLiteral("百度")}));
    // Only the end is compared: the sites already in the list come first and the imported one is
    // appended. The file holds GB text with CRLF line ends, hence toGb on the expected value.
    EXPECT_TRUE(TempWorkDir::read(QStringLiteral("dh/za/缺省.txt"))
                    .endsWith(toGb(QStringLiteral("百度\r\nhttp://www.baidu.com/\r\n"))));
    // 编程 had no list before, so here the whole content must match.
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("dh/za/编程.txt")),
              toGb(QStringLiteral("代码\r\nhttps://code.example/\r\n")));
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("qor.qor")),
              toGb(QStringLiteral("缺省\r\n综合\r\n我的书签\r\n技术\r\n\t编程\r\n")));

    // A later add site to the shown list keeps the imported site in its file.
    form->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("谷歌"));
    form->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("http://www.google.com/"));
    // Takes the name and address typed into the two edits. The check after it would fail if the
    // window saved a list held in memory that lacked the imported 百度.
    form->addSite();
    EXPECT_TRUE(TempWorkDir::read(QStringLiteral("dh/za/缺省.txt"))
                    .endsWith(toGb(QStringLiteral(
                        "百度\r\nhttp://www.baidu.com/\r\n谷歌\r\nhttp://www.google.com/\r\n"))));
}

// The counts come from the fixture: 3 sites in the default list plus 1 in 综合 make 4, and 我的书签
// still counts among the 3 categories although its list cannot be read.
TEST_F(BookmarkCommands, ExportWritesTheTreeAndSaysWhichListsWereMissing) {
    chooser.answers.push_back(QStringLiteral("exported.html"));
    treeMenuItem(QStringLiteral("导出书签…"))->trigger();

    // An ASSERT, because first() on an empty list below would be undefined.
    ASSERT_EQ(chooser.asked.size(), 1);
    // The leading slash shows that the suggested path is absolute.
    EXPECT_TRUE(chooser.asked.first().startsWith(QStringLiteral("export /")));
    EXPECT_TRUE(chooser.asked.first().endsWith(QStringLiteral("/bookmarks.html")));
    EXPECT_EQ(dialogs.shown,
              QStringList{QStringLiteral("information 导出书签完成：分类 3 个，网站 4 个，已写入 "
                                         "exported.html。\n以下分类的网站列表无法读取，"
                                         "只导出了分类名：“我的书签”。")});
    const QByteArray file = TempWorkDir::read(QStringLiteral("exported.html"));
    EXPECT_TRUE(file.startsWith("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"));
    EXPECT_TRUE(
        file.contains("<DT><H3>综合</H3>\n    <DL><p>\n        <DT><A HREF=\"http://www.people.com.cn\">"
                      "人民网</A>\n"))
        << file.constData();
    // A category whose list could not be read is exported as a folder with nothing in it, so the
    // structure of the tree is kept.
    EXPECT_TRUE(file.contains("<DT><H3>我的书签</H3>\n    <DL><p>\n    </DL><p>\n")) << file.constData();
}

TEST_F(BookmarkCommands, CancelledDialogsChangeNothing) {
    const QByteArray tree = TempWorkDir::read(QStringLiteral("qor.qor"));
    treeMenuItem(QStringLiteral("导入书签…"))->trigger();
    treeMenuItem(QStringLiteral("导出书签…"))->trigger();
    // Both dialogs must really have been opened; otherwise the unchanged files would prove
    // nothing.
    EXPECT_EQ(chooser.asked.size(), 2);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("qor.qor")), tree);
    // Lists only files directly in the work folder, not those below dh, so it shows that no export
    // file appeared beside the tree file.
    EXPECT_EQ(QDir().entryList(QDir::Files), QStringList{QStringLiteral("qor.qor")});
}

// The input is valid HTML but lacks the NETSCAPE-Bookmark-file-1 marker, which is what the import
// must refuse it for.
TEST_F(BookmarkCommands, FileThatIsNoBookmarksFileShowsTheErrorBoxAndChangesNothing) {
    TempWorkDir::write(QStringLiteral("notes.html"), "<html><body>hello</body></html>");
    chooser.answers.push_back(QStringLiteral("notes.html"));
    treeMenuItem(QStringLiteral("导入书签…"))->trigger();
    EXPECT_EQ(dialogs.shown,
              QStringList{QStringLiteral("error notes.html 不是浏览器导出的书签文件（HTML 格式，标有 "
                                         "NETSCAPE-Bookmark-file-1），没有导入任何内容。")});
    EXPECT_EQ(commonTree(),
              QStringList({QStringLiteral("缺省"), QStringLiteral("综合"), QStringLiteral("我的书签")}));
    EXPECT_EQ(shownNames().size(), 3);
}

// Runs a task on the calling thread and, as a user pressing 取消 would, stops it once it has told of
// `stopAt` files written; records what the task told.
class StoppingTasks final : public LongTasks {
public:
    explicit StoppingTasks(qsizetype stopAt) : m_stopAt(stopAt) {}
    QStringList told;

    // The task runs to its end before this returns, so a test can look at the results straight
    // after the trigger. The report's return value tells the task whether to go on: with stopAt 2
    // the reports 0/4 and 1/4 give true and 2/4 gives false.
    void run(const QString& label, const std::function<void(const TaskProgress&)>& task) override {
        told.append(label);
        task([this](qsizetype done, qsizetype total) {
            told.append(QStringLiteral("%1/%2").arg(done).arg(total));
            return done < m_stopAt;
        });
    }

private:
    qsizetype m_stopAt;
};

TEST_F(BookmarkCommands, ImportStoppedByTheUserLeavesTheFolderAndTheTreeAsBefore) {
    TempWorkDir::write(QStringLiteral("from/bookmarks.html"), BrowserExport);
    chooser.answers.push_back(QStringLiteral("from/bookmarks.html"));
    StoppingTasks tasks(2);
    form->setLongTasks(tasks);
    // Taken after the input file is written, so that file is in both snapshots and the comparison
    // shows only what the import left behind.
    const QMap<QString, QByteArray> before = TempWorkDir::filesNow();

    treeMenuItem(QStringLiteral("导入书签…"))->trigger();

    // The default list, 技术, 编程 and the tree file: stopped after two of the four were written.
    EXPECT_EQ(tasks.told, QStringList({QStringLiteral("正在导入书签…"), QStringLiteral("0/4"),
                                       QStringLiteral("1/4"), QStringLiteral("2/4")}));
    // Compares names and contents, so neither a new list nor a changed one may remain from the two
    // files reported as written.
    EXPECT_EQ(TempWorkDir::filesNow(), before);
    // A stop by the user brings up neither a summary nor an error box.
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(commonTree(),
              QStringList({QStringLiteral("缺省"), QStringLiteral("综合"), QStringLiteral("我的书签")}));
    EXPECT_EQ(shownNames().size(), 3);
}

// The desktop's long task: a task that runs on until stopped gets the box with its progress and 取消; the
// windows keep handling events meanwhile, and 取消 stops the task.
TEST_F(BookmarkCommands, ALongTaskShowsItsProgressAndCancelStopsIt) {
    ProgressTasks tasks(form.get());
    int ticks = 0;
    QString label;
    QString button;
    // The test is blocked inside run() while the task goes on, so the press has to come from a
    // timer that fires in the events handled meanwhile.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        ++ticks;
        auto* box = form->findChild<QProgressDialog*>(QStringLiteral("LongTaskProgress"));
        // The box has taken the task's count before the user presses 取消.
        if (!box || !box->isVisible() || box->maximum() != 40 || box->value() < 1)
            return;
        // Label and button text are read while the box is known to exist, and the timer is stopped
        // before the click so that a later tick cannot press again.
        label = box->labelText();
        button = box->findChild<QPushButton*>()->text();
        user.stop();
        box->findChild<QPushButton*>()->click();
    });
    user.start(20);
    bool stopped = false;
    tasks.run(QStringLiteral("正在整理…"), [&stopped](const TaskProgress& report) {
        // The count climbs to 39 of 40 and stays there, since qMin(39 + 1, 39) is 39. The task
        // thus never completes by itself, and only a false from report ends the loop.
        for (qsizetype done = 1; !stopped; done = qMin<qsizetype>(done + 1, 39)) {
            stopped = !report(done, 40);
            QThread::msleep(5);
        }
    });
    EXPECT_TRUE(stopped);
    EXPECT_EQ(label, QStringLiteral("正在整理…"));
    EXPECT_EQ(button, QStringLiteral("取消"));
    // More than one tick means that events were handled repeatedly during the task, not just once.
    EXPECT_GT(ticks, 1);
}

// A folder named with a megabyte of text becomes a category of a shorter name, and the summary quotes both
// names cut short: the box stays quick to lay out and readable.
TEST_F(BookmarkCommands, ImportSummaryQuotesAMegabyteFolderNameCutShort) {
    // The name is 10 + 1,048,576 bytes long; its recognisable start lets the test see which part
    // of it the summary keeps.
    const QByteArray hugeName = "Bookmarks " + QByteArray(1024 * 1024, 'n');
    TempWorkDir::write(QStringLiteral("huge.html"),
                       "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><H3>" + hugeName +
                           "</H3>\n<DL><p>\n<DT><A HREF=\"http://a.example/\">A</A>\n</DL><p>\n</DL><p>\n");
    chooser.answers.push_back(QStringLiteral("huge.html"));
    treeMenuItem(QStringLiteral("导入书签…"))->trigger();

    ASSERT_EQ(dialogs.shown.size(), 1);
    const QString& box = dialogs.shown.first();
    EXPECT_TRUE(box.startsWith(QStringLiteral("information 导入书签完成：新增分类 1 个，新增网站 1 个。")))
        << box.left(300).toStdString();
    // The limit covers the whole box text, both quoted names included. The failure messages are
    // cut with left() so that a regression does not print a megabyte.
    EXPECT_LT(box.size(), 400) << box.left(500).toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("“Bookmarks nnnn"))) << box.left(500).toStdString();
    // The ellipsis directly before the closing quote shows that the name was cut inside its
    // quotes.
    EXPECT_TRUE(box.contains(QStringLiteral("…”"))) << box.left(500).toStdString();
}

} // namespace
