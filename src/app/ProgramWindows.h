#pragma once

#include "app/MainWindow.h"

#include <memory>

class Dialogs;
class Shell;
class TForm2;
class TForm3;
class TForm4;

// The program's four windows, created in order (main window, about box, navigator, settings dialog) and
// joined as the program runs them: the navigator holds the page slots that the main window shares.
class ProgramWindows final {
public:
    ProgramWindows(Dialogs& mainDialogs, Dialogs& navigatorDialogs, Shell& shell,
                   const BrowserFactory& browsers);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    TForm1& form1() const { return *m_form1; }
    TForm2& form2() const { return *m_form2; }
    TForm3& form3() const { return *m_form3; }
    TForm4& form4() const { return *m_form4; }

private:
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<TForm2> m_form2;
    std::unique_ptr<TForm3> m_form3;
    std::unique_ptr<TForm4> m_form4;
};

// Pages that show the web through Qt WebEngine, all in the program's one persistent profile.
BrowserFactory webEngineBrowsers();
