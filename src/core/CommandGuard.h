#pragma once

#include <functional>

class Dialogs;

// Every command handler runs inside this guard: a failure ends the command where it happened, is shown in
// the standard error box, and control returns to the event loop. No exception ever reaches Qt.
void runGuarded(Dialogs& dialogs, const std::function<void()>& command);
