/*
 * Checks reading, replacing and recovering files on a real file system, with relative paths inside
 * the TempWorkDir that each test declares first. Reads are judged by the failure message and error
 * code they give, saves by the bytes on disk and by listings that include hidden files, so that a
 * leftover temporary shows. Group saves are stopped before their commit, made to fail after it, or
 * finished by finishInterruptedSaves, from a journal written here by hand or one that
 * replaceFilesTogether left. The rows' name fields become test names, so they must be unique and
 * alphanumeric.
 */
#include "core/TextFile.h"
#include "core/Failure.h"
#include "support/FailureOf.h"
#include "support/QtPrinting.h"
#include "support/TempWorkDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {

TEST(TextFile, MissingFileFailsWithRelativePath) {
    TempWorkDir dir;
    EXPECT_EQ(failureOf([] { readWholeFile(QStringLiteral("dh/za/缺省.txt")); }),
              QStringLiteral("Cannot open file dh/za/缺省.txt"));
    // A folder exists but has no content to read, so it must fail with the same message as a
    // missing file.
    EXPECT_EQ(failureOf([] { readWholeFile(QStringLiteral(".")); }), QStringLiteral("Cannot open file ."));
}

// What stands at a data file's place when it is no regular file to read. "elsewhere.txt" is a file beside it.
struct NoDataFile {
    const char* name;
    // Runs in the temporary folder after elsewhere.txt is written and puts something at ls.qor;
    // the Missing row puts nothing there.
    std::function<void()> make;
    // The expected Failure::error(): an errno value, or the program's own code NotRegularFile for
    // the pipe.
    int error;
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failing row would be
// printed as raw bytes.
void PrintTo(const NoDataFile& row, std::ostream* out) {
    *out << row.name;
}

class ReadingNoDataFile : public testing::TestWithParam<NoDataFile> {};

// Refused at once, the pipe too, which an open() or read() would wait on for ever.
TEST_P(ReadingNoDataFile, FailsAtOnceWithCannotOpenAndWhy) {
    TempWorkDir dir;
    TempWorkDir::write(QStringLiteral("elsewhere.txt"), "not a data file of this folder");
    GetParam().make();
    // Both readers must refuse in the same way. The element type is spelled out because two
    // lambdas have no common type to deduce.
    for (const auto& read : std::initializer_list<std::function<void()>>{
             [] { readWholeFile(QStringLiteral("ls.qor")); },
             [] { readFileStart(QStringLiteral("ls.qor"), 4097); }}) {
        // Set anew for each reader, so a read that throws nothing fails the comparisons instead of
        // passing on the previous reader's result.
        int error = 0;
        QString message;
        try {
            read();
        } catch (const Failure& failure) {
            message = failure.message();
            error = failure.error();
        }
        EXPECT_EQ(message, QStringLiteral("Cannot open file ls.qor"));
        EXPECT_EQ(error, GetParam().error);
        // reasonForError must have words for the program's own code as well as for errno values.
        EXPECT_FALSE(reasonForError(error).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    TextFile, ReadingNoDataFile,
    testing::Values(NoDataFile{"Missing", [] {}, ENOENT},
                    NoDataFile{"Pipe", [] { ASSERT_EQ(::mkfifo("ls.qor", 0644), 0); }, NotRegularFile},
                    NoDataFile{"LinkToAFile",
                               [] {
                                   // The target is an ordinary readable file, so ELOOP shows that
                                   // the link itself is refused, whatever it points to.
                                   ASSERT_TRUE(QFile::link(QStringLiteral("elsewhere.txt"),
                                                           QStringLiteral("ls.qor")));
                               },
                               ELOOP},
                    NoDataFile{"LinkToAPipe",
                               [] {
                                   // The expected code is ELOOP and not NotRegularFile: the link
                                   // must be judged before what lies behind it.
                                   ASSERT_EQ(::mkfifo("pipe", 0644), 0);
                                   ASSERT_TRUE(QFile::link(QStringLiteral("pipe"), QStringLiteral("ls.qor")));
                               },
                               ELOOP},
                    NoDataFile{"Folder", [] { ASSERT_TRUE(QDir().mkdir(QStringLiteral("ls.qor"))); },
                               EISDIR}),
    [](const testing::TestParamInfo<NoDataFile>& row) { return std::string(row.param.name); });

TEST(TextFile, AFileLargerThanAnyDataFileIsRefusedWholeButItsStartIsRead) {
    TempWorkDir dir;
    {
        // Sparse: it takes no disk.
        QFile file(QStringLiteral("ls.qor"));
        // One byte past the limit. The enclosing block closes the file before the reads begin.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(MaxDataFileBytes + 1));
    }
    int error = 0;
    try {
        readWholeFile(QStringLiteral("ls.qor"));
    } catch (const Failure& failure) {
        error = failure.error();
    }
    EXPECT_EQ(error, FileTooLarge);
    // The start of the same file can still be read. Bytes that resize() added were never written
    // and read back as zeros.
    EXPECT_EQ(readFileStart(QStringLiteral("ls.qor"), 3), QByteArray(3, '\0'));
}

TEST(TextFile, ReplaceWritesExactBytesAndLeavesNoTemporaryFile) {
    TempWorkDir dir;
    TempWorkDir::write(QStringLiteral("a/list.txt"), "old");
    // The explicit length 7 counts n, e, w, \r, \n, \0 and x. Taken as a C string, the content
    // would end after five bytes and the null byte would go untested.
    replaceFileAtomically(QStringLiteral("a/list.txt"), QByteArray("new\r\n\0x", 7));
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("a/list.txt")), QByteArray("new\r\n\0x", 7));
    // QDir::Hidden matters here: temporary names begin with a dot, and a leftover would otherwise
    // go unseen.
    EXPECT_EQ(QDir(QStringLiteral("a")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("list.txt")});
}

// Read-only files, full disks and size limits are in the robustness suite's refused saves (SaveFaultTest).
TEST(TextFile, ReplaceInMissingFolderFailsToCreateAndLeavesNothing) {
    TempWorkDir dir;
    EXPECT_EQ(failureOf([] { replaceFileAtomically(QStringLiteral("nofolder/x.txt"), "x"); }),
              QStringLiteral("Cannot create file nofolder/x.txt"));
    // The missing folder must not be created on the way either, so the listing includes folders.
    EXPECT_EQ(QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// A temporary file left under the name a save would pick (the fixed name of earlier versions, or a file
// that another writer is filling right now) is never written into or taken over.
TEST(TextFile, ReplaceLeavesOtherWritersTemporaryFilesAlone) {
    TempWorkDir dir;
    TempWorkDir::write(QStringLiteral(".~list.txt.saving"), "another writer's");
    replaceFileAtomically(QStringLiteral("list.txt"), "mine");
    // A second save to the same target shows that the first left nothing that gets in its way.
    replaceFileAtomically(QStringLiteral("list.txt"), "mine again");
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("list.txt")), "mine again");
    EXPECT_EQ(TempWorkDir::read(QStringLiteral(".~list.txt.saving")), "another writer's");
    EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral(".~list.txt.saving"), QStringLiteral("list.txt")}));
}

TEST(TextFile, StaleTemporariesGoFromTheGivenFoldersOnly) {
    TempWorkDir dir;
    // Both shapes of temporary name are covered: the target's name between .~ and .saving, and the
    // same with an extra part, as in .~新闻.txt.k3Jx9QaZ.saving.
    const QStringList stale{QStringLiteral(".~sz.qor.saving"), QStringLiteral("dh/za/.~缺省.txt.saving"),
                            QStringLiteral("dh/za/.~新闻.txt.k3Jx9QaZ.saving")};
    // The first two are plain data files. The others each miss one condition: .~notes has no
    // .saving, plan.saving no .~, ~a.txt.saving no leading dot, and ty/.~a.txt.saving has the full
    // shape but lies in a folder that is not passed in.
    const QStringList kept{QStringLiteral("sz.qor"),
                           QStringLiteral("dh/za/缺省.txt"),
                           QStringLiteral("dh/za/.~notes"),
                           QStringLiteral("dh/za/plan.saving"),
                           QStringLiteral("dh/za/~a.txt.saving"),
                           QStringLiteral("ty/.~a.txt.saving")};
    for (const QString& path : stale + kept)
        TempWorkDir::write(path, "x");
    // A folder and a link under stale names must both survive, since only regular files may be
    // removed.
    QDir().mkpath(QStringLiteral("dh/za/.~folder.saving"));
    // The target is relative to dh/za, where the link stands, so it reaches the kept sz.qor.
    QFile::link(QStringLiteral("../../sz.qor"), QStringLiteral("dh/za/.~link.saving"));

    // The null QString names the root itself, where .~sz.qor.saving lies. dh/sy does not exist,
    // and a missing folder must be passed over without a failure.
    removeStaleTemporaries(QStringLiteral("."),
                           {QString(), QStringLiteral("dh/za"), QStringLiteral("dh/sy")});

    for (const QString& path : stale)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    for (const QString& path : kept)
        EXPECT_EQ(TempWorkDir::read(path), "x") << path.toStdString();
    EXPECT_TRUE(QFileInfo(QStringLiteral("dh/za/.~folder.saving")).isDir());
    // isSymLink() looks at the link itself, where exists() would follow it to sz.qor.
    EXPECT_TRUE(QFileInfo(QStringLiteral("dh/za/.~link.saving")).isSymLink());
}

// A group save's journal as a killed program leaves it in the working folder "work", beside the old files
// and the new content in their temporaries; the next start finishes it. outside.txt sits beside "work".
struct LeftJournal {
    const char* name;
    QByteArray journal;
    bool aAlreadyRenamed; // the kill came after the first rename
    // The expected contents after recovery: the new texts if the group is rolled forward, the old
    // ones if it is dropped.
    QByteArray aAfter;
    QByteArray bAfter;
    // These count journals, not files: a committed group of two files expects 1 here and 0 below.
    int rolledForward;
    int rolledBack;
};

void PrintTo(const LeftJournal& row, std::ostream* out) {
    *out << row.name;
}

// A well-formed journal is this line, then one line per file with its temporary and its target,
// then "commit" with the number of entries.
const QByteArray Header = "tobrin save journal 1\n";
const QByteArray EntryA = ".~a.txt.AAAAAAAA.saving a.txt\n";
// Paths are percent-encoded: the blank in "b x.txt" becomes %20, which leaves a bare blank to
// separate the two paths. They are relative to the folder being recovered.
const QByteArray EntryB = "sub/.~b%20x.txt.BBBBBBBB.saving sub/b%20x.txt\n";

// Accepts whatever it is given, so that the outcome depends on the journal and the files alone.
bool anyFile(const QByteArray&) {
    return true;
}

class FinishingALeftJournal : public testing::TestWithParam<LeftJournal> {};

TEST_P(FinishingALeftJournal, RollsForwardOnlyACommittedWellFormedGroupAndNeverLeavesTheFolder) {
    TempWorkDir dir;
    TempWorkDir::write(QStringLiteral("outside.txt"), "outside");
    // The TemporaryOfAnotherFile row asks for this file to become a.txt. Its name belongs to
    // outside.txt, so it must be neither renamed nor removed.
    TempWorkDir::write(QStringLiteral("work/.~outside.txt.CCCCCCCC.saving"), "hostile");
    TempWorkDir::write(QStringLiteral("work/a.txt"), GetParam().aAlreadyRenamed ? "new a" : "old a");
    TempWorkDir::write(QStringLiteral("work/sub/b x.txt"), "old b");
    // A rename uses up the temporary, so once a.txt is new there is none. Recovery must take its
    // absence for a step already done, not for a failure.
    if (!GetParam().aAlreadyRenamed)
        TempWorkDir::write(QStringLiteral("work/.~a.txt.AAAAAAAA.saving"), "new a");
    TempWorkDir::write(QStringLiteral("work/sub/.~b x.txt.BBBBBBBB.saving"), "new b");
    TempWorkDir::write(QStringLiteral("work/.~Q1w2E3r4.journal"), GetParam().journal);

    const SaveRecovery recovery = finishInterruptedSaves(QStringLiteral("work"), anyFile);

    EXPECT_EQ(TempWorkDir::read(QStringLiteral("work/a.txt")), GetParam().aAfter);
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("work/sub/b x.txt")), GetParam().bAfter);
    EXPECT_EQ(recovery.rolledForward, GetParam().rolledForward);
    EXPECT_EQ(recovery.rolledBack, GetParam().rolledBack);
    // The journal goes even when it is refused, or the next start would meet it again.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("work/.~Q1w2E3r4.journal")));
    // This lists the folder above "work", where anything moved out through a "../" entry would
    // show.
    EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("outside.txt")});
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("outside.txt")), "outside");
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("work/.~outside.txt.CCCCCCCC.saving")), "hostile");
    // A journal of this format that names them removes the temporaries whatever it decides; one of
    // another leaves them to the search for stale temporaries.
    if (GetParam().journal.startsWith(Header) && GetParam().journal.contains("sub/")) {
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("work/sub/.~b x.txt.BBBBBBBB.saving")));
    }
}

// Only the first two rows roll forward: their commit line counts the entries correctly, comes last
// and ends in a newline. The others break a rule and must keep both old texts, for example "commit
// 3" after two entries. One bad entry condemns the whole group: in EntryLeavingTheFolder a.txt has
// a proper entry and still stays old.
INSTANTIATE_TEST_SUITE_P(
    TextFile, FinishingALeftJournal,
    testing::Values(
        LeftJournal{"CommittedBeforeAnyRename", Header + EntryA + EntryB + "commit 2\n", false, "new a",
                    "new b", 1, 0},
        LeftJournal{"CommittedAfterTheFirstRename", Header + EntryA + EntryB + "commit 2\n", true, "new a",
                    "new b", 1, 0},
        LeftJournal{"NotCommitted", Header + EntryA + EntryB, false, "old a", "old b", 0, 1},
        LeftJournal{"CommitLineCutOff", Header + EntryA + EntryB + "commit 2", false, "old a", "old b", 0, 1},
        LeftJournal{"CommitCountsOtherFiles", Header + EntryA + EntryB + "commit 3\n", false, "old a",
                    "old b", 0, 1},
        LeftJournal{"LineAfterTheCommit", Header + EntryA + "commit 1\n" + EntryB, false, "old a", "old b", 0,
                    1},
        LeftJournal{"EntryLeavingTheFolder",
                    Header + EntryA + "../.~outside.txt.CCCCCCCC.saving ../outside.txt\n" + "commit 2\n",
                    false, "old a", "old b", 0, 1},
        LeftJournal{"AbsoluteEntry",
                    Header + EntryA + "/tmp/.~outside.txt.CCCCCCCC.saving /tmp/outside.txt\n" + "commit 2\n",
                    false, "old a", "old b", 0, 1},
        LeftJournal{"TemporaryOfAnotherFile", Header + ".~outside.txt.CCCCCCCC.saving a.txt\ncommit 1\n",
                    false, "old a", "old b", 0, 1},
        LeftJournal{"OtherHeader", "tobrin save journal 2\n" + EntryA + EntryB + "commit 2\n", false, "old a",
                    "old b", 0, 1},
        LeftJournal{"Binary", QByteArray("\x00\xff\x1b%%%\n\n commit\n", 16), false, "old a", "old b", 0, 1},
        LeftJournal{"Empty", QByteArray(), false, "old a", "old b", 0, 1}),
    [](const testing::TestParamInfo<LeftJournal>& row) { return std::string(row.param.name); });

TEST(TextFile, AGroupStoppedByItsProgressLeavesEveryFileAsItWasAndNothingElse) {
    TempWorkDir dir;
    TempWorkDir::write(QStringLiteral("a.txt"), "old a");
    TempWorkDir::write(QStringLiteral("b.txt"), "old b");
    QList<qsizetype> told;
    const bool saved =
        replaceFilesTogether({{QStringLiteral("a.txt"), "new a"}, {QStringLiteral("b.txt"), "new b"}},
                             [&told](qsizetype written, qsizetype total) {
                                 // Packs both arguments into one number: the calls (1, 2) and (2,
                                 // 2) are recorded as 12 and 22.
                                 told.append(written * 10 + total);
                                 // False comes on the call for the last file, when all new content
                                 // is written but no target is replaced yet, so stopping must
                                 // still be possible.
                                 return written < 2;
                             });
    // A stop asked for by the callback is told by the return value, not by a Failure.
    EXPECT_FALSE(saved);
    EXPECT_EQ(told, QList<qsizetype>({12, 22}));
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("a.txt")), "old a");
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("b.txt")), "old b");
    EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
}

TEST(TextFile, AGroupWithAFileOutsideTheWorkingFolderIsRefusedBeforeAnythingIsWritten) {
    TempWorkDir dir;
    QDir().mkpath(QStringLiteral("work"));
    // One folder down, "../b.txt" is outside the working folder but still inside the temporary
    // one, where the listing below can find it.
    QDir::setCurrent(QStringLiteral("work"));
    EXPECT_EQ(failureOf([] {
                  // The valid a.txt comes first, so an empty "work" afterwards proves that the
                  // paths are checked before the first write.
                  replaceFilesTogether({{QStringLiteral("a.txt"), "a"}, {QStringLiteral("../b.txt"), "b"}});
              }),
              QStringLiteral("Cannot create file ../b.txt"));
    QDir::setCurrent(QStringLiteral(".."));
    EXPECT_EQ(QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                               QDir::Name | QDir::DirsFirst),
              QStringList{QStringLiteral("work")});
    EXPECT_EQ(QDir(QStringLiteral("work")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

QStringList journalsHere() {
    // QDir() means the folder that is current at the time of the call.
    return QDir().entryList({QStringLiteral(".~*.journal")}, QDir::Files | QDir::Hidden | QDir::System);
}

// The progress of the last file: b.txt turns into a folder with a file in it, so its rename after the
// commit fails.
bool blockB(qsizetype written, qsizetype total) {
    if (written == total) {
        // The file must go before a folder can take its name.
        QFile::remove(QStringLiteral("b.txt"));
        TempWorkDir::write(QStringLiteral("b.txt/inside"), "x");
    }
    // True lets the group go on to its commit; false would stop it with nothing replaced.
    return true;
}

void unblockB() {
    // Frees the name b.txt, so that the waiting rename can succeed.
    QDir(QStringLiteral("b.txt")).removeRecursively();
}

TEST(TextFile, AGroupWhoseRenameFailsAfterTheCommitIsFinishedByTheNextStart) {
    TempWorkDir dir;
    TempWorkDir::write(QStringLiteral("a.txt"), "old a");
    TempWorkDir::write(QStringLiteral("b.txt"), "old b");
    EXPECT_EQ(failureOf([] {
                  replaceFilesTogether(
                      {{QStringLiteral("a.txt"), "new a"}, {QStringLiteral("b.txt"), "new b"}}, blockB);
              }),
              QStringLiteral("Cannot create file b.txt"));
    // a.txt was renamed before b.txt failed, so the group is half done and its journal must stay
    // for recovery to finish it.
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("a.txt")), "new a");
    EXPECT_EQ(journalsHere().size(), 1);

    unblockB();
    const SaveRecovery recovery = finishInterruptedSaves(QStringLiteral("."), anyFile);
    // The group counts as rolled forward although a.txt was already in place; only b.txt was left
    // to do.
    EXPECT_EQ(recovery.rolledForward, 1);
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("b.txt")), "new b");
    EXPECT_EQ(journalsHere(), QStringList());
}

// The journal left behind must never bring the older group back over a later one of the same run.
TEST(TextFile, ALaterGroupOfTheRunFirstFinishesTheOneLeftUnfinished) {
    TempWorkDir dir;
    TempWorkDir::write(QStringLiteral("a.txt"), "old a");
    TempWorkDir::write(QStringLiteral("b.txt"), "old b");
    EXPECT_EQ(failureOf([] {
                  replaceFilesTogether(
                      {{QStringLiteral("a.txt"), "new a"}, {QStringLiteral("b.txt"), "new b"}}, blockB);
              }),
              QStringLiteral("Cannot create file b.txt"));
    // While b.txt still cannot be replaced, a later group fails before it writes anything.
    EXPECT_EQ(failureOf([] {
                  // c.txt has no part in the earlier group, yet the failure names b.txt: the
                  // unfinished group is retried first.
                  replaceFilesTogether({{QStringLiteral("c.txt"), "c"}});
              }),
              QStringLiteral("Cannot create file b.txt"));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("c.txt")));

    unblockB();
    // With b.txt free again, this call has to complete the older group and then put its own
    // contents over it.
    replaceFilesTogether({{QStringLiteral("a.txt"), "newer a"}, {QStringLiteral("b.txt"), "newer b"}});
    EXPECT_EQ(journalsHere(), QStringList());
    // Had the older journal survived, this would put "new a" back over "newer a".
    finishInterruptedSaves(QStringLiteral("."), anyFile);
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("a.txt")), "newer a");
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("b.txt")), "newer b");
}

} // namespace
