#include "core/TextFile.h"
#include "core/Failure.h"
#include "support/FailureOf.h"
#include "support/QtPrinting.h"
#include "support/TempWorkDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(TextFile, MissingFileFailsWithRelativePath) {
    TempWorkDir dir;
    EXPECT_EQ(failureOf([] { readWholeFile(QStringLiteral("dh/za/缺省.txt")); }),
              QStringLiteral("Cannot open file dh/za/缺省.txt"));
    EXPECT_EQ(failureOf([] { readWholeFile(QStringLiteral(".")); }), QStringLiteral("Cannot open file ."));
}

TEST(TextFile, ReplaceWritesExactBytesAndLeavesNoTemporaryFile) {
    TempWorkDir dir;
    TempWorkDir::write(QStringLiteral("a/list.txt"), "old");
    replaceFileAtomically(QStringLiteral("a/list.txt"), QByteArray("new\r\n\0x", 7));
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("a/list.txt")), QByteArray("new\r\n\0x", 7));
    EXPECT_EQ(QDir(QStringLiteral("a")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("list.txt")});
}

// Read-only files, full disks and size limits are in the robustness suite's refused saves (SaveFaultTest).
TEST(TextFile, ReplaceInMissingFolderFailsToCreateAndLeavesNothing) {
    TempWorkDir dir;
    EXPECT_EQ(failureOf([] { replaceFileAtomically(QStringLiteral("nofolder/x.txt"), "x"); }),
              QStringLiteral("Cannot create file nofolder/x.txt"));
    EXPECT_EQ(QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// A temporary file left under the name a save would pick (the fixed name of earlier versions, or a file
// that another writer is filling right now) is never written into or taken over.
TEST(TextFile, ReplaceLeavesOtherWritersTemporaryFilesAlone) {
    TempWorkDir dir;
    TempWorkDir::write(QStringLiteral(".~list.txt.saving"), "another writer's");
    replaceFileAtomically(QStringLiteral("list.txt"), "mine");
    replaceFileAtomically(QStringLiteral("list.txt"), "mine again");
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("list.txt")), "mine again");
    EXPECT_EQ(TempWorkDir::read(QStringLiteral(".~list.txt.saving")), "another writer's");
    EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral(".~list.txt.saving"), QStringLiteral("list.txt")}));
}

TEST(TextFile, StaleTemporariesGoFromTheGivenFoldersOnly) {
    TempWorkDir dir;
    const QStringList stale{QStringLiteral(".~sz.qor.saving"), QStringLiteral("dh/za/.~缺省.txt.saving"),
                            QStringLiteral("dh/za/.~新闻.txt.k3Jx9QaZ.saving")};
    const QStringList kept{QStringLiteral("sz.qor"),
                           QStringLiteral("dh/za/缺省.txt"),
                           QStringLiteral("dh/za/.~notes"),
                           QStringLiteral("dh/za/plan.saving"),
                           QStringLiteral("dh/za/~a.txt.saving"),
                           QStringLiteral("ty/.~a.txt.saving")};
    for (const QString& path : stale + kept)
        TempWorkDir::write(path, "x");
    QDir().mkpath(QStringLiteral("dh/za/.~folder.saving"));
    QFile::link(QStringLiteral("../../sz.qor"), QStringLiteral("dh/za/.~link.saving"));

    removeStaleTemporaries({QString(), QStringLiteral("dh/za"), QStringLiteral("dh/sy")});

    for (const QString& path : stale)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    for (const QString& path : kept)
        EXPECT_EQ(TempWorkDir::read(path), "x") << path.toStdString();
    EXPECT_TRUE(QFileInfo(QStringLiteral("dh/za/.~folder.saving")).isDir());
    EXPECT_TRUE(QFileInfo(QStringLiteral("dh/za/.~link.saving")).isSymLink());
}

} // namespace
