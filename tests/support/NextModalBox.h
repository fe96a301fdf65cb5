#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

// Runs `open`, which brings up a modal box and waits for it, and hands the box to `look` as soon as it is up;
// `look` closes it.
inline void lookAtNextModalBox(const std::function<void()>& open, const std::function<void(QDialog*)>& look) {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            poll.stop();
            look(box);
        }
    });
    poll.start(10);
    open();
}
