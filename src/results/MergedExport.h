#pragma once

#include "results/ResultMerge.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The merged list as CSV: UTF-8 with a byte order mark (spreadsheet programs then read the Chinese), CR LF,
// columns 排名, 标题, 地址, 网站, 摘要 and one per engine headed by its name, holding its rank there or
// nothing. A cell that a spreadsheet would take for a formula (=, +, -, @ first) starts with an apostrophe.
QByteArray mergedAsCsv(const QList<MergedResult>& rows, const QStringList& engines);

// The merged list as an HTML page any browser opens, every text escaped, links only to the results' own
// addresses, and nothing the page could run or fetch.
QByteArray mergedAsHtml(const QList<MergedResult>& rows, const QStringList& engines, const QString& keyword);
