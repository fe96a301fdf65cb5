#pragma once

#include <QByteArray>
#include <QList>

// The two category sets that no file holds, as GB bytes in the order shown. The common set stands until
// the tree file has been read; the all set is fixed and pairs with the lists in "dh/sy/".
QList<QByteArray> builtInCommonCategories();
QList<QByteArray> builtInAllCategories();
