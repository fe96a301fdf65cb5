#pragma once

#include <QUrl>

// The desktop's handlers for mail, web pages and local files. open hands the target over and returns at
// once: false when the desktop has nothing to open it with; whether the handler then succeeds is the
// desktop's affair.
class Shell {
public:
    virtual ~Shell() = default;
    virtual bool open(const QUrl& target) = 0;
};
