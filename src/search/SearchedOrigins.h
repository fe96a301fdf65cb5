#pragma once

#include "core/LineBuffer.h"
#include "search/EngineCatalogue.h"

#include <QStringList>

// The origins ("https://www.baidu.com", "http://127.0.0.1:8080") the next search of a category loads: those
// of its ticked engines among the first ten, whose search addresses start with the heads given (b.txt),
// each once, in the engines' order. Heads that are not http or https addresses give none.
QStringList searchedOrigins(const QList<EngineRow>& engines, const LineBuffer& heads);
