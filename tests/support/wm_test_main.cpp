#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

// Window-manager tests run on the X display they are given (scripts/test starts Xvfb with openbox for the
// tests labelled "wm"). Without a display, or with one that cannot be reached, the application starts
// offscreen so that the tests can still be listed, and each test skips. Qt's own state goes to a configuration
// folder of the run's own, as in the window tests.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb;offscreen");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QTemporaryDir config;
    if (!config.isValid())
        qFatal("cannot create a temporary configuration folder");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
