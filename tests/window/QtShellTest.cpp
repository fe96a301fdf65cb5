// The desktop's opener as a real process: a script in its place exits as xdg-open does.

#include "window/QtShell.h"
#include "support/RunEvents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// An opener that writes its arguments beside itself, then runs `body`.
QString writeOpener(const QTemporaryDir& dir, const QByteArray& body) {
    const QString path = dir.filePath(QStringLiteral("opener"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // Each argument goes on a line of its own. The quotes around $@ keep a file name with a blank
    // in one piece, and the folder is taken from $0, so the script needs no path written into it.
    file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\n" + body + "\n");
    // Closing writes out what is still buffered, so the script is whole before anything runs it.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A file that cannot be opened reads as empty, so a missing args file shows up as a failed
// comparison.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct OpenerCase {
    const char* name;
    const char* body;
    Shell::Opening opening;
};

void PrintTo(const OpenerCase& row, std::ostream* os) {
    *os << row.name;
}

class OpenerOutcome : public ::testing::TestWithParam<OpenerCase> {};

TEST_P(OpenerOutcome, IsToldOnceTheOpenerHasEnded) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtShell shell(writeOpener(dir, GetParam().body));
    QObject context;
    // Empty until the callback runs, which keeps "not told yet" apart from every possible outcome.
    std::optional<Shell::Opening> told;
    // The blank and the Chinese characters check that the path arrives as one argument, in UTF-8.
    const QString target = dir.filePath(QStringLiteral("报告 1.pdf"));
    shell.openLocal(target, &context, [&](Shell::Opening opening) { told = opening; });
    ASSERT_TRUE(runEventsUntil([&] { return told.has_value(); }));
    EXPECT_EQ(*told, GetParam().opening);
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("args"))), target.toUtf8() + "\n");
}

// Exit code 0 means opened and 3 that no program was found; 2 and 4 are plain failures. In the
// last row the script kills itself, so it ends by a signal, and that counts as a failure too.
INSTANTIATE_TEST_SUITE_P(Cases, OpenerOutcome,
                         ::testing::Values(OpenerCase{"Opened", "exit 0", Shell::Opening::Opened},
                                           OpenerCase{"NoMethodAvailable",
                                                      "echo 'xdg-open: no method available' >&2; exit 3",
                                                      Shell::Opening::NoProgram},
                                           OpenerCase{"ActionFailed", "exit 4", Shell::Opening::Failed},
                                           OpenerCase{"FileNotFound", "exit 2", Shell::Opening::Failed},
                                           OpenerCase{"Killed", "kill -9 $$", Shell::Opening::Failed}),
                         [](const auto& row) { return std::string(row.param.name); });

// An opener that runs the chosen program in the foreground may still run when the program ends; it is
// left to finish, and nothing is told to a context that is gone.
TEST(QtShell, AnOpenerStillRunningOutlivesTheShell) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString go = dir.filePath(QStringLiteral("go"));
    const QString ended = dir.filePath(QStringLiteral("ended"));
    // The script waits in a loop until the file go appears and only then leaves the file ended, so
    // the test decides when it finishes.
    auto shell = std::make_unique<QtShell>(
        writeOpener(dir, "while [ ! -e \"$(dirname \"$0\")/go\" ]; do sleep 0.05; done\n"
                         "touch \"$(dirname \"$0\")/ended\""));
    bool told = false;
    {
        QObject context;
        shell->openLocal(dir.filePath(QStringLiteral("a.pdf")), &context,
                         [&](Shell::Opening) { told = true; });
        // The args file proves that the opener is running before the context, at the end of this
        // block, and then the shell are destroyed.
        ASSERT_TRUE(runEventsUntil([&] { return QFile::exists(dir.filePath(QStringLiteral("args"))); }));
    }
    shell.reset();
    // Opening for writing creates the file, which lets the script out of its loop.
    QFile(go).open(QIODevice::WriteOnly);
    // The file ended can appear only if the process survived the shell.
    EXPECT_TRUE(runEventsUntil([&] { return QFile::exists(ended); }, 60000));
    EXPECT_FALSE(told);
}

} // namespace
