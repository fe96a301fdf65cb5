/*
 * Checks where Qt's own saved state lands once keepQtStateIn has been given a folder. Each test
 * redirects Qt to a temporary folder, builds and destroys a QFileDialog so that its state is
 * written, points the QSettings user paths back at the shared configuration folder, and then reads
 * the files. Those paths are global to the process, so leaving them changed would steer the
 * settings of later tests.
 */
#include "app/QtState.h"
#include "support/QtPrinting.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

// Qt's file chooser keeps its last folder when it closes; the program's chooser keeps it in the working
// folder, not in the configuration file all of the user's Qt programs share.
TEST(QtState, TheFileChoosersLastFolderIsKeptInTheWorkingFolder) {
    QTemporaryDir working;
    QTemporaryDir visited;
    ASSERT_TRUE(working.isValid() && visited.isValid());
    const QString shared = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // A file that is missing or cannot be opened reads as empty, here and again at the end, so a
    // machine without a QtProject.conf passes as long as none with content appears.
    const QByteArray sharedBefore = [&] {
        QFile file(QDir(shared).filePath(QStringLiteral("QtProject.conf")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    keepQtStateIn(working.path());
    {
        // The inner block destroys the chooser before any file is read. It opens in the visited
        // folder, so that path is what must turn up in the kept file.
        QFileDialog chooser(nullptr, QStringLiteral("导入书签"), visited.path());
        chooser.setOption(QFileDialog::DontUseNativeDialog);
    }
    // Back to Qt's own place for the tests that follow.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, shared);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, shared);

    QFile kept(QDir(working.path()).filePath(QStringLiteral("QtProject.conf")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Searching the raw bytes for the path keeps the test independent of the key and group Qt
    // stores it under.
    EXPECT_TRUE(kept.readAll().contains(QFile::encodeName(visited.path())));
    QFile sharedFile(QDir(shared).filePath(QStringLiteral("QtProject.conf")));
    const QByteArray sharedAfter = sharedFile.open(QIODevice::ReadOnly) ? sharedFile.readAll() : QByteArray();
    EXPECT_EQ(sharedAfter, sharedBefore);
}

struct PlantedState {
    const char* name;
    std::function<void(const QString& conf, const QString& outside)> plant;
};

void PrintTo(const PlantedState& row, std::ostream* os) {
    *os << row.name;
}

// Opening a pipe for reading normally blocks until a writer comes, so a chooser that opened it
// would hang. Writes through the link would land in the outside file.
const PlantedState plantedStates[] = {
    {"Pipe", [](const QString& conf,
                const QString&) { ASSERT_EQ(::mkfifo(QFile::encodeName(conf).constData(), 0644), 0); }},
    {"LinkOut", [](const QString& conf, const QString& outside) { ASSERT_TRUE(QFile::link(outside, conf)); }},
};

class PlantedQtState : public ::testing::TestWithParam<PlantedState> {};

// What stands in the place of the program's own file neither holds the file chooser up nor leads its
// writes out of the working folder.
TEST_P(PlantedQtState, NeitherHoldsTheChooserNorLeadsOutOfTheFolder) {
    QTemporaryDir working;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(working.isValid() && elsewhere.isValid());
    const QString conf = QDir(working.path()).filePath(QStringLiteral("QtProject.conf"));
    const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("other.conf"));
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[other]\nkept=1\n");
    }
    GetParam().plant(conf, outside);
    // An ASSERT inside the plant function returns from that function only, so the test has to stop
    // itself when planting failed.
    if (HasFatalFailure())
        return;
    const QString shared = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);

    keepQtStateIn(working.path());
    {
        QFileDialog chooser(nullptr, QStringLiteral("导入书签"), elsewhere.path());
        chooser.setOption(QFileDialog::DontUseNativeDialog);
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, shared);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, shared);

    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "[other]\nkept=1\n");
    // isFile follows links, so a link to a regular file would pass it; the second condition rules
    // that out. A pipe left in place fails the first.
    EXPECT_TRUE(QFileInfo(conf).isFile() && !QFileInfo(conf).isSymLink());
}

INSTANTIATE_TEST_SUITE_P(Files, PlantedQtState, ::testing::ValuesIn(plantedStates),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
