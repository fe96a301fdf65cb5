// The program's start-up, measured: built as the program's entry builds it, run in the directory of the
// shipped data. The driver puts its launch time (CLOCK_MONOTONIC, ns) into TOBRIN_BENCH_LAUNCH_NS. Prints
// "main_ms application_ms windows_ms ready_ms loaded_ms" since the launch: main() entered, the application
// object made, the four windows built, the start-up sequence (runStartupSequence) returned with the window
// shown, and the start page's load finished; then quits.
#include "BenchClock.h"
#include "BenchWindows.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    const qint64 launchNs = qEnvironmentVariable("TOBRIN_BENCH_LAUNCH_NS").toLongLong();
    const double mainMs = sinceLaunchMs(launchNs);
    QCoreApplication::setApplicationName(QStringLiteral("tobrin"));
    QApplication app(argc, argv);
    const double applicationMs = sinceLaunchMs(launchNs);

    BenchWindows windows;
    const double windowsMs = sinceLaunchMs(launchNs);
    double readyMs = 0;
    windows.form1->showMaximized();
    // The start-up sequence runs when the window is first shown, at once or from the next turn of the
    // event loop; either way it has returned when this runs.
    QTimer::singleShot(0, [&] {
        readyMs = sinceLaunchMs(launchNs);
        QWebEngineView* home = windows.view(PageSet::HomePage);
        if (!home) {
            std::fputs("tobrin_startup: the start-up sequence opened no start page\n", stderr);
            QCoreApplication::exit(1);
            return;
        }
        QObject::connect(home, &QWebEngineView::loadFinished, home, [&](bool ok) {
            std::printf(
                "main_ms=%.1f application_ms=%.1f windows_ms=%.1f ready_ms=%.1f loaded_ms=%.1f ok=%d\n",
                mainMs, applicationMs, windowsMs, readyMs, sinceLaunchMs(launchNs), ok ? 1 : 0);
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    });
    QTimer::singleShot(60000, [] {
        std::fputs("tobrin_startup: the start page did not load in 60 s\n", stderr);
        QCoreApplication::exit(1);
    });
    return app.exec();
}
