#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and writes of the data files. Paths are relative to the current directory and appear
// in failure messages exactly as given.

// Fails with "Cannot open file <path>".
QByteArray readWholeFile(const QString& path);
// The first bytes of the file only, for a file of which only the first line counts.
QByteArray readFileStart(const QString& path, qsizetype maxBytes);

// Replaces the file whole: the bytes go to a temporary file beside it, which then takes the file's place,
// so a crash, a kill or a full disk leaves either the old or the new content, never a part of it.
// Fails with "Cannot create file <path>", leaving any old file as it was.
void replaceFileAtomically(const QString& path, const QByteArray& bytes);
