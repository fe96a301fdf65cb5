#pragma once

#include <QString>

// Qt keeps state of its own between runs, such as the file chooser's last folder, history and view, in
// "QtProject.conf", a file every Qt program of the user shares in their configuration folder. This program
// keeps it in its working folder instead, beside the rest of what it keeps.
void keepQtStateIn(const QString& folder);
