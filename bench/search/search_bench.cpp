// Search benchmark: the program's search against ten engines on a loopback server, beside a bare Qt
// WebEngine program and, when it is installed, headless Chromium loading the same ten addresses. The bare
// program runs twice a round: plain, and with the program's start page in a first tab that stays shown
// while the ten load, as the program's home page does (a renderer the plain one does not have). Each runs
// as a child process several times after one warm-up run; the medians and the ratios are printed. A third
// bare run, "prepared", sets up each of its ten views' pages (their renderers started) before the clock, as
// the program does once its start page has loaded: the like-for-like row for the program's search.
//
// What still differs between the program and the prepared bare program:
// - load order: the program starts page 1 first and holds the other nine back for its first moments
//   (LoadTurns); the bare program starts all ten at once;
// - the program's start page stays on screen through the loads, with a renderer of its own (the home-tab
//   row has that, but not prepared views);
// - the program's search first stops its ten pages, idle or not, and records the keyword in its history;
//   the bare views are simply loaded;
// - profile: the program's persistent named profile (cookies and cache on disk under HOME, GB18030 as the
//   default encoding, its own user agent and Accept-Language) against the bare program's default profile;
// - the program's pages carry its page policy (script boxes, new windows, downloads) and report every
//   load step to its status line, load marks and tabs; its window holds the category tabs and fields, the
//   bare window a tab widget alone;
// - the program prepares its pages after its start page, in turn (LoadTurns::afterLeads); the bare program
//   prepares all ten at once right after its start page (or at start without one). Both then wait the same
//   settle time before the clock.
// - connections: choosing the one-engine category makes the program warm that engine's connection before its
//   search (two /favicon.ico requests, left out of the pages counted); the ten-engine search types nothing and
//   chooses no category, so nothing warms there; the bare program warms nothing;
// - the program reads each loaded search page's results for its merged list (a script of its own world, a
//   few milliseconds a page, and once more 1.5 s later, after the clock).
//
// The program is measured in four commands, each a run of its own, interleaved round by round with the bare
// program: the search in the category of ten engines and in a category of one (engine 1's page alone), the
// navigator's 群开 of ten sites and its 单个打开 of the first. With --compare, another build of the program's
// driver (the program before a change) runs the same commands in the same rounds.
//
// Figures per run: the time from the command (or the start of the loads) to the last page's load finished
// as Qt reports it, the same for page 1 (the first engine's or site's page, the one the user looks at
// first), the time to the last page's load event as the page itself reports it to the server (the one
// measure all three share), and the proportional set size of the whole process tree after the loads.
// Nothing is asserted.
#include "BenchCatalogue.h"
#include "BenchClock.h"
#include "BenchRun.h"
#include "LoopbackServer.h"
#include "ProcessTree.h"
#include "SearchPages.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <unistd.h>
#include <vector>

namespace {

constexpr int RunTimeoutMs = 120000;

struct Samples {
    explicit Samples(const QString& programName) : name(programName) {}
    QString name;
    QList<double> loadFinishedMs, currentMs, onloadMs, pssMiB, processes;
    int failures = 0;
};

// The loopback server, with the time of each page's load event as the page reports it.
class Engines final {
public:
    explicit Engines(std::chrono::milliseconds latency) {
        m_server.setLatency(latency);
        m_server.setDefaultPage(resultPage);
        LoopbackServer::Response style;
        style.fields = "Content-Type: text/css\r\n";
        style.body = resultStyleSheet();
        m_server.serve("/style.css", style);
        LoopbackServer::Response script;
        script.fields = "Content-Type: text/javascript\r\n";
        script.body = resultScript();
        m_server.serve("/app.js", script);
        QObject::connect(
            &m_server, &LoopbackServer::requestReceived, &m_server, [this](const QByteArray& target) {
                if (target.startsWith("/loaded?"))
                    m_onloadNs.append(monotonicNs());
                // The program asks an engine's /favicon.ico to ready its connections when a
                // category is chosen or a keyword typed: no page of the search.
                else if (target != "/style.css" && target != "/app.js" && target != "/favicon.ico")
                    m_pageTargets.append(target);
            });
    }
    bool listen() { return m_server.listen(); }
    quint16 port() const { return m_server.port(); }
    void clear() {
        m_onloadNs.clear();
        m_pageTargets.clear();
    }
    int loadEvents() const { return int(m_onloadNs.size()); }
    qint64 lastLoadEventNs() const { return m_onloadNs.isEmpty() ? 0 : m_onloadNs.last(); }
    // Whether exactly these addresses were asked for, each once.
    bool servedExactly(const QList<QByteArray>& addresses) const {
        QList<QByteArray> expected;
        for (const QByteArray& address : addresses)
            expected.append(address.mid(address.indexOf('/', int(qstrlen("http://")))));
        QList<QByteArray> served = m_pageTargets;
        std::sort(expected.begin(), expected.end());
        std::sort(served.begin(), served.end());
        return served == expected;
    }

private:
    LoopbackServer m_server{std::chrono::minutes(30)};
    QList<qint64> m_onloadNs;
    QList<QByteArray> m_pageTargets;
};

// Environment of both Qt programs, built on the driver's own. HOME and the XDG directories point
// into the scratch directory, so the user's settings and caches stay out, while what the warm-up
// run stores there remains for the measured runs.
QProcessEnvironment programEnvironment(const QString& home, const QString& chromiumFlags) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Chromium does not start as root with its sandbox on, so a run as root needs this.
    if (::geteuid() == 0)
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    if (!chromiumFlags.isEmpty())
        environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), chromiumFlags);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    return environment;
}

void record(Samples& samples, const std::optional<Figures>& figures, const Engines& engines,
            const QList<QByteArray>& addresses) {
    if (!figures || !engines.servedExactly(addresses) || engines.loadEvents() < addresses.size()) {
        if (figures)
            std::fprintf(stderr, "%s: the server did not see exactly the %d pages and their load events\n",
                         qPrintable(samples.name), int(addresses.size()));
        ++samples.failures;
        return;
    }
    if (figures->contains(QStringLiteral("search_ms")))
        samples.loadFinishedMs.append(figures->value(QStringLiteral("search_ms")));
    if (figures->contains(QStringLiteral("current_ms")))
        samples.currentMs.append(figures->value(QStringLiteral("current_ms")));
    samples.onloadMs.append(
        double(engines.lastLoadEventNs() - qint64(figures->value(QStringLiteral("t0_ns")))) / 1e6);
    samples.pssMiB.append(figures->value(QStringLiteral("pss_kib")) / 1024);
    samples.processes.append(figures->value(QStringLiteral("processes")));
}

// Whether the process is still one of Chromium's (and not a process that took over its number).
bool isChromium(qint64 pid) {
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return pid > 0 && commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains("chromium");
}

// Headless Chromium with one blank tab; once it is up, ten tabs are opened through its remote debugging
// interface, at once, and the run ends with the tenth page's load event.
std::optional<Figures> runChromium(const QString& chromium, const QList<QByteArray>& addresses,
                                   const QStringList& extraSwitches, const QString& home, Engines& engines) {
    // Declared before the browser and so destroyed after it, which removes the directory last.
    // Each run gets a new profile, so nothing cached in it carries over to the next.
    QTemporaryDir profile;
    QProcess browser;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    browser.setProcessEnvironment(environment);
    browser.setProcessChannelMode(QProcess::MergedChannels);
    browser.setStandardOutputFile(QProcess::nullDevice());
    browser.start(chromium, QStringList{QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                                        QStringLiteral("--disable-gpu"),
                                        QStringLiteral("--disable-background-networking"),
                                        QStringLiteral("--disable-component-update"),
                                        QStringLiteral("--disable-sync"), QStringLiteral("--no-first-run"),
                                        QStringLiteral("--user-data-dir=") + profile.path(),
                                        QStringLiteral("--remote-debugging-address=127.0.0.1"),
                                        QStringLiteral("--remote-debugging-port=0")} +
                                extraSwitches + QStringList{QStringLiteral("about:blank")});
    // Chromium's helper processes outlive its browser process for a moment and may still write to the
    // profile; the run ends when every process of the tree is gone, so its profile can be removed.
    const auto stop = [&browser] {
        // The tree is taken before terminate(): once the browser process is gone, its children get
        // another parent and can no longer be found from its number. A number of 0 means it is not
        // running; a walk from 0 would take in process 1 and everything below it.
        const QList<qint64> tree =
            browser.processId() > 0 ? processTree(browser.processId()) : QList<qint64>();
        browser.terminate();
        if (!browser.waitForFinished(10000)) {
            browser.kill();
            browser.waitForFinished(5000);
        }
        const auto alive = [&tree] {
            return std::any_of(tree.begin(), tree.end(),
                               [](qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; });
        };
        if (!runEventsUntil([&] { return !alive(); }, 10000))
            for (qint64 pid : tree)
                if (isChromium(pid))
                    ::kill(pid_t(pid), SIGKILL);
    };
    // Port 0 lets Chromium pick a free port, which it writes to this file in its profile. Waiting
    // for a size above 0 avoids reading the file between its creation and its first bytes.
    const QString portFile = profile.path() + QStringLiteral("/DevToolsActivePort");
    if (!browser.waitForStarted(10000) ||
        !runEventsUntil([&] { return QFile::exists(portFile) && QFileInfo(portFile).size() > 0; }, 30000)) {
        std::fputs("chromium did not open its remote debugging port\n", stderr);
        stop();
        return std::nullopt;
    }
    QFile file(portFile);
    file.open(QIODevice::ReadOnly);
    const QByteArray port = file.readLine().trimmed();
    // Start-up work gets time to die down before the clock starts, as in the two Qt programs.
    runEventsFor(settleMs());

    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    // Cleared here, after the browser has started, and not in main(), so the pages of the program
    // run before do not count.
    engines.clear();
    Figures figures;
    // A double holds nanoseconds exactly up to 2^53, about 104 days. No search_ms is stored, as
    // this browser gives the driver no loadFinished signal; its column shows "-".
    figures.insert(QStringLiteral("t0_ns"), double(monotonicNs()));
    // The address is the whole query of /json/new, which the browser decodes once.
    for (const QByteArray& address : addresses) {
        // Encoding the finished address again keeps its own escapes intact: "%2B" is sent as
        // "%252B" and "&x=" as "%26x%3D", and one decoding restores both.
        QNetworkRequest request(QUrl::fromEncoded("http://127.0.0.1:" + port + "/json/new?" +
                                                  QUrl::toPercentEncoding(QString::fromLatin1(address))));
        // Recent Chromium takes /json/new only as a PUT request. The replies are not examined: a
        // tab that fails to open shows up as a missing load event in the wait below.
        QNetworkReply* reply = network.sendCustomRequest(request, "PUT");
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    }
    const bool loaded =
        runEventsUntil([&] { return engines.loadEvents() >= addresses.size(); }, RunTimeoutMs);
    // The Qt programs make the same pause before they read their memory. The reading must come
    // before stop(), which ends the tree.
    runEventsFor(settleMs());
    const TreeMemory memory = treeMemory(browser.processId());
    stop();
    if (!loaded) {
        std::fputs("chromium did not load the ten pages\n", stderr);
        return std::nullopt;
    }
    figures.insert(QStringLiteral("pss_kib"), double(memory.pssKiB));
    figures.insert(QStringLiteral("processes"), memory.processes);
    return figures;
}

// "median (lowest-highest)"
QString medianText(const QList<double>& values) {
    if (values.isEmpty())
        return QStringLiteral("-");
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    return QStringLiteral("%1 (%2-%3)")
        .arg(QString::number(median(values), 'f', 0), QString::number(*lowest, 'f', 0),
             QString::number(*highest, 'f', 0));
}

void printRow(const Samples& samples) {
    if (samples.pssMiB.isEmpty()) {
        std::printf("%s  no successful run (%d failed)\n", qPrintable(samples.name.leftJustified(38)),
                    samples.failures);
        return;
    }
    std::printf("%s %16s %16s %16s %9.1f %6.0f %5lld", qPrintable(samples.name.leftJustified(38)),
                qPrintable(medianText(samples.loadFinishedMs)), qPrintable(medianText(samples.currentMs)),
                qPrintable(medianText(samples.onloadMs)), median(samples.pssMiB), median(samples.processes),
                static_cast<long long>(samples.pssMiB.size()));
    if (samples.failures)
        std::printf("  (%d failed)", samples.failures);
    std::printf("\n");
}

void printRatio(const Samples& a, const Samples& b) {
    if (a.pssMiB.isEmpty() || b.pssMiB.isEmpty())
        return;
    std::printf("%s / %s:", qPrintable(a.name), qPrintable(b.name));
    if (!a.loadFinishedMs.isEmpty() && !b.loadFinishedMs.isEmpty())
        std::printf("  all loaded %.2f", median(a.loadFinishedMs) / median(b.loadFinishedMs));
    if (!a.currentMs.isEmpty() && !b.currentMs.isEmpty())
        std::printf("  page 1 %.2f", median(a.currentMs) / median(b.currentMs));
    std::printf("  load event %.2f  memory %.2f\n", median(a.onloadMs) / median(b.onloadMs),
                median(a.pssMiB) / median(b.pssMiB));
}

// Page 1 of the ten against the one page alone.
void printPageOneRatio(const Samples& ten, const Samples& one) {
    if (ten.currentMs.isEmpty() || one.currentMs.isEmpty())
        return;
    std::printf("%s / %s:  page 1 loaded %.2f\n", qPrintable(ten.name), qPrintable(one.name),
                median(ten.currentMs) / median(one.currentMs));
}

// One program's four commands.
struct ProgramSamples {
    explicit ProgramSamples(const QString& label)
        : search{label + QStringLiteral(" search, 10 engines")}, searchOne{label + QStringLiteral(
                                                                                       " search, 1 engine")},
          openAll{label + QStringLiteral(" 群开, 10 sites")}, openOne{label +
                                                                      QStringLiteral(" 单个打开, 1 site")} {}
    Samples search, searchOne, openAll, openOne;
    // An older driver knows the search alone: once it refuses the other commands, they are left out.
    bool searchOnly = false;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Times ten searches' page loads and measures memory."));
    options.addHelpOption();
    options.addOption({QStringLiteral("runs"), QStringLiteral("Measured rounds."), QStringLiteral("n"),
                       QStringLiteral("5")});
    options.addOption({QStringLiteral("chromium"),
                       QStringLiteral("Chromium to compare with ('none' to leave it out)."),
                       QStringLiteral("path"), QStandardPaths::findExecutable(QStringLiteral("chromium"))});
    options.addOption({QStringLiteral("flags"),
                       QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS for both Qt programs."),
                       QStringLiteral("switches")});
    options.addOption({QStringLiteral("compare"),
                       QStringLiteral("Another build's tobrin_search, run in the same rounds, as LABEL=PATH "
                                      "(may be given more than once)."),
                       QStringLiteral("label=path")});
    options.addOption(
        {QStringLiteral("one-site"),
         QStringLiteral("Serve every engine from 127.0.0.1, one site, instead of each from a host of its own "
                        "(e1.test ... e10.test, resolved to 127.0.0.1), ten sites as in a real search.")});
    options.addOption(
        {QStringLiteral("latency"),
         QStringLiteral("Every answer of the server (pages, style sheet, script) comes this many "
                        "milliseconds after its request, as an engine across the internet "
                        "answers (0: at once, the default)."),
         QStringLiteral("ms"), QStringLiteral("0")});
    options.addOption(
        {QStringLiteral("slow-sync"),
         QStringLiteral("Every fsync and fdatasync of the Qt programs' main threads takes this many "
                        "milliseconds longer, as on a slow disk (0: as the disk does, the default)."),
         QStringLiteral("ms"), QStringLiteral("0")});
    options.addOption({QStringLiteral("distinct-sites"), QStringLiteral("Each engine on a host of its own "
                                                                        "(the default).")});
    options.process(app);
    const bool distinctSites = !options.isSet(QStringLiteral("one-site"));
    const int runs = std::max(1, options.value(QStringLiteral("runs")).toInt());
    QString chromium = options.value(QStringLiteral("chromium"));
    if (chromium == QLatin1String("none"))
        chromium.clear();
    const QString flags = options.value(QStringLiteral("flags"));
    const int latencyMs = std::max(0, options.value(QStringLiteral("latency")).toInt());
    const int slowSyncMs = std::max(0, options.value(QStringLiteral("slow-sync")).toInt());
    const QString binaries = QCoreApplication::applicationDirPath();

    Engines engines{std::chrono::milliseconds(latencyMs)};
    if (!engines.listen())
        qFatal("cannot listen on 127.0.0.1");
    QTemporaryDir scratch;
    const QString home = scratch.path() + QStringLiteral("/home");
    const QString work = scratch.path() + QStringLiteral("/work");
    QDir().mkpath(home);
    const EngineOrigins origins{engines.port(), distinctSites};
    writeBenchCatalogue(work, origins);
    const QList<QByteArray> addresses = searchAddresses(origins);
    const QList<QByteArray> pageOne{addresses.first()};
    const QStringList resolverSwitches = distinctSites ? QStringList{LoopbackResolverRule} : QStringList();
    // Qt WebEngine reads its switches from this variable, where a value holding blanks is quoted; with the
    // variable set, it ignores switches given on the command line.
    QString engineFlags = flags;
    if (distinctSites)
        engineFlags += QStringLiteral(" \"") + LoopbackResolverRule + QLatin1Char('"');
    QStringList addressArguments;
    for (const QByteArray& address : addresses)
        addressArguments.append(QString::fromLatin1(address));
    QProcessEnvironment environment = programEnvironment(home, engineFlags.trimmed());
    if (slowSyncMs > 0) {
        environment.insert(QStringLiteral("LD_PRELOAD"), binaries + QStringLiteral("/libslow_sync.so"));
        environment.insert(QStringLiteral("SLOW_SYNC_MS"), QString::number(slowSyncMs));
    }

    ProgramSamples ours{QStringLiteral("Tobrin")};
    // Each other build with its program.
    std::vector<std::pair<ProgramSamples, QString>> theirs;
    for (const QString& compare : options.values(QStringLiteral("compare")))
        theirs.emplace_back(ProgramSamples{compare.section(QLatin1Char('='), 0, 0)},
                            compare.section(QLatin1Char('='), 1));
    Samples bare{QStringLiteral("bare Qt WebEngine")};
    // The program's home page stays on screen through a search and 群开, with a renderer of its own; this
    // one has the same start page in a first tab, which stays shown while the ten load.
    Samples bareHome{QStringLiteral("bare Qt WebEngine, home tab")};
    // Its ten views' renderers started before the clock, as the program's pages are.
    Samples barePrepared{QStringLiteral("bare Qt WebEngine, prepared")};
    Samples chrome{QStringLiteral("headless Chromium")};
    std::printf(
        "Result pages from a loopback server (%s, each answer %d ms after its request), every sync "
        "of a Qt program's main thread %d ms longer, %d measured rounds after one warm-up round%s%s\n",
        distinctSites ? "a site each" : "one site", latencyMs, slowSyncMs, runs,
        flags.isEmpty() ? "" : ", QTWEBENGINE_CHROMIUM_FLAGS=", qPrintable(flags));
    if (chromium.isEmpty())
        std::printf("Chromium is left out (not installed, or --chromium none).\n");
    std::fflush(stdout);
    const auto measure = [&](Samples& samples, bool counted, const QString& program,
                             const QStringList& arguments, const QList<QByteArray>& expected) {
        Samples discard{samples.name};
        engines.clear();
        const std::optional<Figures> figures =
            runProgram(program, arguments, environment, work, RunTimeoutMs);
        record(counted ? samples : discard, figures, engines, expected);
    };
    const auto measureProgram = [&](ProgramSamples& samples, bool counted, const QString& program) {
        measure(samples.search, counted, program, {BenchKeyword}, addresses);
        if (samples.searchOnly)
            return;
        measure(samples.searchOne, counted, program, {BenchKeyword, QStringLiteral("search-one")}, pageOne);
        measure(samples.openAll, counted, program, {BenchKeyword, QStringLiteral("open-all")}, addresses);
        measure(samples.openOne, counted, program, {BenchKeyword, QStringLiteral("open-one")}, pageOne);
        samples.searchOnly = samples.searchOne.failures > 0 && samples.searchOne.pssMiB.isEmpty() &&
                             samples.openAll.failures > 0 && samples.openAll.pssMiB.isEmpty();
    };
    for (int run = 0; run <= runs; ++run) {
        const bool counted = run > 0;
        // Who goes first alternates, so neither always runs on a machine the other has just warmed.
        for (auto& [samples, program] : theirs)
            if (run % 2)
                measureProgram(samples, counted, program);
        measureProgram(ours, counted, binaries + QStringLiteral("/tobrin_search"));
        for (auto& [samples, program] : theirs)
            if (run % 2 == 0)
                measureProgram(samples, counted, program);
        measure(bare, counted, binaries + QStringLiteral("/bare_search"), addressArguments, addresses);
        measure(bareHome, counted, binaries + QStringLiteral("/bare_search"),
                QStringList{QStringLiteral("--home")} + addressArguments, addresses);
        measure(barePrepared, counted, binaries + QStringLiteral("/bare_search"),
                QStringList{QStringLiteral("--prepared")} + addressArguments, addresses);
        if (!chromium.isEmpty()) {
            Samples discard{chrome.name};
            const std::optional<Figures> figures =
                runChromium(chromium, addresses, resolverSwitches, home, engines);
            record(counted ? chrome : discard, figures, engines, addresses);
        }
        std::fprintf(stderr, "round %d of %d done\n", run, runs);
    }

    std::printf("\n%-38s %16s %16s %16s %9s %6s %5s\n", "medians (ranges), ms from the command", "all loaded",
                "page 1", "load event", "PSS MiB", "procs", "runs");
    std::vector<const ProgramSamples*> programs{&ours};
    for (const auto& other : theirs)
        programs.push_back(&other.first);
    for (const ProgramSamples* program : programs)
        for (const Samples* samples :
             {&program->search, &program->searchOne, &program->openAll, &program->openOne})
            if (!program->searchOnly || samples == &program->search)
                printRow(*samples);
    printRow(bare);
    printRow(bareHome);
    printRow(barePrepared);
    if (!chromium.isEmpty())
        printRow(chrome);
    std::printf("\n");
    for (const ProgramSamples* program : programs) {
        printPageOneRatio(program->search, program->searchOne);
        printPageOneRatio(program->openAll, program->openOne);
        printRatio(program->search, bare);
        printRatio(program->openAll, bare);
        printRatio(program->search, bareHome);
        printRatio(program->openAll, bareHome);
        printRatio(program->search, barePrepared);
        printRatio(program->openAll, barePrepared);
        if (!chromium.isEmpty())
            printRatio(program->search, chrome);
    }
    for (const auto& other : theirs) {
        printRatio(ours.search, other.first.search);
        printRatio(ours.openAll, other.first.openAll);
    }
    return ours.search.pssMiB.isEmpty() || bare.pssMiB.isEmpty() ? 1 : 0;
}
