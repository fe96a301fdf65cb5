#pragma once

// Shared by the fuzz targets: a scratch folder to work in, a plain reference splitter for lines, the
// split of one input into fields, and a check that stops the run with a readable reason.

#include "core/Failure.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace fuzz {

// A finding: print what broke and abort, so libFuzzer keeps the input.
[[noreturn]] inline void fail(const char* what, const QByteArray& detail = QByteArray()) {
    std::fprintf(stderr, "\nFUZZ CHECK FAILED: %s\n", what);
    if (!detail.isEmpty())
        std::fprintf(stderr, "  detail (hex): %s\n", detail.left(512).toHex(' ').constData());
    std::abort();
}

inline void check(bool condition, const char* what, const QByteArray& detail = QByteArray()) {
    if (!condition)
        fail(what, detail);
}

// The targets that save files work in a folder of their own, by default on a memory file system where there
// is one, so that each save's fsync costs nothing; TOBRIN_FUZZ_SCRATCH names another base folder. The folder
// is removed when the run ends normally. Inputs and corpus folders must be given as absolute paths, as the
// current folder changes before libFuzzer reads them.
inline void enterScratchFolder() {
    static QString folder;
    if (!folder.isEmpty())
        return;
    QString base = qEnvironmentVariable("TOBRIN_FUZZ_SCRATCH");
    if (base.isEmpty())
        base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QByteArray pattern = QFile::encodeName(base + QStringLiteral("/tobrin-fuzz-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        fail("cannot create the scratch folder");
    folder = QFile::decodeName(pattern);
    if (!QDir::setCurrent(folder))
        fail("cannot enter the scratch folder");
    std::atexit([] {
        QDir::setCurrent(QDir::rootPath());
        QDir(folder).removeRecursively();
    });
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write a scratch file");
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot read a scratch file back");
    return file.readAll();
}

// True when no temporary file of a save is left in the folder (by default the current one).
inline bool noTemporaryFileLeft(const QString& folder = QString()) {
    return QDir(folder)
        .entryList({QStringLiteral(".~*.saving")}, QDir::Files | QDir::Hidden | QDir::System)
        .isEmpty();
}

// The reading rule of every data file, byte by byte and without any cleverness, to hold the real splitter
// against: CR LF, lone CR and lone LF end a line, a line end at the very end opens no line, and lines are
// cut to maxLineBytes (no cut when negative).
inline QList<QByteArray> referenceLines(const QByteArray& bytes, qsizetype maxLineBytes) {
    QList<QByteArray> lines;
    std::string line;
    bool open = false;
    auto finish = [&] {
        QByteArray done(line.data(), qsizetype(line.size()));
        lines.append(maxLineBytes < 0 ? done : done.left(maxLineBytes));
        line.clear();
        open = false;
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            finish();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            line.push_back(c);
            open = true;
        }
    }
    if (open)
        finish();
    return lines;
}

inline bool endsWithLineEnd(const QByteArray& bytes) {
    return bytes.endsWith('\r') || bytes.endsWith('\n');
}

// The input split at byte 0x01 into at most `count` fields; missing fields are empty.
inline QList<QByteArray> fields(const uint8_t* data, size_t size, int count) {
    QList<QByteArray> parts;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    qsizetype from = 0;
    while (parts.size() < count - 1) {
        const qsizetype at = input.indexOf('\x01', from);
        if (at < 0)
            break;
        parts.append(input.mid(from, at - from));
        from = at + 1;
    }
    parts.append(input.mid(from));
    while (parts.size() < count)
        parts.append(QByteArray());
    return parts;
}

// The message of the Failure the action throws, or a null string when it throws none.
inline QString failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.message();
    }
    return QString();
}

} // namespace fuzz
