#pragma once

#include <QString>

// A search address as the engine editor shows and reads it: one text in which "%s" stands for the keyword,
// joined from the URL head (b.txt) before it and the URL tail (c.txt) after it. The address a search sends
// is built elsewhere, in SearchUrl.h.
//
// Heads and tails may hold "%s" themselves. So that each shows and saves back byte for byte, every run of
// "%" in them that comes before an "s" is shown doubled, and so is a run at the end of the head, which the
// keyword's "%s" follows: a literal "%s" shows as "%%s". Reading an address, a run of n "%" before an "s"
// stands for n/2 "%" and, when n is odd, the keyword after them; "%" before anything else is itself.

struct SplitSearchAddress {
    QString head;
    QString tail;
    // How many times the keyword's "%s" occurs. Without one the keyword goes after the head, as the
    // catalogue files have always meant: the whole address is the head and the tail is empty.
    int keywordPlaces = 0;
};

SplitSearchAddress splitSearchAddress(const QString& address);

// The address shown for a head and tail. Without a tail and where the engine takes no keyword, the head
// alone is shown; otherwise "%s" marks the keyword's place, also when it is the end.
QString joinSearchAddress(const QString& head, const QString& tail, bool showKeywordPlace = true);
