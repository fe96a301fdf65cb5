// Prints how long the engine editor (搜索引擎设置…) takes to open on a category of 100,000 engines: reading
// every category's files, filling the table and showing it painted. Then how long OK takes after one engine
// of that category was renamed, which writes its four files. Run offscreen: QT_QPA_PLATFORM=offscreen.

#include "core/GbText.h"
#include "search/EngineEditorDialog.h"
#include "search/SearchCategories.h"
#include "support/ScriptedDialogs.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int HugeCategory = 100000;
constexpr int Engines = 10;

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Category i holds `count` engines with Chinese names, GBK for every other one.
bool writeCategory(const SearchCategory& category, int count) {
    QByteArray names, heads, tails, encodings;
    const QByteArray name = toGb(QStringLiteral("搜索引擎"));
    for (int n = 0; n < count; ++n) {
        const QByteArray number = QByteArray::number(n);
        names += name + number + "\r\n";
        heads += "https://search" + number + ".example.com.cn/s?ie=utf-8&wd=\r\n";
        tails += "&from=tobrin\r\n";
        encodings += n % 2 ? "GBK\r\n" : "\r\n";
    }
    return QDir().mkpath(category.folder) && writeFile(category.namesFile(), names) &&
           writeFile(category.urlHeadFile(), heads) && writeFile(category.urlTailFile(), tails) &&
           writeFile(category.keywordEncodingFile(), encodings);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    bool written = true;
    for (const SearchCategory& category : searchCategories())
        written = written &&
                  writeCategory(category, &category == &searchCategories().front() ? HugeCategory : Engines);
    if (!written) {
        std::fprintf(stderr, "cannot write the catalogue\n");
        return 1;
    }

    ScriptedDialogs dialogs;
    QElapsedTimer timer;
    timer.start();
    auto editor = std::make_unique<EngineEditorDialog>(dialogs, nullptr);
    editor->load(0);
    editor->show();
    QApplication::processEvents();
    auto* table = editor->findChild<QTableView*>(QStringLiteral("engineTable"));
    table->viewport()->repaint();
    std::printf("%-52s %8.1f ms  (%d rows; aim: under 1000 ms)\n", "open the editor on the huge category",
                double(timer.nsecsElapsed()) / 1e6, table->model()->rowCount());

    table->scrollToBottom();
    timer.restart();
    table->viewport()->repaint();
    std::printf("%-52s %8.1f ms\n", "scroll to the last row and paint", double(timer.nsecsElapsed()) / 1e6);

    table->model()->setData(table->model()->index(HugeCategory - 1, 0), QStringLiteral("改过的名称"));
    timer.restart();
    editor->save();
    std::printf("%-52s %8.1f ms\n", "OK after renaming one engine (writes four files)",
                double(timer.nsecsElapsed()) / 1e6);
    if (!dialogs.shown.isEmpty() || !QFile(searchCategories().front().namesFile()).exists()) {
        std::fprintf(stderr, "unexpected: %s\n", qPrintable(dialogs.shown.join(QLatin1Char('\n'))));
        return 1;
    }
    editor.reset();
    QDir::setCurrent(QDir::tempPath());
    return 0;
}
