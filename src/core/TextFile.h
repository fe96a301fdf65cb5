#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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
// Told after each file of a group is written to its temporary, with how many are and how many there are;
// answers false to stop the save.
using SaveProgress = std::function<bool(qsizetype written, qsizetype total)>;
// Replaces several files as one: every file's bytes go to its own temporary first, and only when all are
// written, on the disk and committed in the group's journal (SaveJournal.h) do they take their files'
// places; a kill at any moment leaves all files old or, at the next start (finishInterruptedSaves), all
// new. A failure before that leaves every file as it was and no temporary, and fails with
// "Cannot create file <path>" for the file that could not be written; a path outside the current folder
// fails so too. False, with every file as it was, when progress stopped it.
bool replaceFilesTogether(const QList<FileReplacement>& files, const SaveProgress& progress = {});

struct SaveRecovery {
    int rolledForward = 0; // groups whose files all took their places
    int rolledBack = 0;    // groups whose temporaries were removed
};
// Finishes the group saves that a killed program left in the working folder, by their journals: before
// any data file is read, and only by the one program that writes there.
SaveRecovery finishInterruptedSaves(const QString& folder);

// Removes the temporary files that saves killed half-way left in the given folders ("" is the current
// one); only for the one program that writes there, as it starts.
void removeStaleTemporaries(const QStringList& folders);

// A write past the file size limit (ulimit -f) then fails like one on a full disk, and the save reports it,
// instead of ending the process by SIGXFSZ.
void letOversizedWritesFail();
