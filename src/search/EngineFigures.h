#pragma once

#include "search/EngineRecord.h"

#include <QList>
#include <QString>

#include <optional>

// What an engine's record comes to, as the engine editor and the 引擎状态 dialog show it.
struct EngineFigures {
    static constexpr int FailingRun = 5;

    int searches = 0;
    int loaded = 0;
    // The median time of the searches that loaded: a failure's time says how long the engine took to fail.
    std::optional<qint64> medianMilliseconds;
    // The last FailingRun searches all failed.
    bool failingLately = false;
    // The searches that loaded but gave no result that could be read.
    int unread = 0;
    // The newest search's outcome, when there is one, and whether it gave nothing to read.
    std::optional<LoadOutcome> last;
    bool lastUnread = false;

    // The share of searches that loaded, from 0 to 1; none without a search.
    std::optional<double> successRate() const;
};

EngineFigures figuresOf(const QList<EngineLoad>& loads);

// "1.2 秒": tenths of a second, rounded half up.
QString secondsText(qint64 milliseconds);
// "9/10 成功，1.2 秒"; "0/5 成功" without a load to time; "无记录" without a search; with
// "，2 次未读到结果" after it when loads gave nothing to read.
QString figuresText(const EngineFigures& figures);
// The words of the mark for an engine that failed its last searches.
QString failingText();
// The figures and, for an engine that failed its last searches, the mark's words:
// "2/10 成功，1.2 秒（最近 5 次都失败）".
QString markedFiguresText(const EngineFigures& figures);
// "失败：HTTP 503", "失败：无法连接", "已载入".
QString outcomeText(const LoadOutcome& outcome);
// The figures with the mark's words and the newest outcome, for a tool tip.
QString figuresDescription(const EngineFigures& figures);
