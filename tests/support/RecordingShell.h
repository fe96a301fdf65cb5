#pragma once

#include "core/Shell.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QUrl>

// Records what was handed to the desktop; a desktop without handlers takes nothing. A local file or folder
// fares as `localOpening` says, told from the event loop as the desktop's opener tells it.
class RecordingShell final : public Shell {
public:
    QList<QUrl> opened;
    bool hasHandlers = true;
    Opening localOpening = Opening::Opened;

    bool open(const QUrl& target) override {
        opened.append(target);
        return hasHandlers;
    }
    void openLocal(const QString& path, QObject* context, OpeningHandler done) override {
        opened.append(QUrl::fromLocalFile(path));
        QMetaObject::invokeMethod(
            context, [done, opening = localOpening] { done(opening); }, Qt::QueuedConnection);
    }
};
