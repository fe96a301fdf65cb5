// The program's search, measured. Run in a directory holding a catalogue whose first category points at
// the loopback server; the windows are built as the program builds them. Once the start page has loaded,
// one command runs, chosen by the second argument:
//   search      the keyword goes into the keyword field and the search command runs (the default);
//   search-one  the same in the second category, which has one engine, engine 1's address;
//   open-all    the navigator's 群开 of its default list;
//   open-one    the navigator's 单个打开 of the list's first site.
// Prints "t0_ns=<start> search_ms=<ms> current_ms=<ms> pss_kib=<KiB> processes=<n>": the time from the
// command to the last page's load finished, to page 1's (the first engine's or site's) load finished, and
// the memory of the process tree (this process and its WebEngine processes) after it.
#include "BenchClock.h"
#include "BenchWindows.h"
#include "ProcessTree.h"
#include "navigator/NavigatorWindow.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace {

void openFromNavigator(NavigatorWindow& navigator, bool all) {
    if (!all) {
        auto* list = navigator.findChild<QTreeView*>(QStringLiteral("ListView1"));
        list->selectionModel()->select(list->model()->index(0, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    navigator.command(all ? NavigatorWindow::Command::OpenAll : NavigatorWindow::Command::OpenOne)->trigger();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("tobrin"));
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString mode = arguments.value(2, QStringLiteral("search"));
    const QStringList modes{QStringLiteral("search"), QStringLiteral("search-one"),
                            QStringLiteral("open-all"), QStringLiteral("open-one")};
    if (arguments.size() < 2 || arguments.size() > 3 || !modes.contains(mode)) {
        std::fputs("usage: tobrin_search KEYWORD [search|search-one|open-all|open-one] (in a directory "
                   "holding the catalogue)\n",
                   stderr);
        return 2;
    }
    const QString keyword = arguments.at(1);

    BenchWindows windows;
    MainWindow& form = *windows.form1;
    form.resize(1000, 700);
    form.show();

    BenchClock clock;
    int finished = 0;
    int expected = 0;
    double searchMs = 0;
    double currentMs = 0;
    const auto report = [&] {
        const TreeMemory memory = treeMemory(QCoreApplication::applicationPid());
        std::printf("t0_ns=%lld search_ms=%.1f current_ms=%.1f pss_kib=%lld processes=%d\n",
                    static_cast<long long>(clock.startNs()), searchMs, currentMs,
                    static_cast<long long>(memory.pssKiB), memory.processes);
        std::fflush(stdout);
        QCoreApplication::quit();
    };
    const auto command = [&] {
        clock.restart();
        if (mode == QLatin1String("open-all") || mode == QLatin1String("open-one"))
            openFromNavigator(windows.windows.navigatorWindow(), mode == QLatin1String("open-all"));
        else
            form.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    };
    const auto run = [&] {
        if (mode == QLatin1String("search-one"))
            form.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        form.keywordField()->setText(keyword);
        command();
        // The first category's ten pages have their views ready before the command, whatever it loads: the
        // first page or all ten.
        const int loaded = mode.endsWith(QLatin1String("-one")) ? 1 : PageSet::NumberedPages;
        for (int k = 1; k <= loaded; ++k) {
            QWebEngineView* view = form.pages().isShown(k) ? windows.view(k) : nullptr;
            if (!view)
                continue;
            ++expected;
            QObject::connect(
                view, &QWebEngineView::loadFinished, view,
                [&, k](bool) {
                    if (k == 1)
                        currentMs = clock.elapsedMs();
                    if (++finished == expected) {
                        searchMs = clock.elapsedMs();
                        QTimer::singleShot(settleMs(), report);
                    }
                },
                Qt::SingleShotConnection);
        }
        if (expected == 0 || !form.pages().isShown(1)) {
            std::fputs("tobrin_search: the command showed no page 1\n", stderr);
            QCoreApplication::exit(1);
        }
    };
    // The start page is the program's own first load; the command runs a moment after it.
    const auto waitForStartPage = [&] {
        QWebEngineView* home = windows.view(PageSet::HomePage);
        if (!home) {
            std::fputs("tobrin_search: the start-up sequence opened no start page\n", stderr);
            QCoreApplication::exit(1);
            return;
        }
        QObject::connect(
            home, &QWebEngineView::loadFinished, home, [&](bool) { QTimer::singleShot(settleMs(), run); },
            Qt::SingleShotConnection);
    };
    QTimer::singleShot(0, waitForStartPage);
    QTimer::singleShot(120000, [] {
        std::fputs("tobrin_search: no result in 120 s\n", stderr);
        QCoreApplication::exit(1);
    });
    return app.exec();
}
