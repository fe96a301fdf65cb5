// A bare Qt WebEngine program for comparison: one window with a tab widget of ten views that load the
// ten addresses given on the command line, as a plain tabbed browser would. It reports, as
// "t0_ns=<start> search_ms=<ms> current_ms=<ms> pss_kib=<KiB> processes=<n>", the time from the start of
// the loads to the last view's load finished and to the first view's, and the memory of its process tree
// after them.
// With --home first, an eleventh view stands first and shows the program's start page before the clock; it
// stays the shown tab while the ten load behind it, as the program's home page does after a search.
#include "BenchClock.h"
#include "ProcessTree.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList addresses = app.arguments().mid(1);
    const bool withHome = addresses.value(0) == QLatin1String("--home");
    if (withHome)
        addresses.removeFirst();
    if (addresses.isEmpty()) {
        std::fputs("usage: bare_search [--home] URL...\n", stderr);
        return 2;
    }
    // The browser process's WebEngine context starts with the first profile; started here, before the
    // clock, as the program under comparison starts it with its start page.
    QWebEngineProfile::defaultProfile();

    QTabWidget tabs;
    QWebEngineView* home = nullptr;
    if (withHome) {
        home = new QWebEngineView;
        tabs.addTab(home, QStringLiteral("M"));
    }
    QList<QWebEngineView*> views;
    for (int i = 0; i < addresses.size(); ++i) {
        auto* view = new QWebEngineView;
        tabs.addTab(view, QStringLiteral("T%1").arg(i + 1));
        views.append(view);
    }
    tabs.resize(1000, 700);
    tabs.show();

    BenchClock clock;
    int finished = 0;
    double loadsMs = 0;
    double currentMs = 0;
    const auto report = [&] {
        const TreeMemory memory = treeMemory(QCoreApplication::applicationPid());
        std::printf("t0_ns=%lld search_ms=%.1f current_ms=%.1f pss_kib=%lld processes=%d\n",
                    static_cast<long long>(clock.startNs()), loadsMs, currentMs,
                    static_cast<long long>(memory.pssKiB), memory.processes);
        std::fflush(stdout);
        QCoreApplication::quit();
    };
    for (QWebEngineView* view : views)
        QObject::connect(view, &QWebEngineView::loadFinished, view, [&, view](bool) {
            if (view == views.first())
                currentMs = clock.elapsedMs();
            if (++finished == views.size()) {
                loadsMs = clock.elapsedMs();
                QTimer::singleShot(settleMs(), report);
            }
        });
    const auto loadAll = [&] {
        clock.restart();
        for (int i = 0; i < views.size(); ++i)
            views.at(i)->load(QUrl::fromEncoded(addresses.at(i).toLatin1()));
    };
    if (home) {
        QObject::connect(
            home, &QWebEngineView::loadFinished, home, [&](bool) { QTimer::singleShot(settleMs(), loadAll); },
            Qt::SingleShotConnection);
        home->load(QUrl(QStringLiteral("qrc:/ss/index.htm")));
    } else {
        QTimer::singleShot(settleMs(), loadAll);
    }
    QTimer::singleShot(120000, [] {
        std::fputs("bare_search: the loads did not finish in 120 s\n", stderr);
        QCoreApplication::exit(1);
    });
    return app.exec();
}
