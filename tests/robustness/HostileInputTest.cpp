// Hostile data through the real code paths, three kinds, each checked for what it can break:
//  - category names typed into the add box that reach for other folders or that the file system refuses:
//    the box's message, and the add and the site commands after it change only the tree and the list the
//    naming rule gives (the whole sandbox compared before and after);
//  - names read from the tree file (parent folders, slashes, NULs, 300 bytes) and clicked: the missing-list
//  message, the shown list kept,
//    nothing written;
//  - huge and deep tree files, site lists with lines of megabytes or only lone CRs, catalogue files with
//    invalid GB bytes and NULs, a start-up setting of a gigabyte: each row's message or behaviour, the peak
//    memory grown by less than the row's bound, nothing beside the working folder and no temporary file left.

#include "RobustnessSupport.h"

#include "core/CommandGuard.h"
#include "core/Failure.h"
#include "core/GbText.h"
#include "navigator/CategoryTreeFile.h"
#include "navigator/Navigator.h"
#include "navigator/NavigatorPaths.h"
#include "navigator/SiteListFile.h"
#include "pages/model/ComparePanes.h"
#include "pages/model/PageSet.h"
#include "pages/model/PageSlotTable.h"
#include "program/WorkingFolderLock.h"
#include "search/EngineCatalogue.h"
#include "search/EngineEdits.h"
#include "search/EngineRecord.h"
#include "search/KeywordHistory.h"
#include "search/SearchCategories.h"
#include "search/SearchUrl.h"
#include "support/FailureOf.h"
#include "support/QtPrinting.h"
#include "support/ScriptedDialogs.h"
#include "window/StartMode.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace robustness;

namespace {

const QString AddCategoryBox = QStringLiteral("input 请输入新增的分类名|Prompt");
const QByteArray DefaultList = toGb(QStringLiteral("新浪\r\nhttp://www.sina.com.cn/\r\n"));
const QByteArray SmallTree = toGb(QStringLiteral("缺省\r\n综合\r\n"));

// Bytes of a literal that holds NULs, without its terminating one.
template <size_t N> QByteArray raw(const char (&text)[N]) {
    return QByteArray(text, qsizetype(N - 1));
}

QString error(const QString& message) {
    return QStringLiteral("error ") + message;
}

// The navigator as the window drives it, each command guarded as the window runs it.
struct NavigatorRun {
    PageSet pages;
    ScriptedDialogs dialogs;
    PageSlotTable slots;
    Navigator navigator{pages, slots, dialogs};

    void command(const std::function<void(Navigator&)>& run) {
        runGuarded(dialogs, [&] { run(navigator); });
    }
};

long peakMemoryKb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// ---- Category names typed into the add-category box ---------------------------------------------------

struct TypedName {
    const char* name;
    QString typed;
    QString failure;     // empty when the category is added, or when nothing happens
    QString added;       // the category added, if any
    QString writtenList; // the list that add and delete site write afterwards; empty when they fail
};

const QString OutsideName = QStringLiteral("../../../逃逸");
const QString LongName = QString(150, QChar(u'长')); // 300 GB bytes, 450 bytes as a UTF-8 file name
const QString LongListPath = QStringLiteral("dh/za/") + LongName + QStringLiteral(".txt");

const TypedName typedNames[] = {
    {"ParentFolders", OutsideName, QStringLiteral("Cannot create file dh/za/../../../逃逸.txt"), QString(),
     DefaultListPath},
    {"IntoCatalogue", QStringLiteral("../../ty/a"), QStringLiteral("Cannot create file dh/za/../../ty/a.txt"),
     QString(), DefaultListPath},
    {"Slash", QStringLiteral("新闻/体育"), QStringLiteral("Cannot create file dh/za/新闻/体育.txt"),
     QString(), DefaultListPath},
    {"Backslash", QStringLiteral("新闻\\体育"), QStringLiteral("Cannot create file dh/za/新闻\\体育.txt"),
     QString(), DefaultListPath},
    {"Nul", QStringLiteral("新闻") + QChar(u'\0') + QStringLiteral("体育"),
     QStringLiteral("Cannot create file dh/za/新闻") + QChar(u'\0') + QStringLiteral("体育.txt"), QString(),
     DefaultListPath},
    {"DotDot", QStringLiteral(".."), QStringLiteral("Cannot create file dh/za/...txt"), QString(),
     DefaultListPath},
    // The rule takes the name but the file system refuses the file: the node stays and the list's path
    // names the new file, so the site commands fail on it as well.
    {"ThreeHundredBytes", LongName, QStringLiteral("Cannot create file ") + LongListPath, QString(),
     QString()},
    {"OnlyBlanks", QStringLiteral(" \t "), QString(), QString(), DefaultListPath},
    {"LeadingBlanksDropped", QStringLiteral(" \t体育 "), QString(), QStringLiteral("体育 "),
     QStringLiteral("dh/za/体育 .txt")},
    {"LineBreak", QStringLiteral("新闻\r\n体育"), QStringLiteral("Cannot create file dh/za/新闻\r\n体育.txt"),
     QString(), DefaultListPath},
};

void PrintTo(const TypedName& name, std::ostream* os) {
    *os << name.name;
}

class HostileCategoryName : public ::testing::TestWithParam<TypedName> {};

// The name is typed, then a site added and the last row deleted again, as a user goes on after the box.
TEST_P(HostileCategoryName, NeitherAddCategoryNorTheNextSiteCommandsWriteOutsideTheirFiles) {
    Sandbox sandbox;
    writeBytes(DefaultListPath, DefaultList);
    writeBytes(CategoryTreePath, SmallTree);
    // Files a path that escaped the rule would find, so a refusal cannot come from a missing folder alone.
    QDir().mkpath(QStringLiteral("dh/za/新闻"));
    writeBytes(QStringLiteral("ty/a.txt"), toGb(QStringLiteral("百度\r\n")));
    NavigatorRun run;
    run.command([](Navigator& navigator) { navigator.create(); });
    const auto before = snapshot(sandbox.rootPath());

    run.dialogs.inputAnswers = {GetParam().typed};
    run.command([](Navigator& navigator) { navigator.addCategory(); });
    QStringList boxes{AddCategoryBox};
    if (!GetParam().failure.isEmpty())
        boxes.append(error(GetParam().failure));
    EXPECT_EQ(run.dialogs.shown, boxes);
    const QByteArray treeAfterAdd = readBytes(CategoryTreePath);

    run.command([](Navigator& navigator) {
        navigator.addSite(QStringLiteral("甲"), QStringLiteral("http://a/"), false);
    });
    run.command([](Navigator& navigator) {
        navigator.addSite(QStringLiteral("乙"), QStringLiteral("http://b/"), false);
    });
    run.command([](Navigator& navigator) { navigator.deleteSite(navigator.siteList().rowCount() - 1); });

    auto after = snapshot(sandbox.rootPath());
    EXPECT_EQ(readBytes(CategoryTreePath), treeAfterAdd);
    const QByteArray siteA = toGb(QStringLiteral("甲\r\nhttp://a/\r\n"));
    if (GetParam().writtenList.isEmpty()) {
        EXPECT_EQ(run.dialogs.shown, boxes + QStringList(3, error(GetParam().failure)));
    } else {
        EXPECT_EQ(run.dialogs.shown, boxes);
        EXPECT_EQ(readBytes(GetParam().writtenList),
                  GetParam().writtenList == DefaultListPath ? DefaultList + siteA : siteA);
        const QString written = QStringLiteral("work/") + GetParam().writtenList;
        after.insert(written, before.value(written));
    }
    if (!GetParam().added.isEmpty()) {
        EXPECT_EQ(treeAfterAdd, SmallTree + toGb(GetParam().added) + "\r\n");
        after.insert(QStringLiteral("work/qor.qor"), before.value(QStringLiteral("work/qor.qor")));
        after.remove(QStringLiteral("work/") + GetParam().writtenList);
    } else {
        EXPECT_EQ(treeAfterAdd, SmallTree);
    }
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Names, HostileCategoryName, ::testing::ValuesIn(typedNames),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- Category names read from the tree file and clicked -------------------------------------------------

struct TreeName {
    const char* name;
    QByteArray line;      // the node's line in the tree file
    QString escapeTarget; // a list that a path escaping the rule would read; empty for none
};

const TreeName treeNames[] = {
    {"ParentFolder", "../sy/x", QStringLiteral("dh/sy/x.txt")},
    {"Slash", "a/b", QStringLiteral("dh/za/a/b.txt")},
    {"Backslash", "a\\b", QStringLiteral("dh/za/a\\b.txt")},
    {"Nul", QByteArray("a\0b", 3), QString()},
    {"DotDot", "..", QString()},
    {"ThreeHundredBytes", toGb(LongName), QString()},
};

void PrintTo(const TreeName& name, std::ostream* os) {
    *os << name.name;
}

class HostileTreeName : public ::testing::TestWithParam<TreeName> {};

TEST_P(HostileTreeName, ClickFailsAsForAMissingListAndKeepsTheShownList) {
    Sandbox sandbox;
    writeBytes(DefaultListPath, DefaultList);
    writeBytes(CategoryTreePath, GetParam().line + "\r\n");
    if (!GetParam().escapeTarget.isEmpty())
        writeBytes(GetParam().escapeTarget, "escaped\r\nhttp://escaped/\r\n");
    NavigatorRun run;
    run.command([](Navigator& navigator) { navigator.create(); });
    ASSERT_EQ(run.dialogs.shown, QStringList());
    const QByteArray name = run.navigator.commonTree().node({0})->text;
    ASSERT_EQ(name, GetParam().line);
    const auto before = snapshot(sandbox.rootPath());

    run.command([&name](Navigator& navigator) { navigator.showCommonCategory(name); });

    EXPECT_EQ(run.dialogs.shown, QStringList{error(QStringLiteral("Cannot open file ") +
                                                   categoryListPath(CommonListFolder, name))});
    EXPECT_EQ(run.navigator.siteList().entries(), loadSiteList(DefaultListPath));
    EXPECT_EQ(run.navigator.currentListPath(), DefaultListPath);
    EXPECT_EQ(snapshot(sandbox.rootPath()), before);
}

INSTANTIATE_TEST_SUITE_P(Names, HostileTreeName, ::testing::ValuesIn(treeNames),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- Huge, deep and broken files ------------------------------------------------------------------------

qsizetype nodeCount(const std::vector<CategoryNode>& nodes) {
    qsizetype count = qsizetype(nodes.size());
    for (const CategoryNode& node : nodes)
        count += nodeCount(node.children);
    return count;
}

// Lines "<TABs>L<i>" at the given depths, with CR LF.
QByteArray treeFile(const std::function<int(int)>& depthOfLine, int lines) {
    QByteArray bytes;
    for (int i = 0; i < lines; ++i)
        bytes += QByteArray(depthOfLine(i), '\t') + 'L' + QByteArray::number(i) + "\r\n";
    return bytes;
}

QByteArray withoutLines(const QByteArray& crLfText, qsizetype from, qsizetype count) {
    QList<QByteArray> lines = crLfText.split('\n');
    lines.remove(from, count);
    return lines.join('\n');
}

struct HostileFile {
    const char* name;
    long memoryBoundMb; // growth of the peak resident memory allowed for the case
    std::function<void()> write;
    std::function<void(NavigatorRun&)> check;
};

const HostileFile hostileFiles[] = {
    {"TreeOf100000Lines", 256,
     [] {
         writeBytes(DefaultListPath, DefaultList);
         writeBytes(CategoryTreePath, treeFile([](int i) { return i % 4; }, 100000));
     },
     [](NavigatorRun& run) {
         run.command([](Navigator& navigator) { navigator.create(); });
         EXPECT_EQ(run.dialogs.shown, QStringList());
         EXPECT_EQ(nodeCount(run.navigator.commonTree().topLevel()), 100000);
         // Deleting the first category saves the tree without its four lines.
         const QByteArray file = readBytes(CategoryTreePath);
         run.command([](Navigator& navigator) { navigator.deleteCategory(NodePath{0}); });
         EXPECT_TRUE(readBytes(CategoryTreePath) == withoutLines(file, 0, 4));
     }},
    {"TreeOf1000Levels", 64,
     [] {
         writeBytes(DefaultListPath, DefaultList);
         writeBytes(CategoryTreePath, treeFile([](int i) { return i; }, 1000));
     },
     [](NavigatorRun& run) {
         run.command([](Navigator& navigator) { navigator.create(); });
         EXPECT_EQ(run.dialogs.shown, QStringList());
         const NodePath deepest(1000, 0);
         ASSERT_NE(run.navigator.commonTree().node(deepest), nullptr);
         EXPECT_EQ(run.navigator.commonTree().node(deepest)->text, "L999");
         const QByteArray file = readBytes(CategoryTreePath);
         run.command([&deepest](Navigator& navigator) { navigator.deleteCategory(deepest); });
         EXPECT_TRUE(readBytes(CategoryTreePath) == withoutLines(file, 999, 1));
     }},
    {"TreeLineOfOnlyBlanks", 64,
     [] {
         writeBytes(DefaultListPath, DefaultList);
         writeBytes(CategoryTreePath, toGb(QStringLiteral("缺省\r\n   \r\n新闻\r\n")));
     },
     [](NavigatorRun& run) {
         // Blanks are indent: the line is an empty name three levels down, too deep after a top-level node.
         run.command([](Navigator& navigator) { navigator.create(); });
         EXPECT_EQ(run.dialogs.shown, QStringList{error(QStringLiteral("Invalid level (3) for item \"\""))});
         EXPECT_EQ(nodeCount(run.navigator.commonTree().topLevel()), 1);
     }},
    {"SiteListWith10MbLines", 512,
     [] {
         writeBytes(DefaultListPath, QByteArray(10'000'000, 'n') + "\r\n" + QByteArray(10'000'000, 'a') +
                                         "\r\n" + DefaultList);
         writeBytes(CategoryTreePath, SmallTree);
     },
     [](NavigatorRun& run) {
         const QByteArray file = readBytes(DefaultListPath);
         run.command([](Navigator& navigator) { navigator.create(); });
         EXPECT_EQ(run.dialogs.shown, QStringList());
         // Shown cut to a line's 4096 bytes; appending to the file keeps its long lines whole.
         ASSERT_EQ(run.navigator.siteList().rowCount(), 2);
         EXPECT_TRUE(run.navigator.siteList().entry(0) ==
                     (SiteEntry{QByteArray(4096, 'n'), QByteArray(4096, 'a')}));
         run.command([](Navigator& navigator) { navigator.addToCommonDefault(1); });
         EXPECT_EQ(run.dialogs.shown, QStringList());
         EXPECT_TRUE(readBytes(DefaultListPath) == file + DefaultList);
         EXPECT_EQ(run.navigator.siteList().rowCount(), 3);
     }},
    {"SiteListOfLoneCrLineEnds", 256,
     [] {
         QByteArray list;
         for (int i = 0; i < 300000; ++i)
             list += "site" + QByteArray::number(i) + "\rhttp://s" + QByteArray::number(i) + ".cn/\r";
         writeBytes(DefaultListPath, list);
         writeBytes(CategoryTreePath, SmallTree);
     },
     [](NavigatorRun& run) {
         run.command([](Navigator& navigator) { navigator.create(); });
         EXPECT_EQ(run.dialogs.shown, QStringList());
         ASSERT_EQ(run.navigator.siteList().rowCount(), 300000);
         EXPECT_EQ(run.navigator.siteList().entry(299999), (SiteEntry{"site299999", "http://s299999.cn/"}));
     }},
    {"CatalogueWithInvalidGbAndNul", 64,
     [] {
         for (const SearchCategory& category : searchCategories()) {
             writeBytes(category.namesFile(), "A\r\n");
             writeBytes(category.urlHeadFile(), "http://a/?q=\r\n");
             writeBytes(category.urlTailFile(), "\r\n");
         }
         const SearchCategory& hostile = searchCategories()[3];
         writeBytes(hostile.namesFile(), raw("\x00\xff\x81\r\n\x81\x30\x80 x\0y\r\n"));
         writeBytes(hostile.urlHeadFile(), raw("http://\xff\x80/\0?q=\r\n"));
         writeBytes(hostile.urlTailFile(), raw("&c=\x81"));
     },
     [](NavigatorRun&) {
         EngineCatalogue catalogue;
         catalogue.loadEngineNames();
         const QList<EngineRow>& rows = catalogue.engines(3);
         ASSERT_EQ(rows.size(), 2);
         EXPECT_EQ(rows[0].name, raw("\x00\xff\x81"));
         EXPECT_EQ(rows[1].name, raw("\x81\x30\x80 x\0y"));
         catalogue.loadUrlParts(3);
         EXPECT_EQ(catalogue.urlHead(0), raw("http://\xff\x80/\0?q="));
         // Invalid bytes show as replacement characters; the keyword goes in encoded between head and tail.
         const QString url =
             buildSearchRequest({catalogue.urlHead(0), catalogue.urlTail(0), KeywordEncoding::Utf8, true},
                                QStringLiteral("C++"))
                 .url;
         EXPECT_EQ(url,
                   fromGb(catalogue.urlHead(0)) + QStringLiteral("C%2B%2B") + fromGb(catalogue.urlTail(0)));
         EXPECT_TRUE(url.startsWith(QStringLiteral("http://\uFFFD\uFFFD/")));
     }},
    {"SettingOfOneGigabyteOfZeros", 64,
     [] {
         // Sparse: a gigabyte that takes no disk.
         QFile file(StartModeFile);
         if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(1) << 30))
             qFatal("cannot make the sparse setting file");
     },
     [](NavigatorRun&) { EXPECT_EQ(readStartMode(), StartMode::NavigatorWithSites); }},
};

void PrintTo(const HostileFile& file, std::ostream* os) {
    *os << file.name;
}

class HostileDataFile : public ::testing::TestWithParam<HostileFile> {};

TEST_P(HostileDataFile, GivesItsMessageOrSoundBehaviourInBoundedMemory) {
    Sandbox sandbox;
    GetParam().write();
    NavigatorRun run;
    const long peakBefore = peakMemoryKb();

    GetParam().check(run);

    EXPECT_LT((peakMemoryKb() - peakBefore) / 1024, GetParam().memoryBoundMb);
    // Only the working folder holds anything.
    EXPECT_EQ(QDir(sandbox.rootPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("work")});
    EXPECT_EQ(temporaryFilesUnder(sandbox.rootPath()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Files, HostileDataFile, ::testing::ValuesIn(hostileFiles),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- Links and pipes in the working folder at start-up -------------------------------------------------

void link(const QString& target, const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    if (!QFile::link(target, path))
        qFatal("cannot link %s", qPrintable(path));
}

void replaceByLink(const QString& folder, const QString& target) {
    QDir(folder).removeRecursively();
    link(target, folder);
}

const QByteArray JournalHeader = "tobrin save journal 1\n";

// A killed program's journal and temporaries, or links in the folder's place, as a crafted folder (an
// archive, a synced share) may hold them. "../elsewhere" beside the working folder holds a victim file,
// a site list and their temporaries.
struct PlantedStart {
    const char* name;
    std::function<void()> plant;
    QStringList skipped; // what the start tells it did not follow
    std::function<void()> check;
};

const PlantedStart plantedStarts[] = {
    {"JournalThroughALinkedFolder",
     [] {
         link(QStringLiteral("../elsewhere"), QStringLiteral("out"));
         writeBytes(QStringLiteral(".~AAAAAAAA.journal"),
                    JournalHeader + "out/.~victim.AAAAAAAA.saving out/victim\ncommit 1\n");
     },
     {QStringLiteral("out/victim")},
     {}},
    {"UncommittedJournalThroughALinkedFolder",
     [] {
         link(QStringLiteral("../elsewhere"), QStringLiteral("out"));
         writeBytes(QStringLiteral(".~AAAAAAAA.journal"),
                    JournalHeader + "out/.~victim.AAAAAAAA.saving out/victim\n");
     },
     {QStringLiteral("out/victim")},
     {}},
    {"JournalThroughALinkedListFolder",
     [] {
         replaceByLink(QStringLiteral("dh/za"), QStringLiteral("../../elsewhere"));
         writeBytes(QStringLiteral(".~AAAAAAAA.journal"),
                    JournalHeader + "dh/za/.~x.txt.AAAAAAAA.saving dh/za/x.txt\ncommit 1\n");
     },
     {QStringLiteral("dh/za/x.txt")},
     {}},
    {"JournalOntoALinkedGroupFile",
     [] {
         link(QStringLiteral("../../elsewhere/victim"), QStringLiteral("ty/a.txt"));
         writeBytes(QStringLiteral("ty/.~a.txt.AAAAAAAA.saving"), "hostile");
         writeBytes(QStringLiteral(".~AAAAAAAA.journal"),
                    JournalHeader + "ty/.~a.txt.AAAAAAAA.saving ty/a.txt\ncommit 1\n");
     },
     {QStringLiteral("ty/a.txt")},
     [] { EXPECT_TRUE(QFileInfo(QStringLiteral("ty/a.txt")).isSymLink()); }},
    {"JournalReplacingTheLock",
     [] {
         writeBytes(QStringLiteral(".~.tobrin.lock.AAAAAAAA.saving"), "1\ntobrin\nfar-away-host\n");
         writeBytes(QStringLiteral(".~AAAAAAAA.journal"),
                    JournalHeader + ".~.tobrin.lock.AAAAAAAA.saving .tobrin.lock\ncommit 1\n");
     },
     {QStringLiteral(".tobrin.lock")},
     [] {
         EXPECT_EQ(readBytes(WorkingFolderLock::FileName).split('\n').value(0),
                   QByteArray::number(QCoreApplication::applicationPid()));
     }},
    {"JournalReplacingAFileNoGroupWrites",
     [] {
         writeBytes(QStringLiteral("sz.qor"), "0\r\n");
         writeBytes(QStringLiteral(".~sz.qor.AAAAAAAA.saving"), "hostile");
         writeBytes(QStringLiteral(".~AAAAAAAA.journal"),
                    JournalHeader + ".~sz.qor.AAAAAAAA.saving sz.qor\ncommit 1\n");
     },
     {QStringLiteral("sz.qor")},
     [] { EXPECT_EQ(readBytes(QStringLiteral("sz.qor")), "0\r\n"); }},
    // One hostile entry keeps the whole group as it was.
    {"GroupWithOneHostileEntry",
     [] {
         writeBytes(QStringLiteral("ty/a.txt"), "old a");
         writeBytes(QStringLiteral("ty/.~a.txt.AAAAAAAA.saving"), "new a");
         link(QStringLiteral("../elsewhere"), QStringLiteral("out"));
         writeBytes(QStringLiteral(".~AAAAAAAA.journal"), JournalHeader +
                                                              "ty/.~a.txt.AAAAAAAA.saving ty/a.txt\n"
                                                              "out/.~victim.AAAAAAAA.saving out/victim\n"
                                                              "commit 2\n");
     },
     {QStringLiteral("out/victim")},
     [] { EXPECT_EQ(readBytes(QStringLiteral("ty/a.txt")), "old a"); }},
    {"GroupFilesOfRealFolders",
     [] {
         writeBytes(QStringLiteral("ty/a.txt"), "old a");
         writeBytes(QStringLiteral("ty/.~a.txt.AAAAAAAA.saving"), "new a");
         writeBytes(QStringLiteral("dh/za/x.txt"), "old x");
         writeBytes(QStringLiteral("dh/za/.~x.txt.AAAAAAAA.saving"), "new x");
         writeBytes(QStringLiteral(".~AAAAAAAA.journal"), JournalHeader +
                                                              "ty/.~a.txt.AAAAAAAA.saving ty/a.txt\n"
                                                              "dh/za/.~x.txt.AAAAAAAA.saving dh/za/x.txt\n"
                                                              "commit 2\n");
     },
     {},
     [] {
         EXPECT_EQ(readBytes(QStringLiteral("ty/a.txt")), "new a");
         EXPECT_EQ(readBytes(QStringLiteral("dh/za/x.txt")), "new x");
     }},
    {"ListFolderLinkedOut",
     [] { replaceByLink(QStringLiteral("dh/za"), QStringLiteral("../../elsewhere")); },
     {},
     {}},
    {"CategoryFolderLinkedOut", [] { link(QStringLiteral("../elsewhere"), QStringLiteral("ty")); }, {}, {}},
    {"PipeForAJournal",
     [] { ASSERT_EQ(::mkfifo(".~AAAAAAAA.journal", 0644), 0); },
     {},
     [] { EXPECT_FALSE(QFileInfo::exists(QStringLiteral(".~AAAAAAAA.journal"))); }},
};

void PrintTo(const PlantedStart& row, std::ostream* os) {
    *os << row.name;
}

class PlantedAtStart : public ::testing::TestWithParam<PlantedStart> {};

TEST_P(PlantedAtStart, TheStartChangesNothingOutsideTheFolderAndTellsWhatItSkipped) {
    Sandbox sandbox;
    const QString elsewhere = QDir(sandbox.rootPath()).filePath(QStringLiteral("elsewhere"));
    writeBytes(elsewhere + QStringLiteral("/victim"), "victim's");
    writeBytes(elsewhere + QStringLiteral("/.~victim.AAAAAAAA.saving"), "hostile");
    writeBytes(elsewhere + QStringLiteral("/x.txt"), "another folder's list");
    writeBytes(elsewhere + QStringLiteral("/.~x.txt.AAAAAAAA.saving"), "hostile");
    writeBytes(elsewhere + QStringLiteral("/.~a.txt.AAAAAAAA.saving"), "another folder's save");
    GetParam().plant();
    if (HasFatalFailure())
        return;
    const QMap<QString, QByteArray> before = contentsUnder(elsewhere);

    WorkingFolderLock lock(QDir::currentPath());
    ASSERT_EQ(lock.acquire(), WorkingFolderLock::Outcome::Held);

    EXPECT_EQ(contentsUnder(elsewhere), before);
    EXPECT_EQ(lock.recovery().skipped, GetParam().skipped);
    for (const QString& path : GetParam().skipped)
        EXPECT_TRUE(lock.recoveryNote().contains(path)) << lock.recoveryNote().toStdString();
    EXPECT_EQ(lock.recoveryNote().isEmpty(), GetParam().skipped.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral(".~AAAAAAAA.journal")));
    if (GetParam().check)
        GetParam().check();
}

INSTANTIATE_TEST_SUITE_P(Folders, PlantedAtStart, ::testing::ValuesIn(plantedStarts),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- A pipe in a data file's place -----------------------------------------------------------------------

// A pipe that no one writes into would hold a reader in open() or read() for ever. Each reader refuses it at
// once: the files whose failure the program states keep "Cannot open file", the others tell the status line
// why they were not read.
struct PipedFile {
    const char* name;
    QString path;
    std::function<QString()> read; // the message or note the reader gives
    QString told;
};

const QString NotRead = QStringLiteral("不是普通文件（是管道、设备或套接字）");

const PipedFile pipedFiles[] = {
    {"StartSetting", StartModeFile, [] { return failureOf([] { readStartMode(); }); },
     QStringLiteral("Cannot open file sz.qor")},
    {"EngineNames", QStringLiteral("ty/a.txt"),
     [] { return failureOf([] { EngineCatalogue().loadEngineNames(); }); },
     QStringLiteral("Cannot open file ty/a.txt")},
    {"SiteList", DefaultListPath, [] { return failureOf([] { loadSiteList(DefaultListPath); }); },
     QStringLiteral("Cannot open file ") + DefaultListPath},
    {"CategoryTree", CategoryTreePath,
     [] {
         return failureOf([] {
             CategoryTree tree;
             loadCategoryTree(CategoryTreePath, tree);
         });
     },
     QStringLiteral("Cannot open file qor.qor")},
    {"KeywordHistory", KeywordHistory::DefaultPath,
     [] {
         KeywordHistory history;
         history.load();
         EXPECT_TRUE(history.isEmpty());
         return history.readNote();
     },
     QStringLiteral("没有读取搜索历史 ls.qor：") + NotRead},
    {"PaneCount", compare::PaneCountFile,
     [] {
         QString note;
         EXPECT_EQ(compare::readPaneCount(compare::PaneCountFile, &note), compare::MinPanes);
         return note;
     },
     QStringLiteral("没有读取并排页数 bp.qor：") + NotRead},
    {"EngineRecord", EngineRecord::DefaultPath,
     [] {
         EngineRecord record;
         EXPECT_TRUE(record.isEmpty());
         const QString note = record.takeReadNote();
         EXPECT_EQ(record.takeReadNote(), QString());
         return note;
     },
     QStringLiteral("没有读取搜索引擎记录 yq.qor：") + NotRead},
};

void PrintTo(const PipedFile& row, std::ostream* os) {
    *os << row.name;
}

class PipeInPlaceOfADataFile : public ::testing::TestWithParam<PipedFile> {};

TEST_P(PipeInPlaceOfADataFile, IsRefusedAtOnceAndTold) {
    Sandbox sandbox;
    QDir().mkpath(QFileInfo(GetParam().path).path());
    ASSERT_EQ(::mkfifo(QFile::encodeName(GetParam().path).constData(), 0644), 0);

    EXPECT_EQ(GetParam().read(), GetParam().told);
    // Still the pipe: reading replaced nothing.
    EXPECT_FALSE(QFileInfo(GetParam().path).isFile());
}

INSTANTIATE_TEST_SUITE_P(Files, PipeInPlaceOfADataFile, ::testing::ValuesIn(pipedFiles),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- A data folder that is a link out of the working folder ---------------------------------------------

// dh/za or ty is a link to a folder outside, which holds files of the same names: every read and write
// through it fails as for a file that cannot be opened or created, and nothing outside changes.
struct LinkedFolderUse {
    const char* name;
    QString linked;
    std::function<QString()> use; // the failure's message
    QString told;
};

const QList<StoredEngine> NewEngines{{"new", "https://new.example/?q=", "&new", "Big5"}};

const LinkedFolderUse linkedFolderUses[] = {
    {"ReadSiteList", QStringLiteral("dh/za"),
     [] { return failureOf([] { loadSiteList(QStringLiteral("dh/za/x.txt")); }); },
     QStringLiteral("Cannot open file dh/za/x.txt")},
    {"RewriteSiteList", QStringLiteral("dh/za"),
     [] { return failureOf([] { rewriteSiteList(QStringLiteral("dh/za/x.txt"), {}); }); },
     QStringLiteral("Cannot create file dh/za/x.txt")},
    {"AppendSite", QStringLiteral("dh/za"),
     [] { return failureOf([] {
              appendSiteEntry(QStringLiteral("dh/za/x.txt"), {"甲", "http://a/"});
          }); },
     QStringLiteral("Cannot open file dh/za/x.txt")},
    {"ReadEngineNames", QStringLiteral("ty"),
     [] { return failureOf([] { EngineCatalogue().loadEngineNames(); }); },
     QStringLiteral("Cannot open file ty/a.txt")},
    {"SaveEngines", QStringLiteral("ty"),
     [] { return failureOf([] {
              writeCategoryEngines({CategoryEdit{0, NewEngines, {-1}}});
          }); },
     QStringLiteral("无法保存搜索引擎设置：无法写入 ty/a.txt（路径中有符号链接，没有跟随）。")},
};

void PrintTo(const LinkedFolderUse& row, std::ostream* os) {
    *os << row.name;
}

class LinkedDataFolder : public ::testing::TestWithParam<LinkedFolderUse> {};

TEST_P(LinkedDataFolder, IsNeitherReadNorWrittenThrough) {
    Sandbox sandbox;
    const QString elsewhere = QDir(sandbox.rootPath()).filePath(QStringLiteral("elsewhere"));
    for (const char* name : {"x.txt", "a.txt", "b.txt", "c.txt", "d.txt"})
        writeBytes(elsewhere + QLatin1Char('/') + QLatin1String(name), "outside\r\n");
    replaceByLink(GetParam().linked, elsewhere);
    const QMap<QString, QByteArray> before = contentsUnder(elsewhere);

    EXPECT_EQ(GetParam().use(), GetParam().told);
    EXPECT_EQ(contentsUnder(elsewhere), before);
}

INSTANTIATE_TEST_SUITE_P(Uses, LinkedDataFolder, ::testing::ValuesIn(linkedFolderUses),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
