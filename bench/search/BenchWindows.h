#pragma once

#include "core/Dialogs.h"
#include "pages/browser/WebEngineBrowser.h"
#include "program/ProgramWindows.h"
#include "window/MainWindow.h"
#include "window/QtShell.h"

#include <QCoreApplication>
#include <QWebEngineView>

#include <cstdio>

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
    ProgramWindows windows{dialogs, navigatorDialogs, shell};
    MainWindow* form1 = &windows.mainWindow();

    QWebEngineView* view(int page) const {
        auto* browser = dynamic_cast<WebEngineBrowser*>(form1->pages().browser(page));
        return browser ? browser->view() : nullptr;
    }
};
