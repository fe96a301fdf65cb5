/*
 * Boils one engine's list of searches down to counts, a median time and a few flags, and puts them
 * into words. figuresOf takes the list to be oldest first, as it reads the newest search and the
 * failing run from its end. The text functions build on one another: figuresText gives the counts
 * and the time, markedFiguresText adds the failing mark, and figuresDescription adds the newest
 * outcome.
 */
#include "search/EngineFigures.h"

#include "pages/model/PageLoadMarks.h"

#include <algorithm>

std::optional<double> EngineFigures::successRate() const {
    if (searches == 0)
        return std::nullopt;
    // The cast keeps the division from being a whole-number one: 9 of 10 gives 0.9, not 0.
    return double(loaded) / searches;
}

EngineFigures figuresOf(const QList<EngineLoad>& loads) {
    EngineFigures figures;
    figures.searches = int(loads.size());
    QList<qint64> times;
    for (const EngineLoad& load : loads) {
        // A failure's time is left out, so the size of times is also the number of loads.
        if (load.outcome.loaded())
            times.append(load.milliseconds);
        figures.unread += load.noResults ? 1 : 0;
    }
    figures.loaded = int(times.size());
    if (!times.isEmpty()) {
        std::sort(times.begin(), times.end());
        // Times of 900, 1200 and 1300 give times[1], 1200; 900 and 1201 give (900 + 1201 + 1) / 2
        // = 1051.
        const qsizetype middle = times.size() / 2;
        // Of an even count, the mean of the two middle times, half a millisecond rounded up.
        figures.medianMilliseconds =
            times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle] + 1) / 2;
    }
    // The size test comes first: with fewer than FailingRun searches, stepping back from the end
    // would leave the list. Four failures and nothing else do not count as a run.
    figures.failingLately = loads.size() >= EngineFigures::FailingRun &&
                            std::none_of(loads.cend() - EngineFigures::FailingRun, loads.cend(),
                                         [](const EngineLoad& load) { return load.outcome.loaded(); });
    if (!loads.isEmpty()) {
        figures.last = loads.back().outcome;
        figures.lastUnread = loads.back().noResults;
    }
    return figures;
}

QString secondsText(qint64 milliseconds) {
    // Half a tenth is added before the division cuts: 1250 becomes 13 tenths, "1.3", and 1249
    // becomes 12, "1.2".
    const qint64 tenths = (milliseconds + 50) / 100;
    return QStringLiteral("%1.%2 秒").arg(tenths / 10).arg(tenths % 10);
}

QString figuresText(const EngineFigures& figures) {
    if (figures.searches == 0)
        return QStringLiteral("无记录");
    QString text = QStringLiteral("%1/%2 成功").arg(figures.loaded).arg(figures.searches);
    if (figures.medianMilliseconds)
        text += QStringLiteral("，") + secondsText(*figures.medianMilliseconds);
    if (figures.unread > 0)
        text += QStringLiteral("，%1 次未读到结果").arg(figures.unread);
    return text;
}

QString failingText() {
    return QStringLiteral("最近 %1 次都失败").arg(EngineFigures::FailingRun);
}

QString markedFiguresText(const EngineFigures& figures) {
    const QString text = figuresText(figures);
    return figures.failingLately ? text + QStringLiteral("（%1）").arg(failingText()) : text;
}

QString outcomeText(const LoadOutcome& outcome) {
    // The same words as the page tab's mark.
    return outcome.loaded() ? QStringLiteral("已载入") : QStringLiteral("失败：") + loadFailureText(outcome);
}

QString figuresDescription(const EngineFigures& figures) {
    QString text =
        figures.searches == 0
            ? QStringLiteral("还没有这个搜索引擎的搜索记录")
            : QStringLiteral("最近 %1 次搜索：%2").arg(figures.searches).arg(markedFiguresText(figures));
    if (figures.last)
        text += QStringLiteral("；最近一次：") + outcomeText(*figures.last) +
                (figures.lastUnread ? QStringLiteral("，未读到结果") : QString());
    return text;
}
