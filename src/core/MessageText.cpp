#include "core/MessageText.h"

#include <QTextBoundaryFinder>

QString cutForMessage(const QString& text, qsizetype characters) {
    // A character may take several UTF-16 units (a pair, a letter with its marks); only a head long enough
    // for the characters kept is looked at, so a megabyte costs no more than a short name.
    constexpr qsizetype UnitsPerCharacter = 8;
    const QString head = text.left(characters * UnitsPerCharacter + 1);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, head);
    qsizetype end = 0;
    for (qsizetype kept = 0; kept < characters && end >= 0 && end < head.size(); ++kept)
        end = graphemes.toNextBoundary();
    return end < 0 || end >= text.size() ? text : text.left(end) + QStringLiteral("…");
}
