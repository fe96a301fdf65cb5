#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

// The journal of a group of files replaced together (replaceFilesTogether): which temporary takes which
// file's place. It lives in the working folder as ".~<8 letters or digits>.journal" and reads:
//
//   tobrin save journal 1
//   <temporary> <target>        one line per file, written as its temporary is created
//   ...
//   commit <number of files>    written and synced once every temporary is on the disk
//
// Lines end with LF. Both paths are relative to the working folder, in the file system's bytes, with '%',
// blanks and control bytes written as %XX. A temporary is always ".~<target's name>.<8 letters>.saving"
// in its target's folder.
//
// A journal left by a killed program is finished as the next one starts: a committed journal is rolled
// forward (every temporary still there takes its place: one that is gone already has), any other removes
// the temporaries it names and so leaves every file as it was. The journal is read as outside input: an
// entry is followed only when it has the form above, names no absolute path and no "." or ".." step, and,
// as the start finishes it, names a file that group saves write with no link on the way
// (finishInterruptedSaves), so nothing outside the working folder is ever touched; a journal with any other
// line or entry is not committed.
namespace savejournal {

inline constexpr char Prefix[] = ".~";
inline constexpr char Suffix[] = ".journal";
inline constexpr char Header[] = "tobrin save journal 1\n";

struct Entry {
    QByteArray temporary;
    QByteArray target;
};

struct Contents {
    // The entries that are safe to follow, in the journal's order.
    QList<Entry> entries;
    // Every line well formed and the commit line counts them all.
    bool committed = false;
};

QByteArray entryLine(const Entry& entry);
QByteArray commitLine(qsizetype files);

// Whether the temporary belongs to the target by its name, both stay inside the working folder and
// neither is empty.
bool isSafe(const Entry& entry);
// A path relative to the working folder that stays in it.
bool staysInside(const QByteArray& path);

Contents parse(const QByteArray& journal);

} // namespace savejournal
