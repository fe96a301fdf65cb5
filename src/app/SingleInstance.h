#pragma once

#include "app/WorkingFolderLock.h"

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QWidget;

// The working folder's one program, found by later starts on the same folder: the program that holds the
// folder's lock listens on a local socket named after the folder, and a later start asks it to show its
// main window, then ends.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Start {
        First,    // this program holds the folder and answers later starts
        Handed,   // the program that holds the folder was asked to come to the front
        NoAnswer, // a program holds the folder but does not answer
        Alone,    // the folder cannot be locked; this program runs without the guard
    };

    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Waits up to `patienceMs` for a holder that is still starting to answer.
    Start start(int patienceMs = 10000);
    // What a later start on the folder asks for.
    void setShowHandler(std::function<void()> show) { m_show = std::move(show); }

    // In the user's runtime folder, named after the folder's canonical path.
    static QString socketPathFor(const QString& folder);

private:
    bool listen();
    bool askHolderToShow(int timeoutMs) const;
    void answer();

    WorkingFolderLock m_lock;
    QString m_socketPath;
    QLocalServer* m_server = nullptr;
    std::function<void()> m_show;
};

// The window leaves the task bar or its place behind other windows, keeps maximized if it was, and takes
// the focus.
void bringToFront(QWidget& window);
