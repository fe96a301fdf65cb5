// The program's search, measured. Run in a directory holding a catalogue whose first category points at
// the loopback server; the windows are built as the program builds them. Once the start page has loaded,
// one command runs, chosen by the second argument:
//   search      the keyword goes into the keyword field and the search command runs (the default);
//   search-one  the same in the second category, which has one engine, engine 1's address;
//   open-all    the navigator's 群开 of its default list;
//   open-one    the navigator's 单个打开 of the list's first site.
// Prints "t0_ns=<start> search_ms=<ms> current_ms=<ms> stall_ms=<ms> pss_kib=<KiB> processes=<n>": the time
// from the command to the last page's load finished, to page 1's (the first engine's or site's) load
// finished, the longest the main thread was busy meanwhile, and the memory of the process tree (this
// process and its WebEngine processes) after it.
// Options after the command:
//   --type-ms MS      the search's keyword is typed key by key into the focused keyword field over about
//                     MS milliseconds and the search runs on Return, as a user searches; the clock starts
//                     at Return (without it the keyword is set at once and the search button is pressed);
//   --again SECONDS   the command runs a second time that many seconds after the first one's pages have
//                     loaded (the keyword typed again), and the figures are the second run's; the
//                     first run's follow on a line of their own (first_t0_ns=, first_search_ms=,
//                     first_current_ms=, first_stall_ms=);
//   --webEngineArgs   ends the options; Chromium switches follow.
#include "BenchClock.h"
#include "BenchWindows.h"
#include "ProcessTree.h"
#include "StallMeter.h"
#include "navigator/NavigatorWindow.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <functional>

namespace {

void openFromNavigator(NavigatorWindow& navigator, bool all) {
    if (!all) {
        auto* list = navigator.findChild<QTreeView*>(QStringLiteral("ListView1"));
        list->selectionModel()->select(list->model()->index(0, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    navigator.command(all ? NavigatorWindow::Command::OpenAll : NavigatorWindow::Command::OpenOne)->trigger();
}

struct BenchOptions {
    QString keyword;
    QString mode = QStringLiteral("search");
    int typeMs = -1;
    int againSeconds = -1;
    bool valid = false;
};

BenchOptions readOptions(const QStringList& arguments) {
    BenchOptions options;
    const QStringList modes{QStringLiteral("search"), QStringLiteral("search-one"),
                            QStringLiteral("open-all"), QStringLiteral("open-one")};
    if (arguments.size() < 2)
        return options;
    options.keyword = arguments.at(1);
    qsizetype next = 2;
    if (next < arguments.size() && !arguments.at(next).startsWith(QLatin1String("--")))
        options.mode = arguments.at(next++);
    if (!modes.contains(options.mode))
        return options;
    for (; next + 1 < arguments.size(); next += 2) {
        bool number = false;
        const int value = arguments.at(next + 1).toInt(&number);
        if (!number || value < 0)
            return options;
        if (arguments.at(next) == QLatin1String("--type-ms"))
            options.typeMs = value;
        else if (arguments.at(next) == QLatin1String("--again"))
            options.againSeconds = value;
        else
            return options;
    }
    options.valid = next == arguments.size();
    return options;
}

// A key pressed and let go in the field, as the keyboard sends it.
void typeKey(QLineEdit& field, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&field, &release);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("tobrin"));
    QApplication app(argc, argv);
    QStringList arguments = app.arguments();
    const qsizetype engineArgs = arguments.indexOf(QLatin1String("--webEngineArgs"));
    if (engineArgs >= 0)
        arguments.resize(engineArgs);
    const BenchOptions options = readOptions(arguments);
    if (!options.valid) {
        std::fputs("usage: tobrin_search KEYWORD [search|search-one|open-all|open-one] [--type-ms MS] "
                   "[--again SECONDS] [--webEngineArgs SWITCH...] (in a directory holding the catalogue)\n",
                   stderr);
        return 2;
    }
    const QString& mode = options.mode;

    BenchWindows windows;
    MainWindow& form = *windows.form1;
    form.resize(1000, 700);
    form.show();

    BenchClock clock;
    StallMeter stalls;
    double stallMs = 0;
    int finished = 0;
    int expected = 0;
    int rounds = options.againSeconds >= 0 ? 2 : 1;
    double searchMs = 0;
    double currentMs = 0;
    // The first run's figures, when there is a second.
    QByteArray first;
    const auto report = [&] {
        const TreeMemory memory = treeMemory(QCoreApplication::applicationPid());
        std::printf("t0_ns=%lld search_ms=%.1f current_ms=%.1f stall_ms=%.1f pss_kib=%lld processes=%d\n",
                    static_cast<long long>(clock.startNs()), searchMs, currentMs, stallMs,
                    static_cast<long long>(memory.pssKiB), memory.processes);
        if (!first.isEmpty())
            std::printf("%s\n", first.constData());
        std::fflush(stdout);
        QCoreApplication::quit();
    };
    const bool typed = options.typeMs >= 0 && !mode.startsWith(QLatin1String("open"));
    const auto command = [&] {
        clock.restart();
        stalls.restart();
        if (mode == QLatin1String("open-all") || mode == QLatin1String("open-one"))
            openFromNavigator(windows.windows.navigatorWindow(), mode == QLatin1String("open-all"));
        else if (typed)
            typeKey(*form.keywordField(), Qt::Key_Return, QString());
        else
            form.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    };
    std::function<void()> run;
    const auto commandAndWatch = [&] {
        command();
        finished = 0;
        expected = 0;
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
                    if (++finished < expected)
                        return;
                    searchMs = clock.elapsedMs();
                    stallMs = stalls.longestMs();
                    if (rounds > 1)
                        first = QStringLiteral(
                                    "first_t0_ns=%1 first_search_ms=%2 first_current_ms=%3 first_stall_ms=%4")
                                    .arg(clock.startNs())
                                    .arg(searchMs, 0, 'f', 1)
                                    .arg(currentMs, 0, 'f', 1)
                                    .arg(stallMs, 0, 'f', 1)
                                    .toLatin1();
                    if (--rounds > 0)
                        QTimer::singleShot(options.againSeconds * 1000, run);
                    else
                        QTimer::singleShot(settleMs(), report);
                },
                Qt::SingleShotConnection);
        }
        if (expected == 0 || !form.pages().isShown(1)) {
            std::fputs("tobrin_search: the command showed no page 1\n", stderr);
            QCoreApplication::exit(1);
        }
    };
    run = [&] {
        if (mode == QLatin1String("search-one"))
            form.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        if (!typed) {
            form.keywordField()->setText(options.keyword);
            commandAndWatch();
            return;
        }
        QLineEdit* field = form.keywordField();
        form.activateWindow();
        field->setFocus(Qt::OtherFocusReason);
        field->clear();
        // One key at a time, evenly over the typing time, then Return.
        const int keys = int(options.keyword.size());
        const int gapMs = keys > 0 ? options.typeMs / keys : 0;
        for (int i = 0; i < keys; ++i)
            QTimer::singleShot(gapMs * (i + 1), field,
                               [field, key = options.keyword.at(i)] { typeKey(*field, 0, QString(key)); });
        QTimer::singleShot(gapMs * (keys + 1), field, commandAndWatch);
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
    QTimer::singleShot(120000 + std::max(options.againSeconds, 0) * 1000, [] {
        std::fputs("tobrin_search: no result in 120 s\n", stderr);
        QCoreApplication::exit(1);
    });
    return app.exec();
}
