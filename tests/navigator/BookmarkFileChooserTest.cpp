#include "navigator/BookmarkFileChooser.h"
#include "support/NextModalBox.h"
#include "support/QtPrinting.h"
#include "support/TempWorkDir.h"

#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

// What the next file dialog showed: the folder it opened in and the file it proposed. `answer` picks a file
// and accepts; an empty answer cancels.
struct SeenFileDialog {
    QString folder;
    QString proposed;
};

SeenFileDialog answerFileDialog(const QString& answer, const std::function<QString()>& ask, QString* chosen) {
    SeenFileDialog seen;
    lookAtNextModalBox([&] { *chosen = ask(); },
                       [&](QDialog* box) {
                           auto* dialog = qobject_cast<QFileDialog*>(box);
                           ASSERT_NE(dialog, nullptr);
                           seen.folder = dialog->directory().absolutePath();
                           seen.proposed = dialog->selectedFiles().value(0);
                           if (answer.isEmpty()) {
                               dialog->reject();
                               return;
                           }
                           // Typed into the file name field, as the user does: selectFile leaves the field
                           // alone once it has the focus, which the dialog may or may not have been given yet.
                           auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                           ASSERT_NE(nameField, nullptr);
                           nameField->setText(answer);
                           box->accept(); // the file dialog checks the answer as its OK does
                       });
    return seen;
}

// The desktop's dialogs open in the folder of the last file chosen in either, so a user who keeps bookmark
// files away from home finds them again.
TEST(QtBookmarkFileChooser, OpensWhereTheLastFileWas) {
    TempWorkDir dir;
    TempWorkDir::write(QStringLiteral("saved/from.html"), "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n");
    QDir().mkpath(QStringLiteral("exports"));
    const QString saved = QDir(dir.path()).filePath(QStringLiteral("saved"));
    const QString exports = QDir(dir.path()).filePath(QStringLiteral("exports"));
    QtBookmarkFileChooser chooser(nullptr);
    QString chosen;

    SeenFileDialog seen = answerFileDialog(
        saved + QStringLiteral("/from.html"), [&] { return chooser.fileToImport(); }, &chosen);
    EXPECT_EQ(seen.folder, QDir::homePath());
    EXPECT_EQ(chosen, saved + QStringLiteral("/from.html"));

    seen = answerFileDialog(
        QString(), [&] { return chooser.fileToImport(); }, &chosen);
    EXPECT_EQ(seen.folder, saved);
    EXPECT_TRUE(chosen.isEmpty());

    seen = answerFileDialog(
        exports + QStringLiteral("/out.html"),
        [&] { return chooser.fileToExport(suggestedBookmarkExportPath()); }, &chosen);
    EXPECT_EQ(seen.folder, saved);
    EXPECT_EQ(seen.proposed, saved + QStringLiteral("/bookmarks.html"));
    EXPECT_EQ(chosen, exports + QStringLiteral("/out.html"));

    seen = answerFileDialog(
        QString(), [&] { return chooser.fileToImport(); }, &chosen);
    EXPECT_EQ(seen.folder, exports);
}

} // namespace
