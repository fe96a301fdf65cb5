#pragma once

#include "window/WorkingMode.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What a request from outside the window (the command line, the desktop's search) asks of the main window.
class OutsideRequests {
public:
    virtual ~OutsideRequests() = default;

    // The window, brought to the front for the request.
    virtual QWidget& frame() = 0;
    // Runs the command, inside the command guard, once the start-up sequence has run: at once after that.
    virtual void whenStartedUp(std::function<void()> command) = 0;
    // In search mode, in the given category or else the one shown; a blank keyword leaves the keyword field
    // focused and selected.
    virtual void searchFromOutside(const QString& keyword, std::optional<int> category) = 0;
    virtual void openAddressFromOutside(const QString& address) = 0;
    virtual void showNotice(const QString& text) = 0;
    virtual WorkingMode workingMode() const = 0;
    virtual void enterNavigatorMode() = 0;
    // A search may come soon: the engines' connections are warmed, by their own rules.
    virtual void warmConnectionsFromOutside() = 0;
};
