#pragma once

#include "core/Shell.h"

#include <QList>
#include <QUrl>

// Records what was handed to the desktop.
class RecordingShell final : public Shell {
public:
    QList<QUrl> opened;
    void open(const QUrl& target) override { opened.append(target); }
};
