// Prints what the keyword history adds to a search: recording a keyword into a full history (200 keywords,
// the file replaced through a temporary and synced), and reading a full history file at start.

#include "search/KeywordHistory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main() {
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path())) {
        std::fputs("keyword_history_bench: no temporary folder\n", stderr);
        return 1;
    }
    KeywordHistory history;
    for (int n = 0; n < KeywordHistory::MaxKeywords; ++n)
        history.record(QStringLiteral("关键词 %1 tianqi yubao").arg(n));

    constexpr int Records = 200;
    std::vector<double> recordMs;
    for (int n = 0; n < Records; ++n) {
        // Alternating between a new keyword and one from the middle of the list, both rewrite the file.
        const QString keyword = n % 2 ? QStringLiteral("关键词 %1 tianqi yubao").arg(100)
                                      : QStringLiteral("新的关键词 %1").arg(n);
        QElapsedTimer timer;
        timer.start();
        history.record(keyword);
        recordMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(recordMs.begin(), recordMs.end());

    constexpr int Loads = 200;
    QElapsedTimer loads;
    loads.start();
    for (int n = 0; n < Loads; ++n)
        history.load();
    const double loadMs = double(loads.nsecsElapsed()) / 1e6 / Loads;

    std::printf("keyword history, %d keywords: record median %.2f ms, 95th percentile %.2f ms, max %.2f ms; "
                "load %.3f ms\n",
                int(history.keywords().size()), recordMs[Records / 2], recordMs[Records * 95 / 100],
                recordMs.back(), loadMs);
    return 0;
}
