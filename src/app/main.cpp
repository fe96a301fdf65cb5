#include "app/AboutBox.h"
#include "app/MainWindow.h"
#include "app/QtDialogs.h"
#include "app/QtShell.h"
#include "app/StartSettingsDialog.h"
#include "navigator/NavigatorWindow.h"
#include "pages/WebEngineBrowser.h"

#include <QApplication>
#include <QOpenGLWidget>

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

// Web views draw through OpenGL. A window whose first web view appears after it was shown is created anew
// for OpenGL, and the window manager then forgets that it was maximized; an idle OpenGL child from the start
// makes the window OpenGL-ready when it is first created.
// The offscreen platform has no OpenGL for widgets; its windows are never maximized anyway.
void prepareForWebViews(QWidget& window) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    auto* child = new QOpenGLWidget(&window);
    child->hide();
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
    QApplication application(argc, argv);

    QtDialogs mainDialogs;
    QtDialogs navigatorDialogs;
    QtShell shell;
    try {
        const BrowserFactory browsers = [](QWidget* parent) {
            auto* browser = new WebEngineBrowser(tobrinWebProfile(), parent);
            return BrowserPane{browser, browser};
        };
        TForm1 form1(mainDialogs, shell, browsers);
        mainDialogs.setOwner(&form1);
        prepareForWebViews(form1);
        TForm2 form2(&form1);
        // The navigator stays above the main window; its boxes belong to it.
        TForm3 form3(form1.pages(), navigatorDialogs, &form1);
        navigatorDialogs.setOwner(&form3);
        TForm4 form4(mainDialogs, &form1);
        SecondaryWindows windows;
        windows.navigator = &form3;
        windows.pageSlots = &form3.pageSlots();
        windows.openAllSites = [&form3] { form3.SpeedButton1Click(); };
        windows.showAbout = [&form2] { form2.exec(); };
        windows.showStartSettings = [&form4] { form4.execute(); };
        form1.attachWindows(windows);
        form1.showMaximized();
        application.exec();
    } catch (const std::exception& error) {
        mainDialogs.error(QString::fromUtf8(error.what()));
    }
    return 0;
}
