#include "window/QtShell.h"

#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Where the desktop has no launcher of its own the opener runs the program it chose in the foreground, so
// it may still run when the shell goes: it is left running rather than killed with the program's viewer.
class OpenerProcess final : public QProcess {
public:
    using QProcess::QProcess;
    ~OpenerProcess() override {
        blockSignals(true);
        setProcessState(QProcess::NotRunning);
    }
};

} // namespace

bool QtShell::open(const QUrl& target) {
    return QDesktopServices::openUrl(target);
}

Shell::Opening QtShell::openingOf(int exitCode) {
    constexpr int NoMethodAvailable = 3;
    return exitCode == 0                   ? Opening::Opened
           : exitCode == NoMethodAvailable ? Opening::NoProgram
                                           : Opening::Failed;
}

void QtShell::openLocal(const QString& path, QObject* context, OpeningHandler done) {
    const QString opener = QStandardPaths::findExecutable(m_opener);
    if (opener.isEmpty()) {
        const Opening opening =
            QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? Opening::Opened : Opening::NoProgram;
        QMetaObject::invokeMethod(
            context, [done, opening] { done(opening); }, Qt::QueuedConnection);
        return;
    }
    auto* process = new OpenerProcess(&m_running);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    // Told once: a process that fails to start reports no finish.
    auto tell = [done, told = std::make_shared<bool>(false)](Opening opening) {
        if (!std::exchange(*told, true))
            done(opening);
    };
    QObject::connect(process, &QProcess::finished, context,
                     [tell](int exitCode, QProcess::ExitStatus status) {
                         tell(status == QProcess::NormalExit ? openingOf(exitCode) : Opening::Failed);
                     });
    QObject::connect(process, &QProcess::errorOccurred, context, [tell](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            tell(Opening::NoProgram);
    });
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    process->start(opener, {path});
}
