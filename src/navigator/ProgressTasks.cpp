#include "navigator/ProgressTasks.h"

#include "core/Dialogs.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <exception>
#include <memory>

void ProgressTasks::run(const QString& label, const std::function<void(const TaskProgress&)>& task) {
    std::atomic<qsizetype> done{0};
    std::atomic<qsizetype> total{0};
    std::atomic<bool> stop{false};
    std::exception_ptr failure;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            task([&](qsizetype doneNow, qsizetype totalNow) {
                total = totalNow;
                done = doneNow;
                return !stop.load();
            });
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    // Set here, on this thread, when the thread's end is handled; the thread may still look running then.
    bool ended = false;
    QObject::connect(thread.get(), &QThread::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    thread->start();
    QTimer::singleShot(QuietMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!ended) {
        QProgressDialog box(label, QStringLiteral("取消"), 0, 0, m_owner);
        box.setObjectName(QStringLiteral("LongTaskProgress"));
        box.setWindowTitle(ApplicationTitle);
        box.setWindowModality(Qt::ApplicationModal);
        box.setAutoReset(false);
        box.setAutoClose(false);
        box.setMinimumDuration(0);
        // Wide enough for the caption, which the window manager would otherwise cut.
        box.setMinimumWidth(
            qMax(box.sizeHint().width(), 2 * box.fontMetrics().horizontalAdvance(ApplicationTitle) + 160));
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &box, [&] {
            const qsizetype steps = total.load();
            if (steps <= 0 || steps > INT_MAX)
                return;
            box.setMaximum(int(steps));
            box.setValue(int(done.load()));
        });
        // The box hides on 取消 (or Esc, or its close button); the input waits again until the task has
        // put everything back.
        QObject::connect(&box, &QProgressDialog::canceled, &loop, [&] {
            stop = true;
            loop.quit();
        });
        box.show();
        poll.start(100);
        if (!ended)
            loop.exec();
        if (!ended)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}
