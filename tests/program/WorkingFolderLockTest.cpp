#include "program/WorkingFolderLock.h"
#include "core/TextFile.h"
#include "support/QtPrinting.h"
#include "support/TempWorkDir.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

// A lock of another host is told with the file and the host, and the user is told how to go on.
TEST(WorkingFolderLock, LeavesAnotherHostsLockToTheUserAndSaysWhichAndWhere) {
    TempWorkDir dir;
    const QByteArray otherHosts = "4242\ntobrin\nfar-away-host\n";
    TempWorkDir::write(WorkingFolderLock::FileName, otherHosts);
    WorkingFolderLock lock(dir.path());
    ASSERT_EQ(lock.acquire(), WorkingFolderLock::Outcome::OtherHost);
    EXPECT_EQ(TempWorkDir::read(WorkingFolderLock::FileName), otherHosts);
    const QString text = lock.whyNotHeld(WorkingFolderLock::Outcome::OtherHost);
    EXPECT_TRUE(text.contains(lock.filePath()) && text.contains(QStringLiteral("“far-away-host”")) &&
                text.contains(QStringLiteral("删除这个锁文件")))
        << text.toStdString();
}

// A holder of this host keeps its lock and is named by its process; once it ends the lock is gone.
TEST(WorkingFolderLock, ALiveHoldersLockStaysAndGoesWithIt) {
    TempWorkDir dir;
    WorkingFolderLock later(dir.path());
    {
        WorkingFolderLock holder(dir.path());
        ASSERT_EQ(holder.acquire(), WorkingFolderLock::Outcome::Held);
        EXPECT_EQ(later.acquire(), WorkingFolderLock::Outcome::HeldElsewhere);
        EXPECT_EQ(later.holderProcess(), QCoreApplication::applicationPid());
        EXPECT_TRUE(later.whyNotHeld(WorkingFolderLock::Outcome::HeldElsewhere)
                        .contains(QStringLiteral("（进程 %1）").arg(QCoreApplication::applicationPid())));
    }
    EXPECT_FALSE(QFileInfo::exists(WorkingFolderLock::FileName));
    EXPECT_EQ(later.acquire(), WorkingFolderLock::Outcome::Held);
}

// A file size limit of no byte fails the lock's write as a full disk would; nothing of it stays.
TEST(WorkingFolderLock, ALockThatCannotBeWrittenIsToldWithItsReason) {
    TempWorkDir dir;
    letOversizedWritesFail();
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const rlimit none{0, before.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    WorkingFolderLock lock(dir.path());
    const WorkingFolderLock::Outcome outcome = lock.acquire();
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(outcome, WorkingFolderLock::Outcome::Unavailable);
    EXPECT_TRUE(QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    const QString text = lock.whyNotHeld(outcome);
    EXPECT_TRUE(text.contains(lock.filePath()) && text.contains(QStringLiteral("超出了文件大小的限制")))
        << text.toStdString();
}

} // namespace
