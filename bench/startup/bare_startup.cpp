// The smallest Qt WebEngine program for comparison: one window holding one QWebEngineView that loads the
// program's start page from its own copy of the resource. Prints "main_ms application_ms windows_ms ready_ms
// loaded_ms" since the launch time the driver put into TOBRIN_BENCH_LAUNCH_NS: main() entered, the
// application object made, the window built, the window shown, the page's load finished; then quits.
#include "BenchClock.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv) {
    const qint64 launchNs = qEnvironmentVariable("TOBRIN_BENCH_LAUNCH_NS").toLongLong();
    const double mainMs = sinceLaunchMs(launchNs);
    QApplication app(argc, argv);
    const double applicationMs = sinceLaunchMs(launchNs);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new QWebEngineView(&window);
    layout->addWidget(view);
    const double windowsMs = sinceLaunchMs(launchNs);
    double readyMs = 0;
    QObject::connect(view, &QWebEngineView::loadFinished, view, [&](bool ok) {
        std::printf("main_ms=%.1f application_ms=%.1f windows_ms=%.1f ready_ms=%.1f loaded_ms=%.1f ok=%d\n",
                    mainMs, applicationMs, windowsMs, readyMs, sinceLaunchMs(launchNs), ok ? 1 : 0);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    window.showMaximized();
    view->load(QUrl(QStringLiteral("qrc:/ss/index.htm")));
    // Measured at the same point as the program: one turn of the event loop after the window was shown.
    QTimer::singleShot(0, [&] { readyMs = sinceLaunchMs(launchNs); });
    QTimer::singleShot(60000, [] {
        std::fputs("bare_startup: the page did not load in 60 s\n", stderr);
        QCoreApplication::exit(1);
    });
    return app.exec();
}
