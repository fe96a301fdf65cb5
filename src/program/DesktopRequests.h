#pragma once

#include "program/ProgramRequest.h"

class OutsideRequests;

// Carries out a request from the command line or the desktop in the main window, once its start-up
// sequence has run: the window comes to the front, then searches, opens the address or switches the mode.
void carryOutRequest(OutsideRequests& window, const ProgramRequest& request);

// The text last selected on the desktop: the X11 primary selection, else the clipboard.
QString desktopSelection();
