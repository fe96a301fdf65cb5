// Prints how long the navigator window takes to load and show a list of 100,000 sites through its real list
// view and model: once at creation (the default list) and once for a category clicked in the common tree.
// Run offscreen: QT_QPA_PLATFORM=offscreen.

#include "core/GbText.h"
#include "navigator/NavigatorWindow.h"
#include "pages/model/PageSet.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>

#include <cstdio>
#include <memory>

namespace {

constexpr int Sites = 100000;

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray siteList(const QString& prefix) {
    const QByteArray name = toGb(prefix);
    QByteArray bytes;
    for (int site = 0; site < Sites; ++site) {
        const QByteArray number = QByteArray::number(site);
        bytes += name + number + "\r\n" + "http://www.example" + number + ".com.cn/\r\n";
    }
    return bytes;
}

// Shown means laid out and painted: the pending events are handled, then the list paints at once.
void paintNow(QTreeView* list) {
    QApplication::processEvents();
    list->viewport()->repaint();
}

void report(const char* what, qint64 nanoseconds, int rows) {
    std::printf("%-52s %8.1f ms  (%d rows; aim: under 500 ms)\n", what, double(nanoseconds) / 1e6, rows);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    if (!QDir().mkpath(QStringLiteral("dh/za")) || !QDir().mkpath(QStringLiteral("dh/sy")) ||
        !writeFile(QStringLiteral("dh/za/缺省.txt"), siteList(QStringLiteral("缺省站点"))) ||
        !writeFile(QStringLiteral("dh/za/大列表.txt"), siteList(QStringLiteral("大列表站点"))) ||
        !writeFile(QStringLiteral("qor.qor"), toGb(QStringLiteral("缺省\r\n大列表\r\n")))) {
        std::fprintf(stderr, "cannot write the lists\n");
        return 1;
    }

    PageSet pages;
    ScriptedDialogs dialogs;
    QElapsedTimer timer;
    timer.start();
    auto form = std::make_unique<NavigatorWindow>(pages, dialogs);
    form->show();
    auto* list = form->findChild<QTreeView*>(QStringLiteral("ListView1"));
    auto* tree = form->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
    if (!list || !tree || tree->topLevelItemCount() < 2) {
        std::fprintf(stderr, "the navigator window has no list view or no common tree\n");
        return 1;
    }
    paintNow(list);
    report("create the window and show the default list", timer.nsecsElapsed(), list->model()->rowCount());

    tree->setCurrentItem(tree->topLevelItem(1));
    timer.restart();
    form->showSelectedCommonCategory();
    paintNow(list);
    report("click a common category and show its list", timer.nsecsElapsed(), list->model()->rowCount());

    list->scrollToBottom();
    timer.restart();
    paintNow(list);
    std::printf("%-52s %8.1f ms\n", "scroll to the last row and paint", double(timer.nsecsElapsed()) / 1e6);

    if (!dialogs.shown.isEmpty()) {
        std::fprintf(stderr, "unexpected box: %s\n", qPrintable(dialogs.shown.join(QLatin1Char('\n'))));
        return 1;
    }
    QDir::setCurrent(QDir::tempPath());
    return 0;
}
