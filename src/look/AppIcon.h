#pragma once

#include <QIcon>

// The program's own icon in all its sizes.
QIcon tobrinIcon();
