// Prints how long the navigator window takes to load and show a list of 100,000 sites through its real list
// view and model: once at creation (the default list) and once for a category clicked in the common tree.
// Then how long 导入书签… takes for a browser's bookmarks file of 10,000 links in 110 folders, through the
// window's command, and once more for the same file, whose links the lists then hold already. Then an
// import of the most folders one import takes, and the next start after a kill in the middle of one:
// finishing its journal and the search for stale temporaries.
// Run offscreen: QT_QPA_PLATFORM=offscreen.

#include "core/GbText.h"
#include "core/TextFile.h"
#include "navigator/BookmarkFileChooser.h"
#include "navigator/BookmarkImport.h"
#include "navigator/NavigatorPaths.h"
#include "navigator/NavigatorWindow.h"
#include "pages/model/PageSet.h"
#include "pages/model/PageSlotTable.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>

#include <cstdio>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Sites = 100000;
constexpr int BookmarkFolders = 10;
constexpr int BookmarkSubfolders = 10;
constexpr int BookmarkLinksPerFolder = 100;

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray siteList(const QString& prefix) {
    const QByteArray name = toGb(prefix);
    QByteArray bytes;
    for (int site = 0; site < Sites; ++site) {
        const QByteArray number = QByteArray::number(site);
        bytes += name + number + "\r\n" + "http://www.example" + number + ".com.cn/\r\n";
    }
    return bytes;
}

// Nested as browsers export: 10 folders of 10 subfolders of 100 links each, CJK names, an icon per link.
QByteArray bookmarksFile() {
    QByteArray file = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                      "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                      "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n";
    for (int folder = 0; folder < BookmarkFolders; ++folder) {
        const QByteArray f = QByteArray::number(folder);
        file += "    <DT><H3 ADD_DATE=\"1700000000\" LAST_MODIFIED=\"1700000000\">" +
                QStringLiteral("书签文件夹").toUtf8() + f + "</H3>\n    <DL><p>\n";
        for (int sub = 0; sub < BookmarkSubfolders; ++sub) {
            const QByteArray s = f + '-' + QByteArray::number(sub);
            file += "        <DT><H3>" + QStringLiteral("子文件夹").toUtf8() + s + "</H3>\n        <DL><p>\n";
            for (int link = 0; link < BookmarkLinksPerFolder; ++link) {
                const QByteArray l = s + '-' + QByteArray::number(link);
                file += "            <DT><A HREF=\"https://www.example" + l +
                        ".com.cn/path?a=1&amp;b=2\" "
                        "ADD_DATE=\"1700000000\" "
                        "ICON=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAABAAAAAQ\">" +
                        QStringLiteral("网站名称 &amp; 说明 ").toUtf8() + l + "</A>\n";
            }
            file += "        </DL><p>\n";
        }
        file += "    </DL><p>\n";
    }
    return file + "</DL><p>\n";
}

// As many folders as one import takes, each with two links.
QByteArray mostFoldersFile() {
    QByteArray file = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    for (int folder = 0; folder < MaxImportedFolders; ++folder) {
        const QByteArray f = QByteArray::number(folder);
        file += "<DT><H3>" + QStringLiteral("大文件夹").toUtf8() + f +
                "</H3>\n<DL><p>\n<DT><A HREF=\"http://a" + f +
                ".example.com.cn/\">a</A>\n<DT><A HREF=\"http://b" + f +
                ".example.com.cn/\">b</A>\n</DL><p>\n";
    }
    return file + "</DL><p>\n";
}

// A child process saves a group of that many files and ends at once, as a kill would, before the last
// temporary is written: the journal and the temporaries stay behind.
bool leaveAnInterruptedGroup(int files) {
    QList<FileReplacement> group;
    for (int i = 0; i < files; ++i)
        group.append({QStringLiteral("dh/za/group%1.txt").arg(i), QByteArray(200, 'x')});
    const pid_t child = ::fork();
    if (child == 0) {
        replaceFilesTogether(group, [files](qsizetype written, qsizetype) {
            if (written == files - 1)
                ::_exit(0);
            return true;
        });
        ::_exit(1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Answers every import with one file.
class OneFile final : public BookmarkFileChooser {
public:
    explicit OneFile(QString path) : m_path(std::move(path)) {}
    QString fileToImport() override { return m_path; }
    QString fileToExport(const QString&) override { return QString(); }

private:
    QString m_path;
};

// Shown means laid out and painted: the pending events are handled, then the list paints at once.
void paintNow(QTreeView* list) {
    QApplication::processEvents();
    list->viewport()->repaint();
}

void report(const char* what, qint64 nanoseconds, int rows) {
    std::printf("%-52s %8.1f ms  (%d rows; aim: under 500 ms)\n", what, double(nanoseconds) / 1e6, rows);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    if (!QDir().mkpath(QStringLiteral("dh/za")) || !QDir().mkpath(QStringLiteral("dh/sy")) ||
        !writeFile(QStringLiteral("dh/za/缺省.txt"), siteList(QStringLiteral("缺省站点"))) ||
        !writeFile(QStringLiteral("dh/za/大列表.txt"), siteList(QStringLiteral("大列表站点"))) ||
        !writeFile(QStringLiteral("qor.qor"), toGb(QStringLiteral("缺省\r\n大列表\r\n")))) {
        std::fprintf(stderr, "cannot write the lists\n");
        return 1;
    }

    PageSet pages;
    PageSlotTable slots;
    ScriptedDialogs dialogs;
    QElapsedTimer timer;
    timer.start();
    auto form = std::make_unique<NavigatorWindow>(pages, slots, dialogs);
    form->show();
    auto* list = form->findChild<QTreeView*>(QStringLiteral("ListView1"));
    auto* tree = form->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
    if (!list || !tree || tree->topLevelItemCount() < 2) {
        std::fprintf(stderr, "the navigator window has no list view or no common tree\n");
        return 1;
    }
    paintNow(list);
    report("create the window and show the default list", timer.nsecsElapsed(), list->model()->rowCount());

    tree->setCurrentItem(tree->topLevelItem(1));
    timer.restart();
    form->showSelectedCommonCategory();
    paintNow(list);
    report("click a common category and show its list", timer.nsecsElapsed(), list->model()->rowCount());

    list->scrollToBottom();
    timer.restart();
    paintNow(list);
    std::printf("%-52s %8.1f ms\n", "scroll to the last row and paint", double(timer.nsecsElapsed()) / 1e6);

    if (!dialogs.shown.isEmpty()) {
        std::fprintf(stderr, "unexpected box: %s\n", qPrintable(dialogs.shown.join(QLatin1Char('\n'))));
        return 1;
    }

    const QByteArray bookmarks = bookmarksFile();
    if (!writeFile(QStringLiteral("bookmarks.html"), bookmarks)) {
        std::fprintf(stderr, "cannot write the bookmarks file\n");
        return 1;
    }
    OneFile chooser(QStringLiteral("bookmarks.html"));
    form->setBookmarkFileChooser(chooser);
    const int links = BookmarkFolders * BookmarkSubfolders * BookmarkLinksPerFolder;
    for (const char* what :
         {"import 10,000 bookmarks (110 new categories)", "import them again (all listed)"}) {
        timer.restart();
        form->importBookmarks();
        QApplication::processEvents();
        std::printf("%-52s %8.1f ms  (%d links, %lld KB; aim: under 1000 ms)\n", what,
                    double(timer.nsecsElapsed()) / 1e6, links,
                    static_cast<long long>(bookmarks.size() / 1024));
    }
    if (dialogs.shown.size() != 2 || !dialogs.shown.first().contains(QStringLiteral("新增网站 10000 个")) ||
        tree->topLevelItemCount() != 2 + BookmarkFolders) {
        std::fprintf(stderr, "the import did not add what the file holds: %s\n",
                     qPrintable(dialogs.shown.join(QLatin1Char('\n'))));
        return 1;
    }

    const QByteArray most = mostFoldersFile();
    if (!writeFile(QStringLiteral("most.html"), most)) {
        std::fprintf(stderr, "cannot write the bookmarks file\n");
        return 1;
    }
    OneFile mostChooser(QStringLiteral("most.html"));
    form->setBookmarkFileChooser(mostChooser);
    timer.restart();
    form->importBookmarks();
    QApplication::processEvents();
    std::printf("%-52s %8.1f ms  (%d folders, %lld KB; over a second it shows progress)\n",
                "import the most folders one import takes", double(timer.nsecsElapsed()) / 1e6,
                MaxImportedFolders, static_cast<long long>(most.size() / 1024));
    if (!dialogs.shown.last().contains(QStringLiteral("新增分类 %1 个").arg(MaxImportedFolders))) {
        std::fprintf(stderr, "the import did not add the folders: %s\n", qPrintable(dialogs.shown.last()));
        return 1;
    }

    if (!leaveAnInterruptedGroup(MaxImportedFolders)) {
        std::fprintf(stderr, "the interrupted save did not end where it should\n");
        return 1;
    }
    const int left = int(QDir(QStringLiteral("dh/za"))
                             .entryList({QStringLiteral(".~*.saving")}, QDir::Files | QDir::Hidden)
                             .size());
    timer.restart();
    finishInterruptedSaves(QDir::currentPath(),
                           [](const QByteArray& path) { return isSiteListPath(QFile::decodeName(path)); });
    removeStaleTemporaries(QDir::currentPath(),
                           {QString(), QStringLiteral("dh/za"), QStringLiteral("dh/sy")});
    std::printf("%-52s %8.1f ms  (%d temporaries left, %lld files in the folder)\n",
                "start after a kill in a save of that many files", double(timer.nsecsElapsed()) / 1e6, left,
                static_cast<long long>(QDir(QStringLiteral("dh/za")).entryList(QDir::Files).size()));
    QDir::setCurrent(QDir::tempPath());
    return 0;
}
