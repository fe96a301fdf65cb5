#pragma once

#include "app/MainWindow.h"

#include <memory>

class Dialogs;
class Shell;
class AboutBox;
class NavigatorWindow;
class StartSettingsDialog;

// The program's four windows, created in order (main window, about box, navigator, settings dialog) and
// joined as the program runs them: the navigator holds the page slots that the main window shares.
class ProgramWindows final {
public:
    ProgramWindows(Dialogs& mainDialogs, Dialogs& navigatorDialogs, Shell& shell,
                   const BrowserFactory& browsers);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    MainWindow& mainWindow() const { return *m_mainWindow; }
    AboutBox& aboutBox() const { return *m_aboutBox; }
    NavigatorWindow& navigatorWindow() const { return *m_navigatorWindow; }
    StartSettingsDialog& settingsDialog() const { return *m_settingsDialog; }

private:
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<AboutBox> m_aboutBox;
    std::unique_ptr<NavigatorWindow> m_navigatorWindow;
    std::unique_ptr<StartSettingsDialog> m_settingsDialog;
};

// Pages that show the web through Qt WebEngine, in the persistent profile or, while private browsing is on,
// the off-the-record one.
BrowserFactory webEngineBrowsers();
