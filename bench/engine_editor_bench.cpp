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
#include <ctime>
#include <memory>

namespace {

// Wall time waits for other work on a busy machine; the processor time this process used does not.
class Clock {
public:
    Clock() { restart(); }
    void restart() {
        m_wall.start();
        m_cpu = std::clock();
    }
    void print(const char* what, const char* aim = "") const {
        std::printf("%-52s %8.1f ms, %8.1f ms of processor time%s\n", what,
                    double(m_wall.nsecsElapsed()) / 1e6,
                    double(std::clock() - m_cpu) * 1000.0 / CLOCKS_PER_SEC, aim);
    }

private:
    QElapsedTimer m_wall;
    std::clock_t m_cpu = 0;
};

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
    Clock timer;
    auto editor = std::make_unique<EngineEditorDialog>(dialogs, nullptr);
    editor->load(0);
    editor->show();
    QApplication::processEvents();
    auto* table = editor->findChild<QTableView*>(QStringLiteral("engineTable"));
    table->viewport()->repaint();
    timer.print("open the editor on a category of 100,000 engines", "  (aim: under 1000 ms)");
    if (table->model()->rowCount() != HugeCategory) {
        std::fprintf(stderr, "the table shows %d rows\n", table->model()->rowCount());
        return 1;
    }

    table->scrollToBottom();
    timer.restart();
    table->viewport()->repaint();
    timer.print("scroll to the last row and paint");

    table->model()->setData(table->model()->index(HugeCategory - 1, 0), QStringLiteral("改过的名称"));
    timer.restart();
    editor->save();
    timer.print("OK after renaming one engine (writes four files)");
    if (!dialogs.shown.isEmpty() || !QFile(searchCategories().front().namesFile()).exists()) {
        std::fprintf(stderr, "unexpected: %s\n", qPrintable(dialogs.shown.join(QLatin1Char('\n'))));
        return 1;
    }
    editor.reset();
    QDir::setCurrent(QDir::tempPath());
    return 0;
}
