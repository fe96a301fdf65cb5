#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QObject;

// The desktop's handlers for mail, web pages and local files. open hands the target over and returns at
// once: false when the desktop has nothing to open it with; whether the handler then succeeds is the
// desktop's affair.
class Shell {
public:
    // How a local file or folder fared with the desktop's opener.
    enum class Opening {
        Opened,
        NoProgram, // no opener, or the desktop has no program for it
        Failed,    // the opener or the program it chose reported a failure
    };
    using OpeningHandler = std::function<void(Opening)>;

    virtual ~Shell() = default;
    virtual bool open(const QUrl& target) = 0;
    // Hands a local file or folder to the desktop's opener and tells `done`, from the event loop once the
    // opener has ended, how it fared; nothing is told once `context` is gone.
    virtual void openLocal(const QString& path, QObject* context, OpeningHandler done) = 0;
};
