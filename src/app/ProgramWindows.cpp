#include "app/ProgramWindows.h"

#include "app/AboutBox.h"
#include "app/StartSettingsDialog.h"
#include "navigator/NavigatorWindow.h"
#include "pages/browser/WebEngineBrowser.h"

#include <QGuiApplication>
#include <QOpenGLWidget>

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

ProgramWindows::ProgramWindows(Dialogs& mainDialogs, Dialogs& navigatorDialogs, Shell& shell,
                               const BrowserFactory& browsers)
    : m_form1(std::make_unique<TForm1>(mainDialogs, shell, browsers)) {
    prepareForWebViews(*m_form1);
    m_form2 = std::make_unique<TForm2>(m_form1.get());
    // The navigator stays above the main window.
    m_form3 = std::make_unique<TForm3>(m_form1->pages(), navigatorDialogs, m_form1.get());
    m_form4 = std::make_unique<TForm4>(mainDialogs, m_form1.get());

    SecondaryWindows windows;
    windows.navigator = m_form3.get();
    windows.pageSlots = &m_form3->pageSlots();
    windows.openAllSites = [this] { m_form3->SpeedButton1Click(); };
    windows.showAbout = [this] { m_form2->exec(); };
    windows.showStartSettings = [this] { m_form4->execute(); };
    m_form1->attachWindows(windows);
}

// The secondary windows go first: the main window owns the pages the navigator works on.
ProgramWindows::~ProgramWindows() {
    m_form4.reset();
    m_form3.reset();
    m_form2.reset();
}

BrowserFactory webEngineBrowsers() {
    return [](QWidget* parent) {
        auto* browser = new WebEngineBrowser(tobrinWebProfile, parent);
        return BrowserPane{browser, browser};
    };
}
