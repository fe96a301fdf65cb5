#pragma once

#include "core/Shell.h"

#include <QObject>
#include <QString>

// Hands targets to the desktop's own handlers (mail program, web browser, file viewer). Local files and
// folders go to the desktop's opener as a process of its own, whose exit status tells whether a program
// took them; without that opener, to Qt's hand-over, which only says whether it started something.
class QtShell final : public Shell {
public:
    explicit QtShell(QString opener = QStringLiteral("xdg-open")) : m_opener(std::move(opener)) {}

    bool open(const QUrl& target) override;
    void openLocal(const QString& path, QObject* context, OpeningHandler done) override;

    // The opener's exit status as an outcome (xdg-open's: 3 when no program is found).
    static Opening openingOf(int exitCode);

private:
    QString m_opener;
    // The openers still running; they outlive the shell, as the programs they started would.
    QObject m_running;
};
