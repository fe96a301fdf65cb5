#pragma once

#include <QString>

#include <functional>

// How far a long task got (done of total; a total of 0 while it cannot tell), told by the task from
// whatever thread it runs on; answers false once the user has asked to stop, and the task then stops as
// soon as it can, leaving things as they were.
using TaskProgress = std::function<bool(qsizetype done, qsizetype total)>;

// Runs the tasks that may take longer than a second. The desktop's runs each on a thread of its own with
// a progress box and 取消 while the window stays responsive; so a task touches files and its own data
// only, and what it found is taken over by the caller once run returns. A failure of the task comes out
// of run.
class LongTasks {
public:
    virtual ~LongTasks() = default;
    virtual void run(const QString& label, const std::function<void(const TaskProgress&)>& task) = 0;
};

// Runs a task at once on the calling thread, to its end: for tools, tests and the navigator before its
// window gives it the desktop's.
class DirectTasks final : public LongTasks {
public:
    void run(const QString&, const std::function<void(const TaskProgress&)>& task) override {
        task([](qsizetype, qsizetype) { return true; });
    }
};
