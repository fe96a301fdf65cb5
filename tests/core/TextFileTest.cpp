#include "core/TextFile.h"
#include "core/Failure.h"
#include "support/FailureOf.h"
#include "support/QtPrinting.h"
#include "support/TempWorkDir.h"

#include <QDir>
#include <QFile>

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

TEST(TextFile, ReplaceFailsInMissingFolderAndKeepsReadOnlyFile) {
    TempWorkDir dir;
    EXPECT_EQ(failureOf([] { replaceFileAtomically(QStringLiteral("nofolder/x.txt"), "x"); }),
              QStringLiteral("Cannot create file nofolder/x.txt"));
    TempWorkDir::write(QStringLiteral("ro.txt"), "old");
    QFile::setPermissions(QStringLiteral("ro.txt"), QFileDevice::ReadOwner);
    EXPECT_EQ(failureOf([] { replaceFileAtomically(QStringLiteral("ro.txt"), "new"); }),
              QStringLiteral("Cannot create file ro.txt"));
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("ro.txt")), "old");
    EXPECT_FALSE(QFile::exists(QStringLiteral(".~ro.txt.saving")));
}

} // namespace
