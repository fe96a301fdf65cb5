#pragma once

#include <QFont>
#include <QPalette>

class QWidget;

// The look the windows share: "宋体" (SimSun) 13 pixels high, blue, with CJK fonts of the desktop standing
// in where SimSun is missing.
QFont songFont(int pixelSize = 13, bool underline = false);
void useBlueSongFont(QWidget* widget, int pixelSize = 13, bool underline = false);
