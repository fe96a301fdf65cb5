/*
 * Leaves the choice of handler to Qt and returns its success flag.
 */
#include "app/QtShell.h"

#include <QDesktopServices>

bool QtShell::open(const QUrl& target) {
    return QDesktopServices::openUrl(target);
}
