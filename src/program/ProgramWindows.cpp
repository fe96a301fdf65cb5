#include "program/ProgramWindows.h"

#include "navigator/NavigatorWindow.h"
#include "pages/browser/WebEngineBrowser.h"
#include "pages/model/LoadTurns.h"
#include "window/AboutBox.h"
#include "window/MainWindow.h"
#include "window/StartSettingsDialog.h"
#include "window/keeping/SessionKeeper.h"
#include "window/keywords/KeywordCompletion.h"
#include "window/suggestions/ConnectionWarmup.h"
#include "window/suggestions/KeywordSuggestions.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QOpenGLWidget>
#include <QThread>

namespace {

// Web views draw through OpenGL. A window whose first web view appears after it was shown is created anew
// for OpenGL, and the window manager then forgets that it was maximized; an idle OpenGL child from the start
// makes the window OpenGL-ready when it is first created. The offscreen platform has no OpenGL for widgets.
void prepareForWebViews(QWidget& window) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    auto* child = new QOpenGLWidget(&window);
    child->hide();
}

} // namespace

ProgramWindows::ProgramWindows(Dialogs& mainDialogs, Dialogs& navigatorDialogs, Shell& shell)
    : m_state(mainDialogs),
      m_mainWindow(std::make_unique<MainWindow>(m_state, mainDialogs, shell, m_profiles, m_pageSlots,
                                                webEngineBrowsers(m_profiles))) {
    prepareForWebViews(*m_mainWindow);
    m_aboutBox = std::make_unique<AboutBox>(m_mainWindow.get());
    // The navigator stays above the main window.
    m_navigatorWindow =
        std::make_unique<NavigatorWindow>(m_state.pages(), m_pageSlots, navigatorDialogs, m_mainWindow.get());
    m_settingsDialog = std::make_unique<StartSettingsDialog>(mainDialogs, m_mainWindow.get());

    SecondaryWindows windows;
    windows.navigator = m_navigatorWindow.get();
    // Run as its button runs it, so a failure shows in the navigator's own box.
    windows.openAllSites = [this] {
        m_navigatorWindow->command(NavigatorWindow::Command::OpenAll)->trigger();
    };
    windows.showAbout = [this] { m_aboutBox->exec(); };
    windows.showStartSettings = [this] { m_settingsDialog->execute(); };
    m_mainWindow->attachWindows(windows);
    // The shown pages come back after a run that did not exit normally.
    new SessionKeeper(*m_mainWindow, m_state, m_pageSlots, m_profiles, mainDialogs);
    // What the keyword field asks of the engines before Enter goes through the profiles' pages.
    ConnectionWarmup* warmup =
        installConnectionWarmup(*m_mainWindow, m_mainWindow->searchFields(), m_profiles);
    m_mainWindow->setAboutToSearchHandler([warmup] { warmup->aboutToSearch(); });
    installKeywordSuggestions(*m_mainWindow, m_mainWindow->searchFields(), m_profiles,
                              m_mainWindow->keywordField()->findChild<KeywordCompletion*>());
}

// The secondary windows go first: they are the main window's children and work on its pages. The state
// and the profiles go after the main window, with its pages.
ProgramWindows::~ProgramWindows() {
    m_settingsDialog.reset();
    m_navigatorWindow.reset();
    m_aboutBox.reset();
    m_mainWindow.reset();
}

QWidget& ProgramWindows::mainFrame() const {
    return *m_mainWindow;
}

OutsideRequests& ProgramWindows::outsideRequests() const {
    return *m_mainWindow;
}

WindowHost& ProgramWindows::mainHost() const {
    return *m_mainWindow;
}

BrowserFactory webEngineBrowsers(WebProfiles& profiles, std::optional<std::chrono::milliseconds> leadWait,
                                 std::chrono::milliseconds answerWait) {
    // The pages of one window take turns to start their loads, so the page the user looks at first loads
    // as fast as it loads alone (LoadTurns).
    auto turns = std::make_shared<LoadTurns>(
        leadWait.value_or(LoadTurns::leadWaitFor(QThread::idealThreadCount())), answerWait);
    return [&profiles, turns](QWidget* parent) {
        auto* browser = new WebEngineBrowser([&profiles] { return profiles.current(); }, parent);
        browser->setLoadTurns(turns);
        return BrowserPane{browser, browser};
    };
}
