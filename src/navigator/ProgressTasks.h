#pragma once

#include "core/LongTasks.h"

#include <QPointer>

class QWidget;

// The desktop's long tasks: each runs on a thread of its own. For its first second the user's input waits
// (no command may run beside the task's writes) while the windows keep painting; a task that runs longer
// gets a modal box over the owner that shows how far it got, with 取消, which asks the task to stop and
// waits for it.
class ProgressTasks final : public LongTasks {
public:
    explicit ProgressTasks(QWidget* owner) : m_owner(owner) {}

    void run(const QString& label, const std::function<void(const TaskProgress&)>& task) override;

    static constexpr int QuietMs = 1000;

private:
    QPointer<QWidget> m_owner;
};
