#pragma once

#include <QUrl>

// The desktop's handlers for mail, web pages and local files. open hands the target over and returns at
// once; whether a handler exists or succeeds is the desktop's affair.
class Shell {
public:
    virtual ~Shell() = default;
    virtual void open(const QUrl& target) = 0;
};
