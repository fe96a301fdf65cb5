#pragma once

#include "results/PageReading.h"

#include <functional>
#include <optional>

class BrowserControl;
class QWebEnginePage;

// The world the reader runs in, apart from the page's and from the program's other scripts.
quint32 resultReaderWorld();

// Reads the organic results of a loaded page by the engine's rule (or, without one, by the general reader)
// and hands them to `done`, unless the page goes first; a page that navigates meanwhile answers no results.
void readPageResults(QWebEnginePage* page, const std::optional<ResultRule>& rule, const ReadingLimits& limits,
                     std::function<void(const PageReading&)> done);

// Once the browser's page has finished the load it has started, reads it by the rule (or the general
// reader) and tells how many results it read, in words for the user. A browser other than a WebEngine one
// is not read.
void readWhenLoaded(BrowserControl* browser, const std::optional<ResultRule>& rule,
                    std::function<void(const QString&)> tell);
