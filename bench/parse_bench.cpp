// Prints how fast the data files parse: line splitting alone and whole site lists read from disk, for a
// list of about 100 MB with each of the three kinds of line end.

#include "core/GbText.h"
#include "core/LineBuffer.h"
#include "core/TextFile.h"
#include "navigator/SiteListFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

constexpr qsizetype TargetBytes = 100 * 1000 * 1000;
constexpr int Rounds = 5;

// The list is pairs of lines, a numbered GB-encoded name and then its address, which is the layout
// loadSiteList reads.
QByteArray siteList(const QByteArray& lineEnd) {
    const QByteArray name = toGb(QStringLiteral("新浪网站点 "));
    QByteArray bytes;
    // The loop checks the size before it adds a pair, so the list can pass the target by up to one
    // pair, about 77 bytes with CR LF. The spare 200 bytes cover that without a reallocation.
    bytes.reserve(TargetBytes + 200);
    for (int site = 0; bytes.size() < TargetBytes; ++site) {
        const QByteArray number = QByteArray::number(site);
        bytes += name + number + lineEnd;
        bytes += "http://www.example" + number + ".com.cn/index.html?from=tobrin" + lineEnd;
    }
    return bytes;
}

// Best of a few rounds, in seconds; the sink keeps the work from being optimised away.
double bestSeconds(const std::function<qsizetype()>& work, qsizetype& sink) {
    // Starts far above any real round, so the first round always replaces it. The minimum is kept
    // because other work on the machine can only make a round slower.
    double best = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        sink += work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

void report(const char* what, qsizetype bytes, double seconds) {
    std::printf("%-44s %8.1f MB in %7.3f s  %8.1f MB/s\n", what, double(bytes) / 1e6, seconds,
                double(bytes) / 1e6 / seconds);
}

} // namespace

int main() {
    QTemporaryDir dir;
    qsizetype sink = 0;
    const struct {
        const char* name;
        // Every list has about the same size, so a one-byte line end gives slightly more lines
        // than CR LF does.
        QByteArray lineEnd;
    } kinds[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};

    for (const auto& kind : kinds) {
        const QByteArray bytes = siteList(kind.lineEnd);
        // Each kind reuses this path, and opening with WriteOnly truncates the previous list.
        const QString path = dir.filePath(QStringLiteral("list.txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        // Closing flushes what QFile still buffers; without it the reads below, which open the
        // path anew, could miss the end of the list.
        file.close();

        const double split = bestSeconds([&] { return LineBuffer::fromBytes(bytes).count(); }, sink);
        report(qPrintable(QStringLiteral("LineBuffer::fromBytes, %1 ends").arg(QLatin1String(kind.name))),
               bytes.size(), split);
        const double read = bestSeconds([&] { return readWholeFile(path).size(); }, sink);
        report(qPrintable(QStringLiteral("readWholeFile, %1 ends").arg(QLatin1String(kind.name))),
               bytes.size(), read);
        const double load = bestSeconds([&] { return loadSiteList(path).size(); }, sink);
        report(qPrintable(QStringLiteral("loadSiteList from file, %1 ends").arg(QLatin1String(kind.name))),
               bytes.size(), load);
    }
    // The sum covers five rounds of each measurement for all three kinds, so it is not the count
    // of one list.
    std::printf("(%lld lines and entries counted)\n", static_cast<long long>(sink));
    return 0;
}
