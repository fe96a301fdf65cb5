// Start-up benchmark: the program, started in the shipped data's directory, beside the smallest Qt
// WebEngine program that shows the same start page. Each runs as a child process several times after one
// warm-up run each, alternately; the medians and the ratios are printed. Times count from the moment the
// driver launches the process. Nothing is asserted.
#include "BenchClock.h"
#include "BenchRun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// Gathers the figures of one program over the whole session. The five lists grow together, one
// entry for each counted successful run, so an index means the same run in all of them and the
// size of readyMs serves as the run count.
struct Samples {
    explicit Samples(const QString& programName) : name(programName) {}
    QString name;
    QList<double> mainMs, applicationMs, windowsMs, readyMs, loadedMs;
    int failures = 0;
};

// Launches one program once and files its figures. The environment comes by value, so the launch
// time inserted here stays with this run and the caller's copy serves the next one unchanged.
void runOnce(Samples& samples, const QString& program, const QString& workDir,
             QProcessEnvironment environment, bool counted) {
    // Taken before the child exists, so creating the process and loading its libraries count
    // towards main_ms. Work added between here and runProgram would be billed to the program.
    const qint64 launchNs = monotonicNs();
    environment.insert(QStringLiteral("TOBRIN_BENCH_LAUNCH_NS"), QString::number(launchNs));
    const std::optional<Figures> figures = runProgram(program, {}, environment, workDir, 90000);
    if (!figures || figures->value(QStringLiteral("ok")) != 1) {
        if (figures)
            std::fprintf(stderr, "%s: the start page failed to load\n", qPrintable(samples.name));
        // Reached before the warm-up is told apart, so a failed warm-up counts too: with 7
        // measured runs a row can report up to 8 failures.
        ++samples.failures;
        return;
    }
    if (!counted)
        return;
    samples.mainMs.append(figures->value(QStringLiteral("main_ms")));
    samples.applicationMs.append(figures->value(QStringLiteral("application_ms")));
    samples.windowsMs.append(figures->value(QStringLiteral("windows_ms")));
    samples.readyMs.append(figures->value(QStringLiteral("ready_ms")));
    samples.loadedMs.append(figures->value(QStringLiteral("loaded_ms")));
}

void printRow(const Samples& samples) {
    // The medians and the ratios in main need at least one figure, so a program without one gets
    // its failure count instead.
    if (samples.readyMs.isEmpty()) {
        std::printf("%-24s no successful run (%d failed)\n", qPrintable(samples.name), samples.failures);
        return;
    }
    // The column widths repeat those of the heading printed in main; change both together.
    std::printf("%-24s %8.0f %12.0f %8.0f %12.0f %16.0f %5lld", qPrintable(samples.name),
                median(samples.mainMs), median(samples.applicationMs), median(samples.windowsMs),
                median(samples.readyMs), median(samples.loadedMs),
                static_cast<long long>(samples.readyMs.size()));
    if (samples.failures)
        std::printf("  (%d failed)", samples.failures);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Times the program's start-up against a minimal one."));
    options.addHelpOption();
    options.addOption({QStringLiteral("runs"), QStringLiteral("Measured runs of each program."),
                       QStringLiteral("n"), QStringLiteral("7")});
    options.addOption({QStringLiteral("data"), QStringLiteral("The program's data directory."),
                       QStringLiteral("dir"), QStringLiteral(TOBRIN_SHIPPED_DATA)});
    options.addOption({QStringLiteral("flags"),
                       QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS for both programs."),
                       QStringLiteral("switches")});
    options.process(app);
    // Text that is no number converts to 0, so "abc", "0" and "-3" all give one measured run.
    const int runs = std::max(1, options.value(QStringLiteral("runs")).toInt());
    const QString data = options.value(QStringLiteral("data"));
    const QString flags = options.value(QStringLiteral("flags"));
    const QString binaries = QCoreApplication::applicationDirPath();

    // A home of its own: the program's persistent profile starts empty and is reused from run to run, as a
    // user's is.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A platform already set by the caller wins, which allows measuring on a real display.
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Chromium refuses to start as root while its sandbox is on.
    if (::geteuid() == 0)
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    // Without --flags, switches inherited from the caller's environment still reach both programs,
    // though the heading does not show them.
    if (!flags.isEmpty())
        environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), flags);
    // Both programs share this home. The XDG folders are set as well because inherited values
    // would take precedence over HOME and lead back to the user's own profile.
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));

    Samples ours{QStringLiteral("Tobrin")};
    Samples bare{QStringLiteral("minimal Qt WebEngine")};
    std::printf(
        "Start-up from launch, platform %s, data %s, %d measured runs after one warm-up run each%s%s\n",
        qPrintable(environment.value(QStringLiteral("QT_QPA_PLATFORM"))), qPrintable(data), runs,
        flags.isEmpty() ? "" : ", QTWEBENGINE_CHROMIUM_FLAGS=", qPrintable(flags));
    // Piped output is buffered, so without this the heading would appear only after the runs,
    // behind their error messages.
    std::fflush(stdout);
    // Round 0 is the warm-up: 7 measured runs make 8 rounds and 16 launches. Taking turns spreads
    // a slow spell of the machine over both programs.
    for (int run = 0; run <= runs; ++run) {
        runOnce(ours, binaries + QStringLiteral("/tobrin_startup"), data, environment, run > 0);
        runOnce(bare, binaries + QStringLiteral("/bare_startup"), data, environment, run > 0);
    }

    std::printf("\n%-24s %8s %12s %8s %12s %16s %5s\n", "medians, ms from launch", "main()", "application",
                "windows", "shown+ready", "start page done", "runs");
    printRow(ours);
    printRow(bare);
    // A ratio above 1 means the program is slower: medians of 900 and 600 ms print 1.50.
    if (!ours.readyMs.isEmpty() && !bare.readyMs.isEmpty())
        std::printf("\n%s / %s:  window shown after start-up %.2f  start page loaded %.2f\n",
                    qPrintable(ours.name), qPrintable(bare.name), median(ours.readyMs) / median(bare.readyMs),
                    median(ours.loadedMs) / median(bare.loadedMs));
    // One counted success per program is enough for exit code 0, even if other runs failed.
    return ours.readyMs.isEmpty() || bare.readyMs.isEmpty() ? 1 : 0;
}
