#pragma once

#include <QString>

class QToolButton;
class WindowHost;

// What goes with the main window's 并排比较 command (the compare view of the page tabs): its check mark
// follows the view, its tool button opens the 并排页数 choice too, and the choice of 2, 3 or 4 panes, an
// item of the 处理 menu, is kept in "bp.qor" for the next start, which reads it here. The choices are
// commands of the window (WindowHost::addCommand), run inside its command guard.
void installCompareCommands(WindowHost& host, QToolButton& compareButton);

inline const QString TooFewPagesToCompareText = QStringLiteral("至少要有两个显示的页面才能并排比较");
