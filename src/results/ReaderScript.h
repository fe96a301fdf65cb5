#pragma once

#include <QString>

// The fixed reading script: a function of (rule, limits) that answers {results, cutShort, byRule,
// ruleFailed, ms}. It runs in a script world of its own, so the page's scripts neither see it nor change
// the DOM functions it calls; the rule reaches it only as JSON data (readingScript, PageReading.h).
QString resultReaderSource();
