#pragma once

#include "core/GbText.h"
#include "pages/browser/WebProfiles.h"
#include "pages/model/PageSlotTable.h"
#include "support/QtPrinting.h"
#include "support/RecordingBrowser.h"
#include "support/RecordingShell.h"
#include "support/ScriptedDialogs.h"
#include "support/TempWorkDir.h"
#include "window/MainWindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <memory>

// The real main window offscreen, with recording browsers, scripted boxes and a recording shell, in a
// temporary working directory that holds a small catalogue: category i (1..10) lists `engineCount` engines
// named "<folder>-<n>" with heads "http://<folder>.test/<n>?q=" and tails "&n=<n>".
class MainWindowFixture : public ::testing::Test {
protected:
    TempWorkDir dir;
    ScriptedDialogs dialogs;
    RecordingShell shell;
    std::array<RecordingBrowser, PageSet::PageCount> browsers;
    WebProfiles profiles;
    PageSlotTable slots;
    QWidget navigatorStandIn;
    int openAllRuns = 0;
    std::unique_ptr<ProgramState> state;
    std::unique_ptr<MainWindow> window;

    static void writeCatalogue(int engineCount = 4) {
        for (const SearchCategory& category : searchCategories()) {
            QByteArray names, heads, tails;
            for (int n = 1; n <= engineCount; ++n) {
                const QByteArray number = QByteArray::number(n);
                names += category.folder.toLatin1() + "-" + number + "\r\n";
                heads += "http://" + category.folder.toLatin1() + ".test/" + number + "?q=\r\n";
                tails += "&n=" + number + "\r\n";
            }
            TempWorkDir::write(category.namesFile(), names);
            TempWorkDir::write(category.urlHeadFile(), heads);
            TempWorkDir::write(category.urlTailFile(), tails);
        }
    }

    void createWindow() {
        int next = 0;
        const BrowserFactory factory = [this, next](QWidget* parent) mutable {
            return BrowserPane{new QWidget(parent), &browsers.at(next++)};
        };
        // A window made again starts from a state of its own, as the program starts again.
        window.reset();
        state = std::make_unique<ProgramState>(dialogs);
        window = std::make_unique<MainWindow>(*state, dialogs, shell, profiles, slots, factory);
        SecondaryWindows windows;
        windows.navigator = &navigatorStandIn;
        windows.openAllSites = [this] { ++openAllRuns; };
        window->attachWindows(windows);
    }

    // Shows the window; the start-up sequence runs right after.
    void showWindow() {
        window->show();
        QCoreApplication::processEvents();
    }

    void start(const QByteArray& startMode = "0\r\n", int engineCount = 4) {
        writeCatalogue(engineCount);
        TempWorkDir::write(QStringLiteral("sz.qor"), startMode);
        createWindow();
        showWindow();
    }

    QList<int> shownNumbered() const {
        QList<int> result;
        for (int k = 1; k <= 10; ++k)
            if (window->pages().isShown(k))
                result.append(k);
        return result;
    }
    QStringList tabCaptions() const {
        QStringList result;
        for (int page = 0; page < PageSet::PageCount; ++page)
            result.append(fromGb(window->pages().caption(page)));
        return result;
    }
    void clearCalls() {
        for (RecordingBrowser& browser : browsers)
            browser.calls.clear();
    }
};

// The same, with a data home of its own, so that the profiles (private browsing's among them) are made in a
// temporary folder and nothing reaches the user's own.
class MainWindowWithDataHome : public MainWindowFixture {
protected:
    QTemporaryDir dataHome;
    QByteArray previousDataHome = qgetenv("XDG_DATA_HOME");

    void SetUp() override {
        ASSERT_TRUE(dataHome.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    }
    void TearDown() override {
        window.reset();
        if (previousDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", previousDataHome);
    }
};
