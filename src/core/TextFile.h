#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Whole-file reads and writes of the data files. Paths are relative to the current directory and appear
// in failure messages exactly as given.

// Fails with "Cannot open file <path>".
QByteArray readWholeFile(const QString& path);
// The first bytes of the file only, for a file of which only the first line counts.
QByteArray readFileStart(const QString& path, qsizetype maxBytes);

// Replaces the file whole: the bytes go to a temporary file beside it (".~<name>.<random>.saving", its own
// to this save), which then takes the file's place, and the folder is synced; so a crash, a kill, a power
// cut or a full disk leaves either the old or the new content, never a part of it.
// Fails with "Cannot create file <path>", leaving any old file as it was and no temporary file.
void replaceFileAtomically(const QString& path, const QByteArray& bytes);

struct FileReplacement {
    QString path;
    QByteArray bytes;
};
// Replaces several files as one: every file's bytes go to its own temporary first, and only when all are
// written do they take their files' places. A failure before that leaves every file as it was and no
// temporary, and fails with "Cannot create file <path>" for the file that could not be written.
void replaceFilesTogether(const QList<FileReplacement>& files);

// Removes the temporary files that saves killed half-way left in the given folders ("" is the current
// one); only for the one program that writes there, as it starts.
void removeStaleTemporaries(const QStringList& folders);

// A write past the file size limit (ulimit -f) then fails like one on a full disk, and the save reports it,
// instead of ending the process by SIGXFSZ.
void letOversizedWritesFail();
