// Reads real result pages offscreen with the shipped rules and with the general reader alone, and prints
// per engine how many of the approved results were found, found in the approved order, and what else was
// read; then the script time of a 40-result page and of the worst page, and the time to merge ten engines.
//
//   QT_QPA_PLATFORM=offscreen build/release/bench/result_reader_bench [--pages DIR] [--rules FILE]
//   [--verbose]
//
// DIR holds NAME.html with NAME.expected.json (default ../shared/serps); the pages are never copied.

#include "core/GbText.h"
#include "core/TextFile.h"
#include "results/PageResultReader.h"
#include "results/ResultMerge.h"
#include "results/ResultRulesFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// Nothing leaves the machine: every request of an archived page (its pictures, scripts, frames) is refused.
class RefuseRequests final : public QWebEngineUrlRequestInterceptor {
public:
    // A data: address carries its bytes in itself, so letting it pass reaches no network. It has
    // to pass, because setContent() loads the page through such an address.
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (info.requestUrl().scheme() != u"data")
            info.block(true);
    }
};

// The page stays as loaded: with scripts off, some archived pages refresh to their no-script form.
class StillPage final : public QWebEnginePage {
public:
    explicit StillPage(QWebEngineProfile* profile) : QWebEnginePage(profile) {}
    // The next navigation is the content's own load; every later one is refused.
    bool m_nextIsContent = false;

protected:
    // Reading the flag also clears it, so each time load() sets it exactly one navigation gets
    // through. The frame is not looked at: whichever navigation asks first uses up the permission.
    bool acceptNavigationRequest(const QUrl&, NavigationType, bool) override {
        return std::exchange(m_nextIsContent, false);
    }
};

// Both fields are held in normal form, the link as sameLink() gives it and the title as
// plainTitle() gives it, because score() compares them by plain equality.
struct Approved {
    QString link;
    QString title;
};

// Counts for one page, or their sums for an engine. In both cases inOrder <= found <= approved,
// and found + extra == read, since each read result is either matched to one approved result or
// left over.
struct Tally {
    int approved = 0;
    int found = 0;
    int inOrder = 0;
    int extra = 0;
    int read = 0;
};

// Tags are removed before the entities are decoded, so an escaped tag survives as text: "a
// &lt;b&gt; <em>c</em>" becomes "a <b> c". Decoding first would turn it into a tag and lose it.
// White space is trimmed and collapsed last, which also covers the spaces that came from &nbsp;.
QString plainTitle(QString html) {
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    html.replace(u"&amp;"_qs, u"&"_qs).replace(u"&lt;"_qs, u"<"_qs).replace(u"&gt;"_qs, u">"_qs);
    html.replace(u"&quot;"_qs, u"\""_qs).replace(u"&#39;"_qs, u"'"_qs).replace(u"&nbsp;"_qs, u" "_qs);
    return html.simplified();
}

QString sameLink(const QString& link, const QUrl& page) {
    return page.resolved(QUrl(link)).toString(QUrl::FullyEncoded);
}

QString charsetOf(const QString& contentType, const QByteArray& bytes) {
    static const QRegularExpression named(QStringLiteral("charset=([\\w-]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The recorded content type is asked first, then the start of the page, and utf-8 is the
    // answer when neither names a charset.
    QRegularExpressionMatch match = named.match(contentType);
    // The encoding is not known yet at this point. Latin-1 maps each byte to one character, so the
    // ASCII text of a charset declaration can be found whatever the rest of the bytes mean.
    if (!match.hasMatch())
        match = named.match(QString::fromLatin1(bytes.left(4096)));
    return match.hasMatch() ? match.captured(1) : QStringLiteral("utf-8");
}

// Waits in an event loop of its own until the page reports the end of its load, and returns what
// it reported. After 30 s without a report the result is false, because ok is never set.
bool load(StillPage& page, const QByteArray& bytes, const QString& charset, const QUrl& base) {
    QEventLoop loop;
    bool ok = false;
    const auto connection = QObject::connect(&page, &QWebEnginePage::loadFinished, &loop, [&](bool done) {
        ok = done;
        loop.quit();
    });
    // The loop is the timer's context object, so the timer dies with it and cannot fire into a
    // later load.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    // Must be set before setContent(), or acceptNavigationRequest() refuses the content itself.
    page.m_nextIsContent = true;
    // The charset in the type tells the engine how to decode the bytes, and base makes the page's
    // relative links resolve as they did at its real address.
    page.setContent(bytes, QStringLiteral("text/html;charset=") + charset, base);
    loop.exec();
    QObject::disconnect(connection);
    return ok;
}

// Turns the reader's callback into a return value by running an event loop until it answers.
// Without a rule this is the general reader alone. If no answer comes within 30 s, the reading is
// returned as it was constructed.
PageReading read(QWebEnginePage& page, const std::optional<ResultRule>& rule,
                 const ReadingLimits& limits = {}) {
    QEventLoop loop;
    PageReading reading;
    readPageResults(&page, rule, limits, [&](const PageReading& answer) {
        reading = answer;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    return reading;
}

// Found: an approved result that some read result has the link or the title of; in order: the most found
// whose read order is the approved order (the longest increasing run of their read positions).
Tally score(const QList<Approved>& approved, const PageReading& reading, const QUrl& base, bool verbose) {
    Tally tally;
    tally.approved = int(approved.size());
    tally.read = int(reading.results.size());
    // The index in the reading of each approved result that was found, listed in approved order.
    // Results that were missed leave no entry.
    QList<int> positions;
    // A read result can stand for one approved result only. Without this, two approved results
    // with the same title could both match a single read one, and found + extra would no longer
    // equal read.
    QList<bool> used(reading.results.size(), false);
    for (const Approved& want : approved) {
        int at = -1;
        for (qsizetype i = 0; i < reading.results.size() && at < 0; ++i) {
            const FoundResult& got = reading.results[i];
            if (!used[i] &&
                (sameLink(got.link, base) == want.link || sameLink(got.address, base) == want.link))
                at = int(i);
        }
        // Titles are tried only after no link in the whole reading matched, so a result with the
        // right link wins over an earlier one that merely shares the title.
        for (qsizetype i = 0; i < reading.results.size() && at < 0; ++i)
            if (!used[i] && reading.results[i].title == want.title)
                at = int(i);
        if (at >= 0) {
            used[at] = true;
            positions.append(at);
        } else if (verbose) {
            std::printf("      missed: %s  %s\n", qPrintable(want.title.left(50)),
                        qPrintable(want.link.left(80)));
        }
    }
    tally.found = int(positions.size());
    // tails[k] is the smallest position that can end an increasing run of k + 1 positions, so its
    // size is the length of the longest run. Positions 2, 0, 1, 3 give [2], [0], [0, 1], [0, 1,
    // 3]: three in order. The positions are all different, because used admits each only once, so
    // the run is strictly increasing.
    QList<int> tails;
    for (int position : positions) {
        const auto place = std::lower_bound(tails.begin(), tails.end(), position);
        if (place == tails.end())
            tails.append(position);
        else
            *place = position;
    }
    tally.inOrder = int(tails.size());
    for (qsizetype i = 0; i < used.size(); ++i)
        if (!used[i]) {
            ++tally.extra;
            if (verbose)
                std::printf("      extra:  %s  %s\n", qPrintable(reading.results[i].title.left(50)),
                            qPrintable(reading.results[i].address.left(80)));
        }
    return tally;
}

// An engine with nothing approved or nothing read shows 0 % instead of dividing by zero.
double percent(int part, int whole) {
    return whole ? 100.0 * part / whole : 0;
}

void printTallies(const char* heading, const QMap<QString, Tally>& tallies) {
    std::printf("\n%s\n  %-8s %8s %8s %8s %8s %8s %8s\n", heading, "engine", "approved", "found", "found%",
                "in order", "order%", "extra%");
    for (auto it = tallies.begin(); it != tallies.end(); ++it) {
        const Tally& t = it.value();
        // Found and in order are shares of the approved results, but extra is a share of what was
        // read.
        std::printf("  %-8s %8d %8d %7.1f%% %8d %7.1f%% %7.1f%%\n", qPrintable(it.key()), t.approved, t.found,
                    percent(t.found, t.approved), t.inOrder, percent(t.inOrder, t.approved),
                    percent(t.extra, t.read));
    }
}

// A result page of our own shape with 40 results, for the script time of a full page.
QByteArray fortyResultPage() {
    QByteArray page = "<html><head><meta charset=utf-8></head><body><div id=content_left>";
    // One arg() call replaces every %1, so the number appears in the id, links, title and summary
    // alike and no two results are the same.
    for (int i = 1; i <= 40; ++i)
        page += QStringLiteral(
                    "<div class=\"result c-container\" id=\"%1\" srcid=\"1599\" mu=\"https://site%1.example/"
                    "page/%1\"><h3 class=\"t\"><a href=\"http://www.baidu.com/link?url=r%1\">结果标题 %1 的"
                    "<em>关键词</em></a></h3><div class=\"c-abstract\">第 %1 个结果的摘要，说明这个网页"
                    "讲了什么。</div><div class=\"f13\"><a class=\"c-showurl\">site%1.example/page/"
                    "</a></div></div>")
                    .arg(i)
                    .toUtf8();
    return page + "</div></body></html>";
}

QList<EngineResults> tenEngines() {
    QList<EngineResults> engines;
    for (int e = 0; e < 10; ++e) {
        EngineResults engine{QStringLiteral("引擎%1").arg(e), {}};
        // Even r gives ids of this engine alone: engine 3 has 1300 to 1348. Odd r gives ids below
        // 60 that other engines repeat elsewhere: id 7 is r = 1 for engine 0 and r = 35 for engine
        // 2, as (245 + 2) % 60 = 7. No id occurs twice within one engine.
        for (int r = 0; r < 50; ++r) {
            // Half of each list is shared with the other engines, in another order.
            const int id = r % 2 ? (r * 7 + e) % 60 : 1000 + e * 100 + r;
            engine.results.append(
                FoundResult{QStringLiteral("标题 %1").arg(id),
                            QStringLiteral("https://www.site%1.example/a/?utm_source=x").arg(id),
                            {},
                            QStringLiteral("摘要 %1").arg(id),
                            QStringLiteral("site%1.example").arg(id),
                            false});
        }
        engines.append(engine);
    }
    return engines;
}

// The input is built once, outside the timed part. A merge that yields nothing ends the runs with
// -1, which then shows in the printed figure.
double mergeMilliseconds() {
    const QList<EngineResults> engines = tenEngines();
    QList<double> runs;
    for (int i = 0; i < 51; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QList<MergedResult> merged = mergeResults(engines);
        runs.append(double(timer.nsecsElapsed()) / 1e6);
        if (merged.isEmpty())
            return -1;
    }
    std::sort(runs.begin(), runs.end());
    // The middle of 51 sorted runs is index 25, so a few runs slowed by other work do not move it.
    return runs[runs.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QString pagesDir = QStringLiteral("../shared/serps");
    QString rulesPath = QStringLiteral(TOBRIN_SHIPPED_DATA "/ty/r.txt");
    QString namesPath = QStringLiteral(TOBRIN_SHIPPED_DATA "/ty/a.txt");
    bool verbose = false;
    const QStringList args = app.arguments();
    // An option that lacks its value matches no branch and leaves the default in place; ++i steps
    // over a value that was used.
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--pages" && i + 1 < args.size())
            pagesDir = args[++i];
        else if (args[i] == u"--rules" && i + 1 < args.size())
            rulesPath = args[++i];
        else if (args[i] == u"--verbose")
            verbose = true;
    }
    const CategoryRules rules = parseResultRules(readWholeFile(rulesPath), rulesPath);
    for (const QString& message : rules.messages)
        std::printf("%s\n", qPrintable(message));
    // Empty lines are kept, because a name's index here is the line number handed to forEngine();
    // dropping one would shift every engine after it to another's rule.
    QList<QString> names;
    for (const QString& line : fromGb(readWholeFile(namesPath)).split(QStringLiteral("\r\n")))
        names.append(line);
    // The part of a page's file name before the first "-" selects the engine. The values must be
    // spelled as in the names file, where they are looked up.
    const QMap<QString, QString> engineOfPrefix{{u"baidu"_qs, u"百度"_qs},
                                                {u"bing"_qs, u"必应"_qs},
                                                {u"sogou"_qs, u"搜狗"_qs},
                                                {u"360"_qs, u"360搜索"_qs}};

    QWebEngineProfile profile;
    RefuseRequests refuse;
    profile.setUrlRequestInterceptor(&refuse);
    // Declared after the profile and therefore destroyed before it, as Qt requires of a page and
    // its profile.
    StillPage page(&profile);
    // Qt applies this setting to the main world, where a page's own scripts run, so they cannot
    // change the archived content before it is read.
    page.settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    page.settings()->setAttribute(QWebEngineSettings::AutoLoadImages, false);

    QMap<QString, Tally> withRules;
    QMap<QString, Tally> general;
    double worst = 0;
    QString worstPage;
    const QStringList files =
        QDir(pagesDir).entryList({QStringLiteral("*.expected.json")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        // sizeof counts the terminating zero, hence the + 1: "baidu-1.expected.json" has 21
        // characters, and 21 - 15 + 1 leaves the 7 of "baidu-1".
        const QString name = file.left(file.size() - int(sizeof(".expected.json")) + 1);
        const QJsonObject expected = QJsonDocument::fromJson(readWholeFile(pagesDir + u'/' + file)).object();
        const QByteArray html = readWholeFile(pagesDir + u'/' + name + QStringLiteral(".html"));
        const QString engine = engineOfPrefix.value(name.section(u'-', 0, 0));
        // Pages skipped here, like those that do not load, enter neither table, so they do not
        // lower an engine's percentages.
        if (html.isEmpty() || engine.isEmpty()) {
            std::printf("%-60s skipped: %s\n", qPrintable(name),
                        html.isEmpty() ? "empty page" : "unknown engine");
            continue;
        }
        const QUrl base(expected.value(u"url"_qs).toString());
        QList<Approved> approved;
        for (const QJsonValue& result : expected.value(u"results"_qs).toArray())
            approved.append(
                {sameLink(result[u"url"_qs].toString(), base), plainTitle(result[u"title"_qs].toString())});
        if (!load(page, html, charsetOf(expected.value(u"content_type"_qs).toString(), html), base)) {
            std::printf("%-60s did not load\n", qPrintable(name));
            continue;
        }
        const qsizetype line = names.indexOf(engine);
        const PageReading byRule = read(page, rules.forEngine(line));
        // The same loaded page is read a second time, so both readers are scored on identical
        // content.
        const PageReading alone = read(page, std::nullopt);
        const Tally ruled = score(approved, byRule, base, false);
        const Tally plain = score(approved, alone, base, false);
        std::printf(
            "%-60s rule %2d/%2d in order %2d extra %2d%s | general %2d/%2d extra %2d | %.1f ms %.1f ms\n",
            qPrintable(name.left(60)), ruled.found, ruled.approved, ruled.inOrder, ruled.extra,
            byRule.byRule ? "" : " (general)", plain.found, plain.approved, plain.extra, byRule.milliseconds,
            alone.milliseconds);
        // Scored again only to print the misses and extras below the page's summary line. The
        // returned tallies are dropped, so nothing is counted twice.
        if (verbose) {
            if (!alone.failure.isEmpty())
                std::printf("    general reader failed: %s\n", qPrintable(alone.failure));
            std::printf("    by rule:\n");
            score(approved, byRule, base, true);
            std::printf("    general:\n");
            score(approved, alone, base, true);
        }
        for (auto [tallies, tally] : {std::pair{&withRules, ruled}, std::pair{&general, plain}}) {
            // The first page of an engine creates a tally of zeros. Counts are summed rather than
            // percentages averaged, so long pages weigh more: 10 of 10 and 0 of 30 make 25 %, not
            // 50 %.
            Tally& sum = (*tallies)[engine];
            sum.approved += tally.approved;
            sum.found += tally.found;
            sum.inOrder += tally.inOrder;
            sum.extra += tally.extra;
            sum.read += tally.read;
        }
        // Readings by rule and by the general reader both compete for the worst time; on a tie the
        // earlier page keeps its place.
        for (double ms : {byRule.milliseconds, alone.milliseconds})
            if (ms > worst) {
                worst = ms;
                worstPage = name;
            }
    }
    printTallies("With the rules (goal: found in order >= 95 %, extra <= 5 %)", withRules);
    printTallies("General reader alone (goal: found >= 80 %, extra <= 15 %)", general);

    const QUrl fortyBase(u"https://www.baidu.com/s?wd=x"_qs);
    load(page, fortyResultPage(), u"utf-8"_qs, fortyBase);
    QList<double> ruleRuns, generalRuns;
    // Printed beside the times, since they stand for a full page only if all 40 results were read.
    int fortyRead = 0;
    for (int i = 0; i < 11; ++i) {
        const PageReading r = read(page, rules.forEngine(names.indexOf(u"百度"_qs)));
        fortyRead = int(r.results.size());
        ruleRuns.append(r.milliseconds);
        generalRuns.append(read(page, std::nullopt).milliseconds);
    }
    std::sort(ruleRuns.begin(), ruleRuns.end());
    std::sort(generalRuns.begin(), generalRuns.end());
    // Index 5 is the median of the 11 sorted runs; it has to change along with the loop's count.
    std::printf(
        "\nScript time, a 40-result page (%d read; goal 10 ms): rule %.2f ms, general %.2f ms (medians)\n",
        fortyRead, ruleRuns[5], generalRuns[5]);
    std::printf("Script time, the worst real page (goal 100 ms): %.2f ms (%s)\n", worst,
                qPrintable(worstPage));
    std::printf("Merge of ten engines of 50 results (goal 5 ms): %.3f ms (median of 51)\n",
                mergeMilliseconds());
    // The goals are only printed: missing one, or skipping pages, does not change the exit code.
    return 0;
}
