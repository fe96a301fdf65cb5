#pragma once

#include <QByteArray>
#include <QString>

class Failure;

// What saving a file the program rewrites again and again (after each search, each page load) did.
enum class FileWrite {
    Unchanged,  // nothing to save
    Written,    // the file holds the new content
    Failed,     // the file could not be written; the first failure since the last good write
    FailedAgain // the file could not be written, as on the write before
};

// Replaces a file whole through replaceFileAtomically and remembers whether the last save failed, so the
// window tells a file that cannot be written once, not at every save.
class TrackedSave final {
public:
    FileWrite replace(const QString& path, const QByteArray& bytes);
    // Why the last save failed, in the user's words; empty when it did not.
    QString lastFailureReason() const;

private:
    bool m_lastFailed = false;
    int m_lastError = 0;
};

// The status line's note for a file the program keeps for itself that is there but could not be read:
// "没有读取<what> <path>：<reason>"; empty when the file is simply missing.
QString unreadNote(const QString& what, const QString& path, const Failure& failure);

// The status line's note for a save: "<what>无法保存到 <path>（<reason>）" at its first failure, empty
// otherwise.
QString unsavedNote(FileWrite write, const QString& what, const QString& path, const QString& reason = {});
