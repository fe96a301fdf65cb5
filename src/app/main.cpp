#include "app/ProgramWindows.h"
#include "app/QtDialogs.h"
#include "app/QtShell.h"
#include "app/QtTranslations.h"
#include "navigator/NavigatorWindow.h"

#include <QApplication>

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

} // namespace

int main(int argc, char** argv) {
    if (!hasDisplay()) {
        std::fputs("tobrin: no display found (DISPLAY is not set); without a desktop run it as: xvfb-run -a "
                   "tobrin\n",
                   stderr);
        return 1;
    }
    allowWebEngineAsRoot();
    QCoreApplication::setApplicationName(QStringLiteral("tobrin"));
    // On Wayland the window is matched to its menu entry by this name, the desktop file's.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.quelmar.tobrin"));
    QApplication application(argc, argv);
    const QtChineseTexts qtTexts;

    QtDialogs mainDialogs;
    QtDialogs navigatorDialogs;
    QtShell shell;
    try {
        ProgramWindows windows(mainDialogs, navigatorDialogs, shell, webEngineBrowsers());
        mainDialogs.setOwner(&windows.form1());
        navigatorDialogs.setOwner(&windows.form3());
        windows.form1().showMaximized();
        application.exec();
    } catch (const std::exception& error) {
        mainDialogs.error(QString::fromUtf8(error.what()));
    }
    return 0;
}
