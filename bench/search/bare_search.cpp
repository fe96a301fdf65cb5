// A bare Qt WebEngine program for comparison: one window with a tab widget of ten views that load the
// ten addresses given on the command line, as a plain tabbed browser would. It reports, as
// "t0_ns=<start> search_ms=<ms> current_ms=<ms> stall_ms=<ms> pss_kib=<KiB> processes=<n>", the time from
// the start of the loads to the last view's load finished and to the first view's, the longest the main
// thread was busy meanwhile, and the memory of its process tree after them.
// With --home first, an eleventh view stands first and shows the program's start page before the clock; it
// stays the shown tab while the ten load behind it, as the program's home page does after a search.
// With --prepared, each of the ten views sets its page up (its renderer started, nothing loaded) before the
// clock, as the program prepares its pages once its start page has loaded: the page's text is asked for,
// which starts the renderer with the page's empty first document.
// With --again SECONDS, the ten load a second time that many seconds after the first loads finished (the
// connections the first loads opened may be reused), and the figures are the second loads'; the first
// loads' follow on a line of their own as first_t0_ns=, first_search_ms=, first_current_ms= and
// first_stall_ms=.
// Chromium switches follow --webEngineArgs at the end.
#include "BenchClock.h"
#include "ProcessTree.h"
#include "StallMeter.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList addresses = app.arguments().mid(1);
    const qsizetype engineArgs = addresses.indexOf(QLatin1String("--webEngineArgs"));
    if (engineArgs >= 0)
        addresses.resize(engineArgs);
    const auto takeFlag = [&addresses](const char* flag) {
        const bool given = addresses.value(0) == QLatin1String(flag);
        if (given)
            addresses.removeFirst();
        return given;
    };
    const bool withHome = takeFlag("--home");
    const bool prepared = takeFlag("--prepared");
    int againSeconds = -1;
    if (takeFlag("--again") && !addresses.isEmpty())
        againSeconds = addresses.takeFirst().toInt();
    if (addresses.isEmpty() || addresses.first().startsWith(QLatin1String("--"))) {
        std::fputs("usage: bare_search [--home] [--prepared] [--again SECONDS] URL... [--webEngineArgs "
                   "SWITCH...]\n",
                   stderr);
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

    const auto prepare = [&views] {
        for (QWebEngineView* view : views)
            view->page()->toPlainText([](const QString&) {});
    };

    BenchClock clock;
    StallMeter stalls;
    double stallMs = 0;
    int finished = 0;
    int rounds = againSeconds >= 0 ? 2 : 1;
    double loadsMs = 0;
    double currentMs = 0;
    // The first run's figures, when there is a second.
    QByteArray first;
    const auto report = [&] {
        const TreeMemory memory = treeMemory(QCoreApplication::applicationPid());
        std::printf("t0_ns=%lld search_ms=%.1f current_ms=%.1f stall_ms=%.1f pss_kib=%lld processes=%d\n",
                    static_cast<long long>(clock.startNs()), loadsMs, currentMs, stallMs,
                    static_cast<long long>(memory.pssKiB), memory.processes);
        if (!first.isEmpty())
            std::printf("%s\n", first.constData());
        std::fflush(stdout);
        QCoreApplication::quit();
    };
    std::function<void()> loadAll;
    for (QWebEngineView* view : views)
        QObject::connect(view, &QWebEngineView::loadFinished, view, [&, view](bool) {
            if (view == views.first())
                currentMs = clock.elapsedMs();
            if (++finished < views.size())
                return;
            loadsMs = clock.elapsedMs();
            stallMs = stalls.longestMs();
            finished = 0;
            if (rounds > 1)
                first =
                    QStringLiteral("first_t0_ns=%1 first_search_ms=%2 first_current_ms=%3 first_stall_ms=%4")
                        .arg(clock.startNs())
                        .arg(loadsMs, 0, 'f', 1)
                        .arg(currentMs, 0, 'f', 1)
                        .arg(stallMs, 0, 'f', 1)
                        .toLatin1();
            if (--rounds > 0)
                QTimer::singleShot(againSeconds * 1000, loadAll);
            else
                QTimer::singleShot(settleMs(), report);
        });
    loadAll = [&] {
        clock.restart();
        stalls.restart();
        for (int i = 0; i < views.size(); ++i)
            views.at(i)->load(QUrl::fromEncoded(addresses.at(i).toLatin1()));
    };
    const auto settleThenLoad = [&] {
        if (prepared)
            prepare();
        QTimer::singleShot(settleMs(), loadAll);
    };
    if (home) {
        QObject::connect(
            home, &QWebEngineView::loadFinished, home, [&](bool) { settleThenLoad(); },
            Qt::SingleShotConnection);
        home->load(QUrl(QStringLiteral("qrc:/ss/index.htm")));
    } else {
        settleThenLoad();
    }
    QTimer::singleShot(120000 + std::max(againSeconds, 0) * 1000, [] {
        std::fputs("bare_search: the loads did not finish in time\n", stderr);
        QCoreApplication::exit(1);
    });
    return app.exec();
}
