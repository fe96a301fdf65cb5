#pragma once

#include "pages/browser/WebProfiles.h"
#include "pages/model/LoadTurns.h"
#include "pages/model/PageSlotTable.h"
#include "state/ProgramState.h"
#include "window/BrowserPane.h"

#include <chrono>
#include <memory>
#include <optional>

class Dialogs;
class Shell;
class AboutBox;
class MainWindow;
class OutsideRequests;
class QWidget;
class WindowHost;
class NavigatorWindow;
class StartSettingsDialog;

// The program's four windows, created in order (main window, about box, navigator, settings dialog) and
// joined as the program runs them, with what they share: the web profiles the pages browse in, the page
// slot table of the main window's and the navigator's new-page commands, and the program's state (the pages,
// the engines, the files it keeps), which each window is handed the part of it needs.
class ProgramWindows final {
public:
    ProgramWindows(Dialogs& mainDialogs, Dialogs& navigatorDialogs, Shell& shell);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    MainWindow& mainWindow() const { return *m_mainWindow; }
    // The main window as the process uses it: a window to show and own boxes, what requests from outside
    // ask of it, and its notices.
    QWidget& mainFrame() const;
    OutsideRequests& outsideRequests() const;
    WindowHost& mainHost() const;
    NavigatorWindow& navigatorWindow() const { return *m_navigatorWindow; }
    PageSlotTable& pageSlots() { return m_pageSlots; }
    WebProfiles& profiles() { return m_profiles; }
    ProgramState& state() { return m_state; }

private:
    // Declared first, so they go last: every page of the profiles must be gone before them.
    WebProfiles m_profiles;
    PageSlotTable m_pageSlots;
    // Outlives the windows, whose pages it lists.
    ProgramState m_state;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<AboutBox> m_aboutBox;
    std::unique_ptr<NavigatorWindow> m_navigatorWindow;
    std::unique_ptr<StartSettingsDialog> m_settingsDialog;
};

// Pages that show the web through Qt WebEngine, each in the profile current when it makes its view; they
// take turns to start their loads (LoadTurns), a lead holding the others back for leadWait at most (by
// default as long as suits this machine's processors, LoadTurns::leadWaitFor), and no longer than
// answerWait (LoadTurns::AnswerWait) while its server has not answered.
BrowserFactory webEngineBrowsers(WebProfiles& profiles,
                                 std::optional<std::chrono::milliseconds> leadWait = std::nullopt,
                                 std::chrono::milliseconds answerWait = LoadTurns::AnswerWait);
