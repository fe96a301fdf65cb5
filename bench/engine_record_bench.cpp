// Prints what the engines' record adds to a search: recording a page load into a full record (100 engines
// of 50 searches each, the file replaced through a temporary and synced, as after each page of a search),
// the first read of that file, and the first read of a file of 100 MB of well-formed lines.

#include "core/GbText.h"
#include "search/EngineRecord.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Engines = 100;

EngineKey engine(int n) {
    return {QStringLiteral("ty"), toGb(QStringLiteral("搜索引擎 %1").arg(n))};
}

double firstReadMs() {
    EngineRecord record;
    QElapsedTimer timer;
    timer.start();
    record.isEmpty();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main() {
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path())) {
        std::fputs("engine_record_bench: no temporary folder\n", stderr);
        return 1;
    }
    EngineRecord::Records full;
    for (int n = 0; n < Engines; ++n)
        full.append({engine(n), QList<EngineLoad>(EngineRecord::MaxLoads, EngineLoad{{}, 1234})});
    const QByteArray fullBytes = EngineRecord::toFileBytes(full);
    QFile file(EngineRecord::DefaultPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(fullBytes) != fullBytes.size())
        return 1;
    file.close();

    const double fullReadMs = firstReadMs();
    EngineRecord record;
    constexpr int Records = 200;
    std::vector<double> recordMs;
    for (int n = 0; n < Records; ++n) {
        QElapsedTimer timer;
        timer.start();
        record.record(engine(n % Engines), {{LoadFailure::HttpStatus, 503}, 800});
        recordMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(recordMs.begin(), recordMs.end());

    if (!file.open(QIODevice::WriteOnly))
        return 1;
    for (qint64 written = 0; written < 100LL * 1024 * 1024; written += fullBytes.size())
        file.write(fullBytes);
    file.close();
    const double hugeReadMs = firstReadMs();

    std::printf(
        "engine record, %d engines x %d searches (%lld bytes): record median %.2f ms, 95th percentile "
        "%.2f ms, max %.2f ms; first read %.2f ms; first read of a 100 MB file %.2f ms\n",
        Engines, EngineRecord::MaxLoads, static_cast<long long>(fullBytes.size()), recordMs[Records / 2],
        recordMs[Records * 95 / 100], recordMs.back(), fullReadMs, hugeReadMs);
    return 0;
}
