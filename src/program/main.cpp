#include "core/TextFile.h"
#include "navigator/NavigatorWindow.h"
#include "program/AccessibleWindows.h"
#include "program/DesktopRequests.h"
#include "program/ProgramRequest.h"
#include "program/ProgramWindows.h"
#include "program/QtState.h"
#include "program/QtTranslations.h"
#include "program/SingleInstance.h"
#include "program/desktopsearch/DesktopSearchService.h"
#include "window/QtDialogs.h"
#include "window/QtShell.h"
#include "window/WindowHost.h"

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Chromium refuses to run its sandbox as root; for everyone else it stays on.
void allowWebEngineAsRoot() {
    if (::geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    std::fputs("tobrin: warning: running as root, so web pages run without the browser sandbox\n", stderr);
}

// The web engine describes its graphics set-up at length on every start; a user who sets logging rules of
// their own gets what they ask for.
void quietEngineDiagnostics() {
    if (qEnvironmentVariableIsSet("QT_LOGGING_RULES") || qEnvironmentVariableIsSet("QT_LOGGING_CONF"))
        return;
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext=false"));
}

// The help text on standard output; a refusal on standard error, with its status.
int endWith(const CommandLine& commandLine) {
    std::fputs(commandLine.message.toLocal8Bit().constData(), commandLine.exitStatus == 0 ? stdout : stderr);
    return commandLine.exitStatus;
}

} // namespace

int main(int argc, char** argv) {
    letOversizedWritesFail();
    // Started by the session bus for the desktop's search box: no window, no display needed.
    if (argc == 2 && std::strcmp(argv[1], "--search-service") == 0)
        return runDesktopSearchService(argc, argv);
    if (!hasDisplay()) {
        // Without a display Qt takes no options of its own, and a refusal or the help is told as it would be.
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        if (const CommandLine commandLine = parseCommandLine(arguments); !commandLine.request)
            return endWith(commandLine);
        std::fputs("tobrin: no display found (DISPLAY is not set); without a desktop run it as: xvfb-run -a "
                   "tobrin\n",
                   stderr);
        return 1;
    }
    allowWebEngineAsRoot();
    quietEngineDiagnostics();
    QCoreApplication::setApplicationName(QStringLiteral("tobrin"));
    // On Wayland the window is matched to its menu entry by this name, the desktop file's.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.quelmar.tobrin"));
    QApplication application(argc, argv);
    // Refused arguments end the program before it takes the folder or shows anything.
    const CommandLine commandLine = parseCommandLine(QCoreApplication::arguments().mid(1));
    if (!commandLine.request)
        return endWith(commandLine);
    installShownWindowsAccessibility();
    const QtChineseTexts qtTexts;

    QtDialogs mainDialogs;
    // One program per working folder: a second start hands its request to the first one's window and ends.
    SingleInstance instance(QDir::currentPath());
    instance.setRequest(*commandLine.request);
    switch (instance.start()) {
    case SingleInstance::Start::First:
        break;
    case SingleInstance::Start::Handed:
        return 0;
    case SingleInstance::Start::NoAnswer:
        std::fprintf(stderr, "tobrin: another Tobrin works in %s and does not answer\n",
                     qPrintable(QDir::currentPath()));
        mainDialogs.error(instance.refusal(SingleInstance::Start::NoAnswer));
        return 1;
    case SingleInstance::Start::Unreachable:
        std::fprintf(stderr, "tobrin: another Tobrin works in %s, but this start cannot reach it\n",
                     qPrintable(QDir::currentPath()));
        mainDialogs.error(instance.refusal(SingleInstance::Start::Unreachable));
        return 1;
    case SingleInstance::Start::OtherHost:
        std::fprintf(
            stderr,
            "tobrin: the lock %s was made on the host %s, where Tobrin may still use the folder; delete "
            "it once no Tobrin runs there\n",
            qPrintable(instance.lock().filePath()), qPrintable(instance.lock().holderHost()));
        mainDialogs.error(instance.refusal(SingleInstance::Start::OtherHost));
        return 1;
    case SingleInstance::Start::Unlocked:
        // Without the lock a second program could run on the folder, and the last to save would silently
        // undo the other's changes; what keeps the lock file from being made (a full disk, a folder that
        // cannot be written) would make the saves fail as well.
        std::fprintf(stderr, "tobrin: cannot lock the working folder %s, so Tobrin does not start\n",
                     qPrintable(QDir::currentPath()));
        mainDialogs.error(instance.refusal(SingleInstance::Start::Unlocked));
        return 1;
    }

    keepQtStateIn(QDir::currentPath());
    QtDialogs navigatorDialogs;
    QtShell shell;
    try {
        ProgramWindows windows(mainDialogs, navigatorDialogs, shell);
        mainDialogs.setOwner(&windows.mainFrame());
        navigatorDialogs.setOwner(&windows.navigatorWindow());
        instance.setRequestHandler([&windows](const ProgramRequest& request) {
            carryOutRequest(windows.outsideRequests(), request);
        });
        windows.mainFrame().showMaximized();
        // Told once, as the window comes: the start left a crafted or damaged journal's group as it was.
        if (const QString note = instance.lock().recoveryNote(); !note.isEmpty()) {
            std::fprintf(stderr, "tobrin: %s\n", qPrintable(note));
            windows.mainHost().showNotice(note);
        }
        // This start's own request, carried out once the start-up sequence has run as the start mode says.
        if (commandLine.request->action != ProgramRequest::Action::Show)
            carryOutRequest(windows.outsideRequests(), *commandLine.request);
        application.exec();
        instance.setRequestHandler({});
    } catch (const std::exception& error) {
        mainDialogs.error(QString::fromUtf8(error.what()));
    }
    return 0;
}
