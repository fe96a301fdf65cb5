#pragma once

#include "core/Shell.h"

// Hands targets to the desktop's own handlers (mail program, web browser, file viewer).
class QtShell final : public Shell {
public:
    bool open(const QUrl& target) override;
};
