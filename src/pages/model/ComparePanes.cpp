/*
 * Picks the pages that stand side by side and keeps the chosen number of panes in a small file.
 * Reading turns a Failure into MinPanes, while writing catches nothing, so its caller has to
 * handle the error.
 */
#include "pages/model/ComparePanes.h"

#include "core/Failure.h"
#include "core/LineBuffer.h"
#include "core/TextFile.h"
#include "core/TrackedSave.h"

#include <algorithm>

namespace compare {

QList<int> panesFor(int current, const QList<int>& shown, int paneCount) {
    QList<int> panes;
    // Capped at the pages shown, so the wrap below cannot repeat a page; a negative paneCount
    // counts as 0.
    const qsizetype count = std::min<qsizetype>(std::max(paneCount, 0), shown.size());
    if (count == 0)
        return panes;
    const auto first =
        std::find_if(shown.begin(), shown.end(), [current](int page) { return page >= current; });
    // With 2, 5 and 7 shown and two panes, current 5 gives 5, 7; current 9 finds nothing and
    // starts over with 2, 5.
    const qsizetype start = first == shown.end() ? 0 : first - shown.begin();
    for (qsizetype i = 0; i < count; ++i)
        panes.append(shown.at((start + i) % shown.size()));
    return panes;
}

int decodePaneCount(const LineBuffer& lines) {
    const QByteArray first = lines.line(0);
    if (first == "3")
        return 3;
    if (first == "4")
        return 4;
    return MinPanes;
}

int readPaneCount(const QString& path, QString* unreadNote) {
    try {
        return decodePaneCount(LineBuffer::fromBytes(readFileStart(path, LineBuffer::MaxLineBytes + 1)));
    } catch (const Failure& failure) {
        if (unreadNote)
            *unreadNote = ::unreadNote(QStringLiteral("并排页数"), path, failure);
        return MinPanes;
    }
}

void writePaneCount(int count, const QString& path) {
    const int kept = count >= MinPanes && count <= MaxPanes ? count : MinPanes;
    replaceFileAtomically(path, QByteArray::number(kept) + "\r\n");
}

} // namespace compare
