/*
 * Checks how a working folder gets its profile name: the default folder keeps the plain base name,
 * and another folder gets that name with a suffix of its own. The fixture makes real folders and a
 * link in a temporary directory, since the name depends on where a path leads.
 */
#include "pages/model/ProfileName.h"
#include "support/QtPrinting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// data/tobrin is the default working folder; "other" and "third" are working folders of their own, "link"
// leads to the default one.
class ProfileNameOf : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"data/tobrin", "other", "third"})
            ASSERT_TRUE(QDir(root.path()).mkpath(QLatin1String(folder)));
        ASSERT_TRUE(QFile::link(path("data/tobrin"), path("link")));
    }
    QString path(const char* relative) const { return root.filePath(QLatin1String(relative)); }
    QString nameOf(const char* folder) const {
        return profileNameFor(path(folder), path("data/tobrin"), QStringLiteral("tobrin"));
    }

    QTemporaryDir root;
};

TEST_F(ProfileNameOf, TheDefaultFolderKeepsTheNameItsProfileHasAlwaysHad) {
    EXPECT_EQ(nameOf("data/tobrin"), QStringLiteral("tobrin"));
    // The path differs from the default one as text, so links must be resolved before comparing.
    EXPECT_EQ(nameOf("link"), QStringLiteral("tobrin"));
}

TEST_F(ProfileNameOf, EveryOtherFolderHasANameOfItsOwnAtEveryStart) {
    const QString other = nameOf("other");
    EXPECT_TRUE(other.startsWith(QStringLiteral("tobrin-"))) << other.toStdString();
    EXPECT_NE(other, nameOf("third"));
    // The name must be repeatable, or a folder would lose its profile between starts.
    EXPECT_EQ(nameOf("other"), other);
}

} // namespace
