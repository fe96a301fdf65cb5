#include "app/ProgramWindows.h"
#include "app/QtDialogs.h"
#include "app/QtShell.h"
#include "app/QtTranslations.h"
#include "app/SingleInstance.h"
#include "core/TextFile.h"
#include "navigator/NavigatorWindow.h"

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>

#include <cstdio>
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

} // namespace

int main(int argc, char** argv) {
    letOversizedWritesFail();
    if (!hasDisplay()) {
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
    const QtChineseTexts qtTexts;

    QtDialogs mainDialogs;
    // One program per working folder: a second start shows the first one's window and ends.
    SingleInstance instance(QDir::currentPath());
    switch (instance.start()) {
    case SingleInstance::Start::First:
        break;
    case SingleInstance::Start::Handed:
        return 0;
    case SingleInstance::Start::NoAnswer:
        std::fprintf(stderr, "tobrin: another Tobrin works in %s and does not answer\n",
                     qPrintable(QDir::currentPath()));
        mainDialogs.error(QStringLiteral("另一个 Tobrin 正在使用工作文件夹 %1，但没有响应")
                              .arg(QDir::toNativeSeparators(QDir::currentPath())));
        return 1;
    case SingleInstance::Start::Alone:
        std::fprintf(stderr, "tobrin: warning: cannot lock the working folder %s\n",
                     qPrintable(QDir::currentPath()));
        break;
    }

    QtDialogs navigatorDialogs;
    QtShell shell;
    try {
        ProgramWindows windows(mainDialogs, navigatorDialogs, shell);
        mainDialogs.setOwner(&windows.mainWindow());
        navigatorDialogs.setOwner(&windows.navigatorWindow());
        instance.setShowHandler([&windows] { bringToFront(windows.mainWindow()); });
        windows.mainWindow().showMaximized();
        application.exec();
        instance.setShowHandler({});
    } catch (const std::exception& error) {
        mainDialogs.error(QString::fromUtf8(error.what()));
    }
    return 0;
}
