#pragma once

#include "core/TrackedSave.h"

#include <QString>
#include <QStringList>

#include <functional>

// The keywords the user searched for, newest first, kept in the line file "ls.qor" of the working folder:
// one keyword a line, GB2312 (read and written as GB18030), CR LF, replaced whole through a temporary.
//
// A keyword is recorded as it was sent: not trimmed, and the same text only once (compared exactly, so
// "Tobrin" and "tobrin" are two keywords; the completion matches either way). Recording a keyword already
// there moves it to the top; past MaxKeywords the oldest go. A keyword of blanks alone (or empty), one with
// a control character (a line break, a tab), and one longer than a line keeps are not recorded.
//
// Reading follows the line-file rules; a line that is empty or blank, does not decode, holds a control
// character or repeats an earlier one is skipped, and lines past MaxKeywords are dropped. A missing or
// unreadable file is an empty history.
class KeywordHistory final {
public:
    static constexpr int MaxKeywords = 200;
    static inline const QString DefaultPath = QStringLiteral("ls.qor");

    using Write = FileWrite;

    explicit KeywordHistory(QString path = DefaultPath) : m_path(std::move(path)) {}

    // Reads the file, in place of what was held.
    void load();
    // Why the last load found the file there but could not read it (not a regular file, too large), for the
    // status line; empty when it read the file or there was none.
    const QString& readNote() const { return m_readNote; }

    // Puts the keyword on top of the list; save writes it. Nothing changes for an empty or unstorable
    // keyword, or while paused.
    void record(const QString& keyword);
    // Writes the file when it is behind the list: Unchanged when the list has not changed since the last
    // write that worked (or the file was read).
    Write save();
    // Empties the list and the file; false when the file could not be written (the list is empty all the
    // same, but the next start reads the old file).
    bool clear();

    // While paused (private browsing) a search records nothing, and nothing is written.
    void setPaused(bool paused) { m_paused = paused; }
    bool isPaused() const { return m_paused; }

    bool isEmpty() const { return m_keywords.isEmpty(); }
    const QStringList& keywords() const { return m_keywords; }
    const QString& path() const { return m_path; }
    // Why the last write failed; empty when it did not.
    QString unsavedReason() const { return m_save.lastFailureReason(); }

    // Runs whenever the list changes (load, record, clear), so a completion can follow it.
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    // The file's bytes for a list of keywords.
    static QByteArray toFileBytes(const QStringList& keywords);
    // The keywords a file's bytes hold, by the reading rules above.
    static QStringList fromFileBytes(const QByteArray& bytes);

private:
    Write write();
    void changed();

    QString m_path;
    QStringList m_keywords;
    QString m_readNote;
    bool m_paused = false;
    TrackedSave m_save;
    bool m_behind = false; // the file lacks a change of the list since its last write
    std::function<void()> m_changed;
};
