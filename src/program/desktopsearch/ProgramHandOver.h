#pragma once

#include "program/ProgramRequest.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// Hands requests from outside (the desktops' search boxes) to the program that works in a folder, over the
// folder's socket, one after another and in their order. When no program takes them, one program is
// started, and the requests wait until it does; however many arrive meanwhile, no second one is started.
class ProgramHandOver final : public QObject {
    Q_OBJECT
public:
    // `startProgram` starts the program on the folder without a request of its own; false when it could
    // not be started.
    explicit ProgramHandOver(const QString& folder, std::function<bool()> startProgram,
                             QObject* parent = nullptr);

    // A request equal to the last one waiting is not added again, and beyond MaxWaiting the new ones are
    // dropped: a caller that repeats itself cannot pile up searches or memory.
    void hand(const ProgramRequest& request);
    // Hands the request to a program that runs, from the event loop; with none, or with requests still
    // waiting, it is dropped: nothing is started for it.
    void handIfRunning(const ProgramRequest& request);

    static constexpr qsizetype MaxWaiting = 16;
    // How long a started program may take before the requests waiting for it are given up.
    static constexpr int StartPatienceMs = 60000;

private:
    void deliverWaiting();

    QString m_folder;
    std::function<bool()> m_startProgram;
    QList<QByteArray> m_waiting;
    QTimer m_retry;
    bool m_starting = false;
    bool m_offerPending = false;
    QDeadlineTimer m_startDeadline;
};
