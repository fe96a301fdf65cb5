#include "app/QtShell.h"

#include <QDesktopServices>

void QtShell::open(const QUrl& target) {
    QDesktopServices::openUrl(target);
}
