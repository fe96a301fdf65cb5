// Compare view benchmark: the program's windows with ten loaded result pages from a loopback server, the
// compare view entered and left several times with 2 and with 4 panes. Per switch it measures the command
// itself (the pages moved and laid out) and the time until every page that the switch shows has been
// drawn again; and the memory of the process tree (this process and its WebEngine processes) before the
// first switch and after the last, beside how far it moves in as long a time with nothing done. It also
// counts the page requests the switches caused, which must be none. Prints figures; asserts nothing.
#include "BenchCatalogue.h"
#include "BenchClock.h"
#include "BenchRun.h"
#include "BenchWindows.h"
#include "LoopbackServer.h"
#include "ProcessTree.h"
#include "SearchPages.h"

#include "pages/tabs/CompareArea.h"
#include "pages/tabs/PageTabs.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>
#include <unistd.h>

namespace {

// Notes when the widgets a page draws in (the web view's own drawing widget) are painted: the first paint of
// each after the switch, and the last one while the engine sends frames of the new size.
class PaintWatch final : public QObject {
public:
    void arm(const QList<QWidget*>& widgets, const BenchClock& clock) {
        disarm();
        m_clock = &clock;
        for (QWidget* widget : widgets) {
            m_firstMs.insert(widget, -1);
            widget->installEventFilter(this);
        }
    }
    void disarm() {
        for (QWidget* widget : m_firstMs.keys())
            widget->removeEventFilter(this);
        m_firstMs.clear();
        m_lastMs = 0;
    }
    bool allPainted() const {
        return std::none_of(m_firstMs.begin(), m_firstMs.end(), [](double ms) { return ms < 0; });
    }
    double allFirstPaintedMs() const { return *std::max_element(m_firstMs.begin(), m_firstMs.end()); }
    double lastPaintMs() const { return m_lastMs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const double now = m_clock->elapsedMs();
            auto found = m_firstMs.find(static_cast<QWidget*>(watched));
            if (found != m_firstMs.end() && *found < 0)
                *found = now;
            m_lastMs = std::max(m_lastMs, now);
        }
        return false;
    }

private:
    const BenchClock* m_clock = nullptr;
    QHash<QWidget*, double> m_firstMs;
    double m_lastMs = 0;
};

struct Samples {
    QList<double> commandMs, drawnMs, settledMs;
};

// The offscreen platform tells of every window it cannot size; nothing here needs it.
QtMessageHandler otherMessages = nullptr;
void quietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.contains(QLatin1String("propagateSizeHints")) && otherMessages)
        otherMessages(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    // A home of its own, so the persistent profile starts empty and nothing of the user's is touched.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        qputenv(variable, QFile::encodeName(home.path() + QStringLiteral("/") + QLatin1String(variable)));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setApplicationName(QStringLiteral("tobrin"));
    otherMessages = qInstallMessageHandler(quietOffscreenNotes);
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption(
        {QStringLiteral("resize-instead"),
         QStringLiteral("For comparison: each switch halves or restores the window's width instead, "
                        "so the shown page is drawn at another size without leaving the tabs.")});
    options.addOption({QStringLiteral("runs"), QStringLiteral("Switches in and out per pane count."),
                       QStringLiteral("N"), QStringLiteral("10")});
    options.process(app);
    const int runs = std::max(1, options.value(QStringLiteral("runs")).toInt());
    const bool resizeInstead = options.isSet(QStringLiteral("resize-instead"));

    LoopbackServer server{std::chrono::minutes(30)};
    server.setDefaultPage(resultPage);
    if (!server.listen()) {
        std::fputs("compare_bench: no loopback server\n", stderr);
        return 1;
    }
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    writeBenchCatalogue(QDir::currentPath(), EngineOrigins{server.port(), false});

    BenchWindows windows;
    MainWindow& form = *windows.form1;
    form.resize(1200, 800);
    form.show();
    const auto fail = [](const char* what) {
        std::fprintf(stderr, "compare_bench: %s\n", what);
        return 1;
    };
    if (!runEventsUntil([&] { return windows.view(PageSet::HomePage) != nullptr; }, 60000))
        return fail("the start-up sequence opened no start page");
    runEventsFor(settleMs());

    form.keywordField()->setText(BenchKeyword);
    form.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    int finished = 0;
    for (int k = 1; k <= PageSet::NumberedPages; ++k)
        QObject::connect(windows.view(k), &QWebEngineView::loadFinished, windows.view(k),
                         [&finished](bool) { ++finished; });
    if (!runEventsUntil([&] { return finished >= PageSet::NumberedPages; }, 120000))
        return fail("not every result page loaded");
    // Every page shown once, as a user who has looked at the results: the first drawing of a page is no
    // cost of the compare view.
    PageTabs* tabs = form.pageTabs();
    for (int k = PageSet::NumberedPages; k >= 1; --k) {
        tabs->selectByUser(k);
        runEventsFor(300);
    }
    runEventsFor(settleMs());

    const auto pageRequests = [&server] {
        int count = 0;
        for (const QByteArray& target : server.targets())
            if (!target.startsWith("/loaded?"))
                ++count;
        return count;
    };
    const int requestsBefore = pageRequests();
    // This process alone (widgets, the engine's browser side and, on most set-ups, its GPU thread).
    const auto ownKiB = [] {
        QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
        if (!rollup.open(QIODevice::ReadOnly))
            return 0.0;
        for (const QByteArray& line : rollup.readAll().split('\n'))
            if (line.startsWith("Pss:"))
                return line.mid(4).trimmed().split(' ').value(0).toDouble();
        return 0.0;
    };
    // Twice, 5 s apart with nothing done: how far the memory moves on its own.
    const TreeMemory idle = treeMemory(QCoreApplication::applicationPid());
    runEventsFor(5000);
    const TreeMemory before = treeMemory(QCoreApplication::applicationPid());
    const double ownBeforeKiB = ownKiB();

    QAction* toggle = form.action(QStringLiteral("compareView"));
    PaintWatch paints;
    // The drawing widgets of the pages the view shows once the switch is done.
    const auto shownDrawing = [&] {
        QList<QWidget*> widgets;
        const QList<int> pages =
            tabs->isComparing() ? tabs->compareArea()->pages() : QList<int>{form.pages().current()};
        for (int page : pages)
            if (QWebEngineView* view = windows.view(page))
                widgets.append(view->focusProxy() ? view->focusProxy() : view);
        return widgets;
    };
    const auto measure = [&](Samples& samples) {
        BenchClock clock;
        if (resizeInstead)
            form.resize(form.width() == 1200 ? 600 : 1200, 800);
        else
            toggle->trigger();
        samples.commandMs.append(clock.elapsedMs());
        paints.arm(shownDrawing(), clock);
        if (!runEventsUntil([&] { return paints.allPainted(); }, 10000)) {
            std::fputs("compare_bench: a page was not drawn within 10 s\n", stderr);
            samples.drawnMs.append(10000);
        } else {
            samples.drawnMs.append(paints.allFirstPaintedMs());
        }
        // Frames the engine draws for the new sizes arrive after the first paint; a quiet half second ends
        // the switch.
        runEventsFor(500);
        samples.settledMs.append(paints.lastPaintMs());
        paints.disarm();
    };

    std::printf("%s, ten loaded pages, %d switches in and out per pane count (medians, max)\n",
                resizeInstead ? "window resized instead of the compare view" : "compare view", runs);
    for (int panes : {2, 4}) {
        form.findChild<QAction*>(QStringLiteral("comparePanes%1").arg(panes))->trigger();
        Samples enter, leave;
        for (int run = 0; run < runs; ++run) {
            measure(enter);
            if (!resizeInstead && !tabs->isComparing())
                return fail("the compare view did not open");
            measure(leave);
        }
        const auto max = [](const QList<double>& values) {
            return *std::max_element(values.begin(), values.end());
        };
        std::printf("panes=%d enter_command_ms=%.1f enter_drawn_ms=%.1f enter_drawn_max_ms=%.1f "
                    "enter_settled_ms=%.1f leave_command_ms=%.1f leave_drawn_ms=%.1f leave_drawn_max_ms=%.1f "
                    "leave_settled_ms=%.1f\n",
                    panes, median(enter.commandMs), median(enter.drawnMs), max(enter.drawnMs),
                    median(enter.settledMs), median(leave.commandMs), median(leave.drawnMs),
                    max(leave.drawnMs), median(leave.settledMs));
    }
    runEventsFor(settleMs());
    const TreeMemory after = treeMemory(QCoreApplication::applicationPid());
    // The engine lets go of the frames of pages it no longer shows after a while.
    runEventsFor(5000);
    const TreeMemory later = treeMemory(QCoreApplication::applicationPid());
    const double ownLaterKiB = ownKiB();
    std::printf("pss_idle_mib=%.1f pss_before_mib=%.1f pss_after_mib=%.1f pss_5s_later_mib=%.1f "
                "processes_before=%d processes_after=%d page_requests_during=%d\n",
                double(idle.pssKiB) / 1024, double(before.pssKiB) / 1024, double(after.pssKiB) / 1024,
                double(later.pssKiB) / 1024, before.processes, later.processes,
                pageRequests() - requestsBefore);
    std::printf("own_pss_before_mib=%.1f own_pss_5s_later_mib=%.1f\n", ownBeforeKiB / 1024,
                ownLaterKiB / 1024);
    std::fflush(stdout);
    return 0;
}
