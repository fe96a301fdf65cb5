#pragma once

#include "results/PageReading.h"

#include <functional>
#include <optional>

class QWebEnginePage;

// The world the reader runs in, apart from the page's and from the program's other scripts.
quint32 resultReaderWorld();

// Reads the organic results of a loaded page by the engine's rule (or, without one, by the general reader)
// and hands them to `done`, unless the page goes first; a page that navigates meanwhile answers no results.
void readPageResults(QWebEnginePage* page, const std::optional<ResultRule>& rule, const ReadingLimits& limits,
                     std::function<void(const PageReading&)> done);
