#include "app/QtState.h"
#include "support/QtPrinting.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Qt's file chooser keeps its last folder when it closes; the program's chooser keeps it in the working
// folder, not in the configuration file all of the user's Qt programs share.
TEST(QtState, TheFileChoosersLastFolderIsKeptInTheWorkingFolder) {
    QTemporaryDir working;
    QTemporaryDir visited;
    ASSERT_TRUE(working.isValid() && visited.isValid());
    const QString shared = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QByteArray sharedBefore = [&] {
        QFile file(QDir(shared).filePath(QStringLiteral("QtProject.conf")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    keepQtStateIn(working.path());
    {
        QFileDialog chooser(nullptr, QStringLiteral("导入书签"), visited.path());
        chooser.setOption(QFileDialog::DontUseNativeDialog);
    }
    // Back to Qt's own place for the tests that follow.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, shared);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, shared);

    QFile kept(QDir(working.path()).filePath(QStringLiteral("QtProject.conf")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().contains(QFile::encodeName(visited.path())));
    QFile sharedFile(QDir(shared).filePath(QStringLiteral("QtProject.conf")));
    const QByteArray sharedAfter = sharedFile.open(QIODevice::ReadOnly) ? sharedFile.readAll() : QByteArray();
    EXPECT_EQ(sharedAfter, sharedBefore);
}

} // namespace
