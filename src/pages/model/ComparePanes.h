#pragma once

#include <QList>
#include <QString>

class LineBuffer;

// The compare view shows several numbered pages side by side: 2 or 3 in one row, 4 in a 2×2 grid.
namespace compare {

constexpr int MinPanes = 2;
constexpr int MaxPanes = 4;

// Which pages fill the panes, in pane order: the current page, then the shown numbered pages after it in
// tab order, wrapping round, as many as there are panes. `shown` lists the shown numbered pages (1..10) in
// tab order. With the home page (or a page not shown) current, the panes start at the first shown page after
// it; the home page never fills a pane.
QList<int> panesFor(int current, const QList<int>& shown, int paneCount);

// How many panes the user chose, kept for the next start in "bp.qor" as one line holding the digit.
inline const QString PaneCountFile = QStringLiteral("bp.qor");

// Only the first line counts, compared whole and byte for byte: exactly "3" or "4", else 2.
int decodePaneCount(const LineBuffer& lines);
// A missing or unreadable file means 2; unreadNote, when given, says why a file that is there was not read.
int readPaneCount(const QString& path = PaneCountFile, QString* unreadNote = nullptr);
// The digit and CR LF, replacing the file whole; fails with "Cannot create file bp.qor". A count outside
// 2..4 is written as 2.
void writePaneCount(int count, const QString& path = PaneCountFile);

} // namespace compare
