#include "navigator/BookmarkImport.h"
#include "core/GbText.h"
#include "core/TextFile.h"
#include "navigator/BookmarkFile.h"
#include "navigator/CategoryTreeFile.h"
#include "navigator/Navigator.h"
#include "pages/model/PageSet.h"
#include "pages/model/PageSlotTable.h"
#include "support/FailureOf.h"
#include "support/QtPrinting.h"
#include "support/ScriptedDialogs.h"
#include "support/TempWorkDir.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

namespace {

// Builds the contents of a tree or list file: every line is converted to GB bytes and ended with
// CR LF, the last one included. An empty list of lines gives an empty file, which is how the cases
// describe a category without sites.
QByteArray gbLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += toGb(line) + "\r\n";
    return bytes;
}

// Every file under the current folder, by relative path.
std::map<QString, QByteArray> filesHere() {
    std::map<QString, QByteArray> files;
    // Hidden files are included, so a temporary file left behind by an import would show up as a
    // difference. Folders are not listed themselves, only the files in them.
    QDirIterator it(QStringLiteral("."), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The iterator gives paths such as "./dh/za/缺省.txt"; the relative form drops the "./", so
        // that the keys match the paths written in the cases.
        const QString path = QDir().relativeFilePath(it.next());
        // A file too large to import is compared by its size.
        files[path] = QFileInfo(path).size() > 1024 * 1024 ? QByteArray::number(QFileInfo(path).size())
                                                           : TempWorkDir::read(path);
    }
    return files;
}

// The first line is the mark without which a file is refused as not being a bookmark file, and the
// META line declares UTF-8, the encoding of the literals appended to it. A case that needs another
// charset or a missing mark writes its own opening lines.
const QByteArray Head = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                        "<!-- This is an automatically generated file. -->\n"
                        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                        "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n";

// The working folder each import starts from: the tree 缺省, 综合, and a list for each.
void writeStartingFolder() {
    // The tree file holds one category per line, and the list of each category is a text file of
    // the same name under dh/za, with a site's name and address on alternate lines. Both lists
    // start with one site, so a case can tell appending from overwriting.
    TempWorkDir::write(QStringLiteral("qor.qor"), gbLines({QStringLiteral("缺省"), QStringLiteral("综合")}));
    TempWorkDir::write(QStringLiteral("dh/za/缺省.txt"),
                       gbLines({QStringLiteral("新浪"), QStringLiteral("http://www.sina.com.cn/")}));
    TempWorkDir::write(QStringLiteral("dh/za/综合.txt"),
                       gbLines({QStringLiteral("人民网"), QStringLiteral("http://www.people.com.cn/")}));
}

// `fitting` ASCII letters, a character outside the basic plane that would cross the limit, then a million
// more characters.
QString OverlongName(int fitting) {
    // The emoji takes four bytes in UTF-8 and also in GB18030. With 199 letters it would end at
    // byte 203, past the limit of 200, and with 4095 letters at byte 4099, past 4096. In both
    // cases only the letters may remain.
    return QString(fitting, QLatin1Char('a')) + QStringLiteral("\U0001F600") + QString(1000000, QChar(u'中'));
}

// One successful import: the bookmark file's bytes, the files it changes and the message it ends
// with.
struct ImportCase {
    const char* name;
    // Raw bytes rather than text, because the charset, the byte order mark and embedded NUL
    // characters are part of what is tested.
    QByteArray file;
    // Files after the import, as lines; every file not named here keeps its bytes.
    std::map<QString, QStringList> changed;
    // The message text alone; the test puts the kind of box, "information ", in front of it.
    QString summary;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print a parameter.
// The short name stands in for the whole row, which may hold a name of a million characters.
void PrintTo(const ImportCase& row, std::ostream* os) {
    *os << row.name;
}

// It has no members, so every case builds its own folder and navigator inside the test body.
class BookmarkImporting : public ::testing::TestWithParam<ImportCase> {};

// The expected state is the snapshot taken before the import, with the case's changed files laid
// over it. A file that the case doesn't name must therefore stay as it was, and a file that the
// import adds without being named is a failure too.
TEST_P(BookmarkImporting, GivesTreeAndListBytes) {
    TempWorkDir dir;
    writeStartingFolder();
    // Written before the snapshot, so the bookmark file is on both sides of the comparison and
    // must itself survive the import unchanged.
    TempWorkDir::write(QStringLiteral("import/bookmarks.html"), GetParam().file);
    PageSet pages;
    ScriptedDialogs dialogs;
    PageSlotTable slots;
    Navigator navigator(pages, slots, dialogs);
    navigator.create();
    // Taken after create(), so whatever the navigator does to the folder while starting is not
    // blamed on the import.
    std::map<QString, QByteArray> expected = filesHere();
    // Assigning through the path replaces a file that was there and adds one that was not, so
    // existing and new lists need no separate handling.
    for (const auto& [path, lines] : GetParam().changed)
        expected[path] = gbLines(lines);

    navigator.importBookmarks(QStringLiteral("import/bookmarks.html"));

    EXPECT_EQ(filesHere(), expected);
    // The whole list of boxes is compared, so a second box fails the test just as a wrong text
    // does.
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("information ") + GetParam().summary});
    // The tree in memory is the one written.
    EXPECT_EQ(categoryTreeText(navigator.commonTree()), TempWorkDir::read(QStringLiteral("qor.qor")));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BookmarkImporting,
    ::testing::Values(
        ImportCase{"NestedFolders",
                   Head + "<DL><p>\n"
                          "    <DT><H3 ADD_DATE=\"1\" LAST_MODIFIED=\"2\">新闻</H3>\n"
                          "    <DL><p>\n"
                          "        <DT><A HREF=\"http://news.example/\" ADD_DATE=\"3\">新闻网</A>\n"
                          "        <DT><H3>体育</H3>\n"
                          "        <DL><p>\n"
                          "            <DT><A HREF=\"https://sports.example/a?b=1&amp;c=2\">体育网</A>\n"
                          "        </DL><p>\n"
                          "        <DT><H3>空文件夹</H3>\n"
                          "        <DL><p>\n"
                          "        </DL><p>\n"
                          "    </DL><p>\n"
                          "</DL><p>\n",
                   {{QStringLiteral("qor.qor"),
                     {QStringLiteral("缺省"), QStringLiteral("综合"), QStringLiteral("新闻"),
                      QStringLiteral("\t体育"), QStringLiteral("\t空文件夹")}},
                    {QStringLiteral("dh/za/新闻.txt"),
                     {QStringLiteral("新闻网"), QStringLiteral("http://news.example/")}},
                    {QStringLiteral("dh/za/体育.txt"),
                     {QStringLiteral("体育网"), QStringLiteral("https://sports.example/a?b=1&c=2")}},
                    {QStringLiteral("dh/za/空文件夹.txt"), {}}},
                   QStringLiteral("导入书签完成：新增分类 3 个，新增网站 2 个。")},
        ImportCase{
            "LinksOutsideFoldersGoToDefault",
            Head + "<DL><p>\n<DT><A HREF=\"http://a.example/\">甲</A>\n"
                   "<DT><H3>乙类</H3>\n<DL><p>\n<DT><A HREF=\"ftp://b.example/\">乙</A>\n</DL><p>\n"
                   "<DT><A HREF=\"HTTP://C.EXAMPLE/\">丙</A>\n</DL><p>\n",
            {{QStringLiteral("qor.qor"),
              {QStringLiteral("缺省"), QStringLiteral("综合"), QStringLiteral("乙类")}},
             {QStringLiteral("dh/za/缺省.txt"),
              {QStringLiteral("新浪"), QStringLiteral("http://www.sina.com.cn/"), QStringLiteral("甲"),
               QStringLiteral("http://a.example/"), QStringLiteral("丙"),
               QStringLiteral("HTTP://C.EXAMPLE/")}},
             {QStringLiteral("dh/za/乙类.txt"), {QStringLiteral("乙"), QStringLiteral("ftp://b.example/")}}},
            QStringLiteral("导入书签完成：新增分类 1 个，新增网站 3 个。")},
        ImportCase{
            "OtherSchemesSkippedAndCounted",
            Head + "<DL><p>\n<DT><A HREF=\"javascript:alert(1)\">脚本</A>\n"
                   "<DT><A HREF=\"place:sort=8\">最近</A>\n<DT><A HREF=\"place:folder=1\">标签</A>\n"
                   "<DT><A HREF=\"data:text/html,x\">数据</A>\n<DT><A HREF=\"file:///etc/passwd\">文件</A>\n"
                   "<DT><A>无地址</A>\n<DT><A HREF=\"www.no-scheme.example\">无协议</A>\n"
                   "<DT><A HREF=\"  https://kept.example/  \">保留</A>\n</DL>\n",
            {{QStringLiteral("dh/za/缺省.txt"),
              {QStringLiteral("新浪"), QStringLiteral("http://www.sina.com.cn/"), QStringLiteral("保留"),
               QStringLiteral("https://kept.example/")}}},
            QStringLiteral("导入书签完成：新增分类 0 个，新增网站 1 个。\n跳过链接 7 个："
                           "data: 地址 1 个，file: 地址 1 个，javascript: 地址 1 个，place: 地址 2 个，"
                           "不是网址 1 个，没有地址 1 个。")},
        ImportCase{"RefusedNamesChanged",
                   QByteArray(Head + "<DL><p>\n<DT><H3>新闻/体育</H3>\n<DL><p>\n"
                                     "<DT><A HREF=\"http://a.example/\">a</A>\n</DL><p>\n"
                                     "<DT><H3>..</H3>\n<DL><p>\n</DL><p>\n"
                                     "<DT><H3>  \t前导</H3>\n<DL><p>\n</DL><p>\n"
                                     "<DT><H3>C:\\下载</H3>\n<DL><p>\n</DL><p>\n"
                                     "<DT><H3>两\n行</H3>\n<DL><p>\n</DL><p>\n"
                                     "<DT><H3>&#0;</H3>\n<DL><p>\n</DL><p>\n"
                                     "<DT><H3>空NUL字</H3>\n<DL><p>\n</DL><p>\n</DL>\n")
                       .replace("NUL", QByteArray(1, '\0')),
                   {{QStringLiteral("qor.qor"),
                     {QStringLiteral("缺省"), QStringLiteral("综合"), QStringLiteral("新闻／体育"),
                      QStringLiteral("．．"), QStringLiteral("前导"), QStringLiteral("C:＼下载"),
                      QStringLiteral("两 行"), QStringLiteral("\uFFFD"), QStringLiteral("空字")}},
                    {QStringLiteral("dh/za/新闻／体育.txt"),
                     {QStringLiteral("a"), QStringLiteral("http://a.example/")}},
                    {QStringLiteral("dh/za/．．.txt"), {}},
                    {QStringLiteral("dh/za/前导.txt"), {}},
                    {QStringLiteral("dh/za/C:＼下载.txt"), {}},
                    {QStringLiteral("dh/za/两 行.txt"), {}},
                    {QStringLiteral("dh/za/\uFFFD.txt"), {}},
                    {QStringLiteral("dh/za/空字.txt"), {}}},
                   QStringLiteral(
                       "导入书签完成：新增分类 7 个，新增网站 1 个。\n6 个文件夹名不能用作分类名，已改名："
                       "“新闻/体育” 改为 “新闻／体育”，“..” 改为 “．．”，“  \t前导” 改为 “前导”，"
                       "“C:\\下载” 改为 “C:＼下载”，“两\n行” 改为 “两 行” 等。")},
        // Firefox keeps a keyword and tags on a bookmark, which a site cannot hold: counted, tags once each.
        ImportCase{
            "FirefoxKeywordsAndTagsAreCounted",
            Head + "<DL><p>\n<DT><A HREF=\"https://www.baidu.com/s?wd=%s\" ADD_DATE=\"1\" "
                   "SHORTCUTURL=\"bd\" TAGS=\"搜索,中文\">百度</A>\n"
                   "<DT><A HREF=\"https://cn.bing.com/\" shortcuturl=\"\" tags=\"搜索, 工具,,\">必应</A>\n"
                   "<DT><A HREF=\"https://map.example/\" SHORTCUTURL=\"map\">地图</A>\n"
                   "<DT><A HREF=\"place:sort=8\" SHORTCUTURL=\"recent\" TAGS=\"最近\">最近</A>\n</DL>\n",
            {{QStringLiteral("dh/za/缺省.txt"),
              {QStringLiteral("新浪"), QStringLiteral("http://www.sina.com.cn/"), QStringLiteral("百度"),
               QStringLiteral("https://www.baidu.com/s?wd=%s"), QStringLiteral("必应"),
               QStringLiteral("https://cn.bing.com/"), QStringLiteral("地图"),
               QStringLiteral("https://map.example/")}}},
            QStringLiteral("导入书签完成：新增分类 0 个，新增网站 3 个。\n跳过链接 1 个：place: 地址 1 个。"
                           "\n书签的关键字 2 个、标签 3 个没有导入：导航中的网站只有名称和地址。")},
        ImportCase{"FolderOfAnExistingCategoryAddsNewAddressesOnly",
                   Head + "<DL><p>\n<DT><H3>综合</H3>\n<DL><p>\n"
                          "<DT><A HREF=\"http://www.people.com.cn/\">人民网(书签)</A>\n"
                          "<DT><A HREF=\"http://www.xinhuanet.com/\">新华网</A>\n"
                          "<DT><A HREF=\"http://www.xinhuanet.com/\">新华网又一次</A>\n</DL><p>\n</DL>\n",
                   {{QStringLiteral("dh/za/综合.txt"),
                     {QStringLiteral("人民网"), QStringLiteral("http://www.people.com.cn/"),
                      QStringLiteral("新华网"), QStringLiteral("http://www.xinhuanet.com/")}}},
                   QStringLiteral(
                       "导入书签完成：新增分类 0 个，新增网站 1 个。\n跳过链接 2 个：地址已在分类中 2 个。")},
        ImportCase{"DuplicateFolderNamesShareOneCategory",
                   Head +
                       "<DL><p>\n<DT><H3>工具</H3>\n<DL><p>\n<DT><A HREF=\"http://t.example/\">甲</A>\n"
                       "</DL><p>\n<DT><H3>书签栏</H3>\n<DL><p>\n<DT><H3>工具</H3>\n<DL><p>\n"
                       "<DT><A HREF=\"http://t.example/\">甲</A>\n<DT><A HREF=\"http://u.example/\">甲</A>\n"
                       "</DL><p>\n</DL><p>\n</DL>\n",
                   {{QStringLiteral("qor.qor"),
                     {QStringLiteral("缺省"), QStringLiteral("综合"), QStringLiteral("工具"),
                      QStringLiteral("书签栏")}},
                    {QStringLiteral("dh/za/工具.txt"),
                     {QStringLiteral("甲"), QStringLiteral("http://t.example/"), QStringLiteral("甲"),
                      QStringLiteral("http://u.example/")}},
                    {QStringLiteral("dh/za/书签栏.txt"), {}}},
                   QStringLiteral(
                       "导入书签完成：新增分类 2 个，新增网站 2 个。\n跳过链接 1 个：地址已在分类中 1 个。")},
        ImportCase{
            "EntitiesAndCjkNames",
            Head + "<DL><p>\n<DT><H3>R&amp;D &lt;研发&gt; &#20013;&#x6587; &quot;&#128512;&quot; &bogus; "
                   "&amp</H3>\n"
                   "<DL><p>\n<DT><A HREF='http://e.example/?q=&#x4E2D;&amp;x=1'>&#x4E2D;文&nbsp;网站 "
                   "&hellip;</A>\n"
                   "</DL><p>\n</DL>\n",
            {{QStringLiteral("qor.qor"),
              {QStringLiteral("缺省"), QStringLiteral("综合"),
               QStringLiteral("R&D <研发> 中文 \"\U0001F600\" &bogus; &amp")}},
             {QStringLiteral("dh/za/R&D <研发> 中文 \"\U0001F600\" &bogus; &amp.txt"),
              {QStringLiteral("中文\u00A0网站 \u2026"), QStringLiteral("http://e.example/?q=中&x=1")}}},
            QStringLiteral("导入书签完成：新增分类 1 个，新增网站 1 个。")},
        ImportCase{
            "DeclaredGbkCharset",
            toGb(QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                                "<meta http-equiv=\"content-type\" content=\"text/html; charset=GBK\">\n"
                                "<dl><p>\n<dt><h3>软件下载</h3>\n<dl><p>\n"
                                "<dt><a href=\"http://soft.example/\">华军软件园</a>\n</dl><p>\n</dl>\n")),
            {{QStringLiteral("qor.qor"),
              {QStringLiteral("缺省"), QStringLiteral("综合"), QStringLiteral("软件下载")}},
             {QStringLiteral("dh/za/软件下载.txt"),
              {QStringLiteral("华军软件园"), QStringLiteral("http://soft.example/")}}},
            QStringLiteral("导入书签完成：新增分类 1 个，新增网站 1 个。")},
        ImportCase{
            "WhatBrowsersReallyWrite",
            // Lower and mixed case, attributes in any order, unquoted values, no </A> or </H3>, a
            // byte order mark and no declared charset, markup inside a name, a description after a link.
            "\xEF\xBB\xBF<!doctype netscape-bookmark-file-1>\r\n<Dl><P>\r\n"
            "<dt><h3 personal_toolbar_folder=true add_date=1>书签栏\r\n<DL><p>\r\n"
            "<Dt><a add_date=5 icon=\"data:image/png;base64,AAAA\" href=http://x.example/>X <b>粗</b>站\r\n"
            "<DD>描述不算名字\r\n"
            "<dt><A LAST_MODIFIED=\"1\" HREF = \"http://y.example/\" >Y</a></dt>\r\n"
            "</dL>\r\n</DL>\r\n",
            {{QStringLiteral("qor.qor"),
              {QStringLiteral("缺省"), QStringLiteral("综合"), QStringLiteral("书签栏")}},
             {QStringLiteral("dh/za/书签栏.txt"),
              {QStringLiteral("X 粗站"), QStringLiteral("http://x.example/"), QStringLiteral("Y"),
               QStringLiteral("http://y.example/")}}},
            QStringLiteral("导入书签完成：新增分类 1 个，新增网站 2 个。")},
        ImportCase{"OverlongNamesCutAtACharacterEnd",
                   // A folder name is cut to 200 UTF-8 bytes and a site name to a line's 4096 GB bytes,
                   // neither splitting the pair of the character that would cross the limit; a million
                   // characters more after it change nothing and take no time.
                   Head + "<DL><p>\n<DT><H3>" + OverlongName(199).toUtf8() + "</H3>\n<DL><p>\n" +
                       "<DT><A HREF=\"http://long.example/\">" + OverlongName(4095).toUtf8() +
                       "</A>\n</DL><p>\n</DL>\n",
                   {{QStringLiteral("qor.qor"),
                     {QStringLiteral("缺省"), QStringLiteral("综合"), QString(199, QLatin1Char('a'))}},
                    {QStringLiteral("dh/za/") + QString(199, QLatin1Char('a')) + QStringLiteral(".txt"),
                     {QString(4095, QLatin1Char('a')), QStringLiteral("http://long.example/")}}},
                   // The summary quotes both names by their first 40 characters.
                   QStringLiteral(
                       "导入书签完成：新增分类 1 个，新增网站 1 个。\n1 个文件夹名不能用作分类名，已改名："
                       "“%1…” 改为 “%1…”。")
                       .arg(QString(40, QLatin1Char('a')))}));

// The failures that change nothing: each gives its message, every file keeps its bytes and no box shows.
struct RefusedCase {
    // Used for the printed parameter only; the test's outcome doesn't depend on it.
    const char* name;
    std::function<QString()> prepare; // writes what is imported, gives its path
    // Compared in full with the text of the failure that importBookmarks() raises, so it includes
    // the path exactly as prepare returned it.
    QString message;
};

// Prints the name, since the std::function in the row has no readable form.
void PrintTo(const RefusedCase& row, std::ostream* os) {
    *os << row.name;
}

// Kept apart from the successful imports because these cases expect a failure and have no changed
// files or summary.
class BookmarkRefusing : public ::testing::TestWithParam<RefusedCase> {};

// Checks three places that a half-done import could touch: the files on disk, the boxes shown and
// the tree in memory.
TEST_P(BookmarkRefusing, ChangesNothing) {
    TempWorkDir dir;
    writeStartingFolder();
    // The preparation runs after the starting folder is written and before create(), so a case may
    // replace one of the starting files, as ListThatCannotBeRead does.
    const QString path = GetParam().prepare();
    PageSet pages;
    ScriptedDialogs dialogs;
    PageSlotTable slots;
    Navigator navigator(pages, slots, dialogs);
    navigator.create();
    // The snapshot includes the file that prepare wrote, so the import may not alter or remove its
    // own input either.
    const std::map<QString, QByteArray> before = filesHere();
    // The failure is expected to reach the caller as a message; the navigator shows no box of its
    // own for it.
    EXPECT_EQ(failureOf([&] { navigator.importBookmarks(path); }), GetParam().message);
    EXPECT_EQ(filesHere(), before);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // The starting tree has two top-level categories, 缺省 and 综合. A third would mean that the tree
    // in memory had changed before the import failed.
    EXPECT_EQ(navigator.commonTree().topLevel().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BookmarkRefusing,
    ::testing::Values(
        RefusedCase{
            "PlainHtmlPage",
            [] {
                TempWorkDir::write(QStringLiteral("page.html"),
                                   "<!DOCTYPE html><html><body><DL><DT><A HREF=\"http://a/\">a</A></DL>");
                return QStringLiteral("page.html");
            },
            QStringLiteral("page.html 不是浏览器导出的书签文件（HTML 格式，标有 NETSCAPE-Bookmark-file-1），"
                           "没有导入任何内容。")},
        RefusedCase{"LargerThan50MB",
                    [] {
                        TempWorkDir::write(QStringLiteral("big.html"), Head);
                        QFile(QStringLiteral("big.html")).resize(MaxBookmarkFileBytes + 1);
                        return QStringLiteral("big.html");
                    },
                    QStringLiteral("big.html 大于 50 MB，不是书签文件，没有导入任何内容。")},
        RefusedCase{"Missing", [] { return QStringLiteral("nowhere.html"); },
                    QStringLiteral("无法读取 nowhere.html：文件或文件夹不存在，没有导入任何内容。")},
        RefusedCase{"Folder",
                    [] {
                        QDir().mkpath(QStringLiteral("folder.html"));
                        return QStringLiteral("folder.html");
                    },
                    QStringLiteral("无法读取 folder.html：这是一个文件夹，没有导入任何内容。")},
        // Read at once, not waited on.
        RefusedCase{
            "Pipe",
            [] {
                EXPECT_EQ(::mkfifo("pipe.html", 0644), 0);
                return QStringLiteral("pipe.html");
            },
            QStringLiteral("无法读取 pipe.html：不是普通文件（是管道、设备或套接字），没有导入任何内容。")},
        RefusedCase{"UnknownCharset",
                    [] {
                        TempWorkDir::write(
                            QStringLiteral("odd.html"),
                            "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META CONTENT=\"text/html; "
                            "charset=no-such-set\">\n<DL><DT><A HREF=\"http://a/\">a</A></DL>");
                        return QStringLiteral("odd.html");
                    },
                    QStringLiteral("odd.html 声明的字符集 no-such-set 无法识别，没有导入任何内容。")},
        RefusedCase{"ListThatCannotBeRead",
                    [] {
                        // The list of 综合 is a folder: its sites cannot be merged, so none is written.
                        QFile::remove(QStringLiteral("dh/za/综合.txt"));
                        QDir().mkpath(QStringLiteral("dh/za/综合.txt"));
                        TempWorkDir::write(QStringLiteral("b.html"),
                                           Head + "<DL><DT><A HREF=\"http://a/\">a</A><DT><H3>综合</H3><DL>"
                                                  "<DT><A HREF=\"http://b/\">b</A></DL></DL>");
                        return QStringLiteral("b.html");
                    },
                    QStringLiteral("Cannot open file dh/za/综合.txt")},
        RefusedCase{
            "MoreFoldersThanAnImportTakes",
            [] {
                // One over the limit, half of them nested, each with a link.
                QByteArray file = Head + "<DL><p>\n";
                for (int folder = 0; folder <= MaxImportedFolders / 2; ++folder)
                    file += "<DT><H3>f" + QByteArray::number(folder) +
                            "</H3><DL><p>"
                            "<DT><A HREF=\"http://a/\">a</A><DT><H3>g</H3><DL><p></DL><p></DL><p>\n";
                TempWorkDir::write(QStringLiteral("many.html"), file + "</DL>\n");
                return QStringLiteral("many.html");
            },
            QStringLiteral("书签文件有 2002 个文件夹，一次导入最多 2000 个（每个文件夹成为一个分类），"
                           "没有导入任何内容")}));

// A tree with nested categories, an empty list, a category without a list file, and names and addresses
// that HTML escapes, exported and imported into an empty working folder, gives back the same files.
TEST(BookmarkRoundTrip, ExportThenImportIntoEmptyFolderGivesTheSameFiles) {
    // Both results are declared outside the block because the first working folder lives only
    // inside it, and the comparison is made in the second one.
    std::map<QString, QByteArray> original;
    QByteArray exported;
    {
        // Leaving the block destroys this object before the second TempWorkDir is created, so the
        // two working folders never overlap.
        TempWorkDir dir;
        // Tabs give the depth: <体育> lies under 新闻 & 时事, "足球" lies one level deeper, and 空 is back
        // beside <体育>. The export has to turn these depths into nested folders and the import has
        // to turn them back into tabs.
        TempWorkDir::write(
            QStringLiteral("qor.qor"),
            gbLines({QStringLiteral("缺省"), QStringLiteral("新闻 & 时事"), QStringLiteral("\t<体育>"),
                     QStringLiteral("\t\t\"足球\""), QStringLiteral("\t空"), QStringLiteral("软件")}));
        // The spaces around the second name are part of it and must survive the trip, and its
        // address needs both & and < escaped.
        TempWorkDir::write(
            QStringLiteral("dh/za/缺省.txt"),
            gbLines({QStringLiteral("新浪"), QStringLiteral("http://www.sina.com.cn/"),
                     QStringLiteral("  前后有空格  "), QStringLiteral("https://x.example/?a=1&b=<2>")}));
        // The second site has an empty name. Its blank line must come back as well, since names
        // and addresses are told apart by their alternating lines.
        TempWorkDir::write(QStringLiteral("dh/za/新闻 & 时事.txt"),
                           gbLines({QStringLiteral("人民网"), QStringLiteral("http://www.people.com.cn/"),
                                    QString(), QStringLiteral("http://no-name.example/")}));
        TempWorkDir::write(
            QStringLiteral("dh/za/<体育>.txt"),
            gbLines({QStringLiteral("新浪体育 \"NBA\""), QStringLiteral("http://sports.sina.com.cn/")}));
        TempWorkDir::write(QStringLiteral("dh/za/\"足球\".txt"),
                           gbLines({QStringLiteral("懂球帝"), QStringLiteral("ftp://ball.example/")}));
        // An empty list is still a file, so the import has to create one for a folder that has no
        // links.
        TempWorkDir::write(QStringLiteral("dh/za/空.txt"), "");
        TempWorkDir::write(QStringLiteral("dh/za/软件.txt"),
                           gbLines({QStringLiteral("华军"), QStringLiteral("http://www.newhua.com/")}));
        // Taken before the export, so bookmarks.html is not among the files that the import has to
        // give back.
        original = filesHere();
        PageSet pages;
        ScriptedDialogs dialogs;
        PageSlotTable slots;
        Navigator navigator(pages, slots, dialogs);
        navigator.create();
        navigator.exportBookmarks(QStringLiteral("bookmarks.html"));
        // The six categories are the lines of the tree. The seven sites are two each in 缺省 and 新闻
        // & 时事 and one each in <体育>, "足球" and 软件.
        EXPECT_EQ(dialogs.shown,
                  QStringList{QStringLiteral(
                      "information 导出书签完成：分类 6 个，网站 7 个，已写入 bookmarks.html。")});
        // Read inside the block, while the working folder that holds the exported file is still
        // current.
        exported = TempWorkDir::read(QStringLiteral("bookmarks.html"));
    }
    // An assertion that ends the test, because without this first line the parser would refuse the
    // bytes and the later checks would mean nothing.
    ASSERT_TRUE(exported.startsWith("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"));
    EXPECT_TRUE(exported.contains("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">"));
    // These three look at the written markup itself. Comparing the files afterwards could not show
    // an escaping mistake that the parser happened to undo.
    EXPECT_TRUE(exported.contains("<DT><H3>新闻 &amp; 时事</H3>"));
    EXPECT_TRUE(exported.contains("<DT><A HREF=\"https://x.example/?a=1&amp;b=&lt;2&gt;\">"));
    EXPECT_TRUE(exported.contains("<DT><H3>&quot;足球&quot;</H3>"));

    TempWorkDir empty;
    // Parsing, planning and writing are called one after another here, without a Navigator, so
    // that the result comes from the exported bytes alone.
    const BookmarkImport import = planBookmarkImport(parseBookmarks(exported, QStringLiteral("b.html")), {});
    // mkpath() also succeeds when the folder is already there, and filesHere() counts files only,
    // so this line adds nothing to the comparison.
    QDir().mkpath(QStringLiteral("dh/za"));
    replaceFilesTogether(import.files);
    EXPECT_EQ(filesHere(), original);
    // The tree file stands last in the plan, after the lists of the categories that it names.
    EXPECT_EQ(import.files.last().path, QStringLiteral("qor.qor"));
}

// The default list stands outside the folders when no category is the default one; a second import of the
// same file adds nothing.
TEST(BookmarkRoundTrip, DefaultListWithoutItsCategoryAndSecondImportAddsNothing) {
    TempWorkDir dir;
    // The tree names only 综合, yet a list file for 缺省 is written below: its sites have no category,
    // and the export must not lose them.
    TempWorkDir::write(QStringLiteral("qor.qor"), gbLines({QStringLiteral("综合")}));
    TempWorkDir::write(QStringLiteral("dh/za/缺省.txt"),
                       gbLines({QStringLiteral("新浪"), QStringLiteral("http://www.sina.com.cn/")}));
    TempWorkDir::write(QStringLiteral("dh/za/综合.txt"), "");
    PageSet pages;
    ScriptedDialogs dialogs;
    PageSlotTable slots;
    Navigator navigator(pages, slots, dialogs);
    navigator.create();
    navigator.exportBookmarks(QStringLiteral("b.html"));
    const Bookmarks read =
        parseBookmarks(TempWorkDir::read(QStringLiteral("b.html")), QStringLiteral("b.html"));
    // The site of the default list comes back as a link at the top level, outside every folder,
    // which is also where an import looks for links that go to 缺省.
    EXPECT_EQ(read.top.links,
              QList<BookmarkLink>({{QStringLiteral("新浪"), QStringLiteral("http://www.sina.com.cn/")}}));
    // The size is asserted first because the next line indexes the first folder.
    ASSERT_EQ(read.top.folders.size(), 1u);
    EXPECT_EQ(read.top.folders[0].name, QStringLiteral("综合"));

    // Taken after the export, so b.html is already counted and only the import could make a
    // difference.
    const std::map<QString, QByteArray> before = filesHere();
    navigator.importBookmarks(QStringLiteral("b.html"));
    EXPECT_EQ(filesHere(), before);
    // Only the last box is compared, since the export has shown one before it. The folder 综合
    // matches an existing category and the link's address is already in the default list, which
    // gives 0 new categories, 0 new sites and 1 skipped link.
    EXPECT_EQ(dialogs.shown.last(), QStringLiteral("information 导入书签完成：新增分类 0 个，新增网站 0 "
                                                   "个。\n跳过链接 1 个：地址已在分类中 1 个。"));
}

// Folders nested deeper than the navigator keeps put their content into the deepest folder it keeps.
TEST(BookmarkParsing, DeepNestingStopsAtTheDepthLimit) {
    QByteArray file = Head;
    // None of the 200 folders is closed, so the parser must also cope with a file that ends while
    // lists are still open.
    for (int depth = 0; depth < 200; ++depth)
        file += "<DT><H3>f</H3><DL>";
    file += "<DT><A HREF=\"http://deep.example/\">deep</A>";
    const Bookmarks read = parseBookmarks(file, QStringLiteral("deep.html"));
    int depth = 0;
    const BookmarkFolder* folder = &read.top;
    // Walks down from the top level, which is not counted itself, so depth is the number of named
    // folders on the way.
    while (!folder->folders.empty()) {
        // Exactly one folder per level: the levels beyond the limit must not turn up as siblings
        // of those that were kept.
        ASSERT_EQ(folder->folders.size(), 1u);
        folder = &folder->folders.front();
        ++depth;
    }
    EXPECT_EQ(depth, MaxBookmarkDepth);
    // The link was written inside the 200th folder and must still be found, in the last folder
    // kept.
    EXPECT_EQ(folder->links,
              QList<BookmarkLink>({{QStringLiteral("deep"), QStringLiteral("http://deep.example/")}}));
}

// A declared charset may spell half a character (UTF-7 does in its base64 runs, "+2D0-" is a lone high
// surrogate): it reads as the replacement character, so the folder can be written and read back.
TEST(BookmarkParsing, HalfACharacterInADeclaredCharsetReadsAsTheReplacementCharacter) {
    const QByteArray file = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-7\">\n"
                            "<DL><p><DT><H3>a+2D0-b</H3><DL><p></DL><p></DL>";
    const Bookmarks read = parseBookmarks(file, QStringLiteral("utf7.html"));
    ASSERT_EQ(read.top.folders.size(), 1u);
    EXPECT_EQ(read.top.folders.front().name, QStringLiteral("a\uFFFDb"));
    EXPECT_EQ(parseBookmarks(bookmarkFileBytes(read.top), QStringLiteral("written.html")).top, read.top);
}

} // namespace
