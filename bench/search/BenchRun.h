/*
 * Runs a program as a child process under a time limit and turns the key=value fields it prints
 * into numbers by name. runProgram hands the output to parseFigures only after a normal exit with
 * code 0. The search benchmark gathers such figures over several runs and reduces each column with
 * median.
 */
#pragma once

#include "support/RunEvents.h"
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

// Helpers of the benchmark drivers, which start the programs under measurement as child processes and
// gather what they print.

// "key=value key=value" from the last line of a program's output that holds figures.
using Figures = QHash<QString, double>;
inline Figures parseFigures(const QByteArray& output) {
    Figures figures;
    for (const QByteArray& line : output.split('\n'))
        for (const QByteArray& field : line.simplified().split(' ')) {
            // Without "=" the index is -1 and the whole field is tried as a number; "=5" gives
            // index 0. Both fail the test equals > 0. A later value for a key replaces an earlier
            // one.
            const qsizetype equals = field.indexOf('=');
            bool isNumber = false;
            const double value = field.mid(equals + 1).toDouble(&isNumber);
            if (equals > 0 && isNumber)
                figures.insert(QString::fromLatin1(field.left(equals)), value);
        }
    return figures;
}

// Runs a program to its end, with a time limit; its figures, or nothing when it failed.
inline std::optional<Figures> runProgram(const QString& program, const QStringList& arguments,
                                         const QProcessEnvironment& environment, const QString& workDir,
                                         int timeoutMs, const std::function<void()>& onStarted = {}) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workDir);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QByteArray errors;
    QObject::connect(&process, &QProcess::readyReadStandardError, &process,
                     [&] { errors += process.readAllStandardError(); });
    process.start();
    if (!process.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
        return std::nullopt;
    }
    if (onStarted)
        onStarted();
    // Events must keep running during the wait: the search benchmark's server lives in this same
    // process and answers the child's requests from here.
    const bool ended = runEventsUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    if (!ended) {
        process.kill();
        process.waitForFinished(5000);
    }
    if (!ended || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed:\n%s\n", qPrintable(program), errors.right(2000).constData());
        return std::nullopt;
    }
    return parseFigures(process.readAllStandardOutput());
}

inline double median(QList<double> values) {
    if (values.isEmpty())
        return 0;
    // Sorts its own copy, so the caller's list keeps its order. For 4, 1, 3, 2 the middle index is
    // 2 and the result is (2 + 3) / 2 = 2.5.
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}
