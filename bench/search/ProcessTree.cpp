/*
 * Rebuilds the process hierarchy from the parent number of each numeric entry in /proc, then adds
 * up the memory of a root and its descendants. Listing and reading happen at different moments, so
 * a process may end in between. The helpers then return -1 or 0, and the walk goes on without it.
 */
#include "ProcessTree.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace {

// Field 4 of /proc/<pid>/stat, read after the command name, which is in parentheses and may hold blanks.
qint64 parentOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The last parenthesis counts, as the name may hold one itself: "7 (a) b) S 3" leaves "S 3",
    // whose index 1 is the parent, 3.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : -1;
}

qint64 pssOf(qint64 pid) {
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : rollup.readAll().split('\n'))
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

} // namespace

QList<qint64> processTree(qint64 root) {
    QHash<qint64, QList<qint64>> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid)
            children[parentOf(pid)].append(pid);
    }
    QList<qint64> tree{root};
    // The list grows while it is walked, so children appended here have their own children looked
    // up in a later step.
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree.append(children.value(tree.at(i)));
    return tree;
}

TreeMemory treeMemory(qint64 root) {
    TreeMemory memory;
    for (qint64 pid : processTree(root)) {
        memory.pssKiB += pssOf(pid);
        ++memory.processes;
    }
    return memory;
}
