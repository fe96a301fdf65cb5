#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Whole-file reads and writes of the data files. Paths are relative to the current directory and appear
// in failure messages exactly as given.

// No data file the program writes comes near this; a larger one is refused rather than read into memory.
inline constexpr qint64 MaxDataFileBytes = qint64(256) * 1024 * 1024;

// The one reader of every data file. Only a regular file is read: a link (the file's own or one of its
// folders'), a folder, a pipe, a device or a file larger than MaxDataFileBytes fails at once, without
// opening it or waiting on it, with "Cannot open file <path>" and why (Failure::error()). Writes refuse a
// path through a linked folder likewise.
QByteArray readWholeFile(const QString& path);
// Whether the file may be reached through a link: never for the working folder's files, which a link
// would lead out of it; a file the user picked elsewhere is read wherever its link leads.
enum class FileLinks { Refused, Followed };
// The first bytes of the file only, for a file of which only the first line counts; no size cap.
QByteArray readFileStart(const QString& path, qsizetype maxBytes, FileLinks links = FileLinks::Refused);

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
// fails so too. False, with every file as it was, when progress stopped it. Should a file fail to take its
// place after the commit, the journal stays, so the next start finishes the group; until then a later
// group first finishes it, and fails as well while it cannot.
bool replaceFilesTogether(const QList<FileReplacement>& files, const SaveProgress& progress = {});

struct SaveRecovery {
    int rolledForward = 0; // groups whose files all took their places
    int rolledBack = 0;    // groups whose temporaries were removed
    // The targets of journal entries that were not followed: a path through a link, a file that is no
    // regular one, or a file that no group save writes. Their group is rolled back.
    QStringList skipped;
};
// Whether a group save of the program writes the file (a path relative to the working folder).
using GroupFileRule = std::function<bool(const QByteArray& path)>;
// Finishes the group saves that a killed program left in the working folder, by their journals: before
// any data file is read, and only by the one program that writes there. An entry is followed only when
// its target is one the rule names and every step of both its paths is a real folder or file inside the
// folder, never a link.
SaveRecovery finishInterruptedSaves(const QString& folder, const GroupFileRule& writtenInGroups);

// Removes the temporary files that saves killed half-way left in the given folders (relative to the
// working folder; "" is the working folder itself); only for the one program that writes there, as it
// starts. A folder reached through a link is left alone.
void removeStaleTemporaries(const QString& workingFolder, const QStringList& folders);

// A write past the file size limit (ulimit -f) then fails like one on a full disk, and the save reports it,
// instead of ending the process by SIGXFSZ.
void letOversizedWritesFail();
