/*
 * Gathers PNG resources from 16 to 256 pixels into one QIcon.
 */
#include "look/AppIcon.h"

QIcon tobrinIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/tobrin-%1.png").arg(size), QSize(size, size));
    return icon;
}
