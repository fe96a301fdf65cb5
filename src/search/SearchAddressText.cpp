/*
 * Converts between a head and tail pair and the single address text in which "%s" marks the
 * keyword. Both directions measure whole runs of "%" with percentRunAt and look at the character
 * after the run. joinSearchAddress escapes and concatenates; splitSearchAddress undoes that in one
 * pass.
 */
#include "search/SearchAddressText.h"

namespace {

qsizetype percentRunAt(const QString& text, qsizetype at) {
    qsizetype end = at;
    while (end < text.size() && text[end] == QLatin1Char('%'))
        ++end;
    return end - at;
}

// Doubles each run of "%" before an "s", and the run at the very end when doubleFinalRun is set.
QString escaped(const QString& part, bool doubleFinalRun) {
    QString shown;
    shown.reserve(part.size() + 2);
    for (qsizetype at = 0; at < part.size();) {
        if (part[at] != QLatin1Char('%')) {
            shown += part[at++];
            continue;
        }
        const qsizetype run = percentRunAt(part, at);
        const qsizetype next = at + run;
        // A head "50%" gets its final run doubled only when the keyword's "%s" follows; shown
        // alone it stays "50%".
        const bool doubled = next == part.size() ? doubleFinalRun : part[next] == QLatin1Char('s');
        shown += QString(doubled ? 2 * run : run, QLatin1Char('%'));
        at = next;
    }
    return shown;
}

} // namespace

SplitSearchAddress splitSearchAddress(const QString& address) {
    SplitSearchAddress split;
    QString* part = &split.head;
    for (qsizetype at = 0; at < address.size();) {
        if (address[at] != QLatin1Char('%')) {
            *part += address[at++];
            continue;
        }
        // Head "a%" and tail "s" are joined as "a%%%ss". Here the run of 3 gives back one "%" and,
        // being odd, the keyword; the last "s" goes to the tail.
        const qsizetype run = percentRunAt(address, at);
        const qsizetype next = at + run;
        if (next == address.size() || address[next] != QLatin1Char('s')) {
            *part += QString(run, QLatin1Char('%'));
            at = next;
            continue;
        }
        *part += QString(run / 2, QLatin1Char('%'));
        if (run % 2 == 0) {
            *part += QLatin1Char('s');
        } else if (++split.keywordPlaces == 1) {
            part = &split.tail;
        } else {
            // A second keyword place is an error the caller reports; the text after it stays in the tail.
            *part += QStringLiteral("%s");
        }
        at = next + 1;
    }
    return split;
}

QString joinSearchAddress(const QString& head, const QString& tail, bool showKeywordPlace) {
    if (tail.isEmpty() && !showKeywordPlace)
        return escaped(head, false);
    return escaped(head, true) + QStringLiteral("%s") + escaped(tail, false);
}
