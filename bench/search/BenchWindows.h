#pragma once

#include "app/AboutBox.h"
#include "app/MainWindow.h"
#include "app/QtShell.h"
#include "app/StartSettingsDialog.h"
#include "core/Dialogs.h"
#include "navigator/NavigatorWindow.h"
#include "pages/WebEngineBrowser.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLWidget>
#include <QWebEngineView>

#include <cstdio>
#include <memory>

// A benchmark cannot answer a box: every box is printed and an error ends the run, so a broken set-up
// shows as a failure, never as a hang or a figure.
class PrintingDialogs final : public Dialogs {
public:
    void information(const QString& text) override { print("information", text); }
    bool confirm(const QString& text, const QString&) override {
        print("confirm", text);
        return true;
    }
    QString input(const QString&, const QString& prompt, const QString& defaultText) override {
        print("input", prompt);
        return defaultText;
    }
    void error(const QString& message) override {
        print("error", message);
        std::exit(3);
    }

private:
    static void print(const char* box, const QString& text) {
        std::fprintf(stderr, "%s box: %s\n", box, qPrintable(text));
    }
};

// The program's windows, built as its entry builds them, with the real WebEngine browsers.
struct BenchWindows {
    PrintingDialogs dialogs;
    PrintingDialogs navigatorDialogs;
    QtShell shell;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TForm3> form3;
    std::unique_ptr<TForm4> form4;

    BenchWindows() {
        const BrowserFactory browsers = [](QWidget* parent) {
            auto* browser = new WebEngineBrowser(tobrinWebProfile(), parent);
            return BrowserPane{browser, browser};
        };
        form1 = std::make_unique<TForm1>(dialogs, shell, browsers);
        // As the entry does, an idle OpenGL child makes the window ready for web views from the start; not on
        // the offscreen platform, which has no OpenGL and fails the first paint of a window that holds one.
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            (new QOpenGLWidget(form1.get()))->hide();
        form2 = std::make_unique<TForm2>(form1.get());
        form3 = std::make_unique<TForm3>(form1->pages(), navigatorDialogs, form1.get());
        form4 = std::make_unique<TForm4>(dialogs, form1.get());
        SecondaryWindows windows;
        windows.navigator = form3.get();
        windows.pageSlots = &form3->pageSlots();
        windows.openAllSites = [this] { form3->SpeedButton1Click(); };
        windows.showAbout = [this] { form2->exec(); };
        windows.showStartSettings = [this] { form4->execute(); };
        form1->attachWindows(windows);
    }
    ~BenchWindows() {
        form4.reset();
        form3.reset();
        form2.reset();
        form1.reset();
    }
    BenchWindows(const BenchWindows&) = delete;
    BenchWindows& operator=(const BenchWindows&) = delete;

    QWebEngineView* view(int page) const {
        auto* browser = dynamic_cast<WebEngineBrowser*>(form1->pages().browser(page));
        return browser ? browser->view() : nullptr;
    }
};
