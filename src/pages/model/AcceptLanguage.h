#pragma once

#include <QString>
#include <QStringList>

// The languages the pages ask sites for: Chinese first ("zh-CN,zh;q=0.9"), then the user's own languages
// (as "en-US" or "de"), each followed by its base language, at falling weights and without repeats.
QString acceptLanguageFor(const QStringList& userLanguages);
