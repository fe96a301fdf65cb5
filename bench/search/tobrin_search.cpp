// The program's search, measured. Run in a directory holding a catalogue whose first category points at
// the loopback server; the windows are built as the program builds them. Once the start page has loaded,
// the keyword given on the command line goes into the keyword field and the search command runs. Prints
// "t0_ns=<start> search_ms=<ms> pss_kib=<KiB> processes=<n>": the time from the command to the last result
// page's load finished, and the memory of the process tree (this process and its WebEngine processes) after
// it.
#include "BenchClock.h"
#include "BenchWindows.h"
#include "ProcessTree.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("tobrin"));
    QApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fputs("usage: tobrin_search KEYWORD (in a directory holding the catalogue)\n", stderr);
        return 2;
    }
    const QString keyword = app.arguments().at(1);

    BenchWindows windows;
    MainWindow& form = *windows.form1;
    form.resize(1000, 700);
    form.show();

    BenchClock clock;
    int finished = 0;
    int expected = 0;
    double searchMs = 0;
    const auto report = [&] {
        const TreeMemory memory = treeMemory(QCoreApplication::applicationPid());
        std::printf("t0_ns=%lld search_ms=%.1f pss_kib=%lld processes=%d\n",
                    static_cast<long long>(clock.startNs()), searchMs, static_cast<long long>(memory.pssKiB),
                    memory.processes);
        std::fflush(stdout);
        QCoreApplication::quit();
    };
    const auto search = [&] {
        form.keywordField()->setText(keyword);
        clock.restart();
        form.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
        for (int k = 1; k <= PageSet::NumberedPages; ++k) {
            QWebEngineView* view = form.pages().isShown(k) ? windows.view(k) : nullptr;
            if (!view)
                continue;
            ++expected;
            QObject::connect(view, &QWebEngineView::loadFinished, view, [&](bool) {
                if (++finished == expected) {
                    searchMs = clock.elapsedMs();
                    QTimer::singleShot(settleMs(), report);
                }
            });
        }
        if (expected == 0) {
            std::fputs("tobrin_search: the search showed no result page\n", stderr);
            QCoreApplication::exit(1);
        }
    };
    // The start page is the program's own first load; the search starts a moment after it.
    const auto waitForStartPage = [&] {
        QWebEngineView* home = windows.view(PageSet::HomePage);
        if (!home) {
            std::fputs("tobrin_search: the start-up sequence opened no start page\n", stderr);
            QCoreApplication::exit(1);
            return;
        }
        QObject::connect(
            home, &QWebEngineView::loadFinished, home, [&](bool) { QTimer::singleShot(settleMs(), search); },
            Qt::SingleShotConnection);
    };
    QTimer::singleShot(0, waitForStartPage);
    QTimer::singleShot(120000, [] {
        std::fputs("tobrin_search: no result in 120 s\n", stderr);
        QCoreApplication::exit(1);
    });
    return app.exec();
}
