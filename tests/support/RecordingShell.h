#pragma once

#include "core/Shell.h"

#include <QList>
#include <QUrl>

// Records what was handed to the desktop; a desktop without handlers takes nothing.
class RecordingShell final : public Shell {
public:
    QList<QUrl> opened;
    bool hasHandlers = true;
    bool open(const QUrl& target) override {
        opened.append(target);
        return hasHandlers;
    }
};
