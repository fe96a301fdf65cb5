#pragma once

#include <QList>
#include <QtGlobal>

// Memory of a process and every process below it (a browser and its zygote, renderer, GPU and utility
// processes), as the proportional set size each one reports in /proc/<pid>/smaps_rollup: shared pages are
// split among the processes that share them, so the sum is what the tree costs the machine.
struct TreeMemory {
    qint64 pssKiB = 0;
    int processes = 0;
};

// The process and all its descendants, found through the parent links in /proc/<pid>/stat.
QList<qint64> processTree(qint64 root);
TreeMemory treeMemory(qint64 root);
