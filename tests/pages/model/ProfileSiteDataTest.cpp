/*
 * Checks the two-step removal of site storage from a browser profile: one call leaves a mark in
 * the profile folder, and a later call removes the storage if it finds the mark, then the mark
 * itself. The fixture writes a real profile tree in a temporary directory beside an outside folder
 * that must survive. Several tests put links in the profile, because a removal or a write that
 * followed one would reach the user's own files.
 */
#include "pages/model/ProfileSiteData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates the parent folders first. A failed ASSERT returns from this helper alone, so the calling
// test records the failure but carries on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The marker text keeps a file that cannot be opened apart from an empty one, so comparing
// contents also proves the file is still there.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// exists() follows links and is false for a dangling one, so the link itself is asked about too;
// otherwise a leftover link would pass as removed.
bool there(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A profile folder as the engine leaves it, beside a folder of the user's own outside it.
class ProfileSiteData : public ::testing::Test {
protected:
    QTemporaryDir root;
    // Initialised from root, so root has to stay declared before these two paths.
    QString profile = root.filePath(QStringLiteral("QtWebEngine/tobrin"));
    QString outside = root.filePath(QStringLiteral("own"));

    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        writeFile(profile + QStringLiteral("/Local Storage/leveldb/000003.log"), "local");
        writeFile(profile + QStringLiteral("/IndexedDB/http_127.0.0.1_8080.indexeddb.leveldb/CURRENT"),
                  "idb");
        writeFile(profile + QStringLiteral("/Session Storage/CURRENT"), "session");
        writeFile(profile + QStringLiteral("/Service Worker/Database/CURRENT"), "sw");
        writeFile(profile + QStringLiteral("/databases/Databases.db"), "websql");
        writeFile(profile + QStringLiteral("/QuotaManager"), "quota");
        // What other calls clear, or nothing does: stays.
        writeFile(profile + QStringLiteral("/Cookies"), "cookies");
        writeFile(profile + QStringLiteral("/Visited Links"), "links");
        writeFile(profile + QStringLiteral("/History"), "history");
        writeFile(profile + QStringLiteral("/GPUCache/data_0"), "gpu");
        writeFile(outside + QStringLiteral("/keep.txt"), "mine");
    }

    QString inProfile(const QString& name) const { return QDir(profile).filePath(name); }
};

TEST_F(ProfileSiteData, WithoutAMarkNothingIsRemoved) {
    const SiteDataRemoval removal = removeMarkedSiteData(profile);
    // The result tells "no mark" apart from "marked, but nothing to remove", which the last test
    // relies on.
    EXPECT_FALSE(removal.marked);
    EXPECT_TRUE(removal.removed.isEmpty());
    EXPECT_EQ(readFile(inProfile(QStringLiteral("Local Storage/leveldb/000003.log"))), "local");
    EXPECT_TRUE(there(inProfile(QStringLiteral("IndexedDB"))));
}

TEST_F(ProfileSiteData, AMarkRemovesTheSiteStorageAndItselfAndLeavesTheRest) {
    ASSERT_TRUE(markSiteDataForRemoval(profile));
    ASSERT_TRUE(isSiteDataMarkedForRemoval(profile));
    const SiteDataRemoval removal = removeMarkedSiteData(profile);
    EXPECT_TRUE(removal.marked);
    EXPECT_TRUE(removal.failed.isEmpty()) << removal.failed.join(u',').toStdString();
    const QStringList expected = {QStringLiteral("Local Storage"),  QStringLiteral("Session Storage"),
                                  QStringLiteral("IndexedDB"),      QStringLiteral("databases"),
                                  QStringLiteral("Service Worker"), QStringLiteral("QuotaManager")};
    // The comparison includes order, so the list must match the sequence in which the names are
    // removed. QuotaManager is a plain file, the others are folders.
    EXPECT_EQ(removal.removed, expected);
    for (const QString& name : expected)
        EXPECT_FALSE(there(inProfile(name))) << name.toStdString();
    // The mark has to go with the data, or the next start would wipe the storage again.
    EXPECT_FALSE(isSiteDataMarkedForRemoval(profile));
    EXPECT_EQ(readFile(inProfile(QStringLiteral("Cookies"))), "cookies");
    EXPECT_EQ(readFile(inProfile(QStringLiteral("Visited Links"))), "links");
    EXPECT_EQ(readFile(inProfile(QStringLiteral("History"))), "history");
    EXPECT_EQ(readFile(inProfile(QStringLiteral("GPUCache/data_0"))), "gpu");
    // A second start has nothing left to do.
    EXPECT_FALSE(removeMarkedSiteData(profile).marked);
}

TEST_F(ProfileSiteData, LinksGoAsLinksAndWhatTheyPointAtStays) {
    // A site-storage name that is a link to a folder outside, and links inside a site-storage folder to a
    // file and a folder outside.
    ASSERT_TRUE(removeWithoutFollowingLinks(inProfile(QStringLiteral("Local Storage"))));
    // The real folder is removed just before, because QFile::link does not replace an existing
    // name.
    ASSERT_TRUE(QFile::link(outside, inProfile(QStringLiteral("Local Storage"))));
    ASSERT_TRUE(
        QFile::link(outside + QStringLiteral("/keep.txt"), inProfile(QStringLiteral("IndexedDB/file"))));
    ASSERT_TRUE(QFile::link(outside, inProfile(QStringLiteral("IndexedDB/folder"))));
    // The target does not exist, so this link is found only by code that looks at links
    // themselves.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("nowhere")),
                            inProfile(QStringLiteral("databases/dangling"))));
    ASSERT_TRUE(markSiteDataForRemoval(profile));

    const SiteDataRemoval removal = removeMarkedSiteData(profile);
    EXPECT_TRUE(removal.failed.isEmpty()) << removal.failed.join(u',').toStdString();
    EXPECT_FALSE(there(inProfile(QStringLiteral("Local Storage"))));
    EXPECT_FALSE(there(inProfile(QStringLiteral("IndexedDB"))));
    EXPECT_FALSE(there(inProfile(QStringLiteral("databases"))));
    // The outside file is reachable through three of the links, so following one while deleting
    // would lose it.
    EXPECT_EQ(readFile(outside + QStringLiteral("/keep.txt")), "mine");
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("keep.txt")});
}

// A link already sits under the mark's name. Opening it for writing would overwrite keep.txt, so
// the link must be replaced by a real file.
TEST_F(ProfileSiteData, TheMarkIsWrittenInPlaceOfALinkNotThroughIt) {
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/keep.txt"), inProfile(SiteDataMarkName)));
    ASSERT_TRUE(markSiteDataForRemoval(profile));
    EXPECT_EQ(readFile(outside + QStringLiteral("/keep.txt")), "mine");
    EXPECT_FALSE(QFileInfo(inProfile(SiteDataMarkName)).isSymLink());
    EXPECT_TRUE(isSiteDataMarkedForRemoval(profile));
}

// A mark can be set before the profile has ever been used, so the missing parent folders are
// created as well.
TEST_F(ProfileSiteData, MarkingMakesAProfileFolderThatIsNotThereYet) {
    const QString fresh = root.filePath(QStringLiteral("new/QtWebEngine/tobrin"));
    ASSERT_TRUE(markSiteDataForRemoval(fresh));
    EXPECT_TRUE(isSiteDataMarkedForRemoval(fresh));
    const SiteDataRemoval removal = removeMarkedSiteData(fresh);
    EXPECT_TRUE(removal.marked);
    // There was a mark but no storage: names that are not there are not listed as removed, and the
    // mark is still cleared.
    EXPECT_TRUE(removal.removed.isEmpty());
    EXPECT_FALSE(isSiteDataMarkedForRemoval(fresh));
}

} // namespace
