#pragma once

#include "core/TextFile.h"

#include <QString>

// One program per working folder: the program holds the lock file ".tobrin.lock" in the folder while it
// runs. The file names the program's process and host, one a line, and the program keeps an advisory lock
// (flock) on it, which the system drops when the program ends however it ends: a lock file that nobody
// holds so is stale, whatever it holds or is (empty, damaged, a folder, a link), and the next start
// replaces it. A lock file of another host cannot be judged from here and is left to the user.
class WorkingFolderLock final {
public:
    enum class Outcome {
        Held,          // this program works in the folder
        HeldElsewhere, // a running program on this host holds the lock (or is just taking it)
        OtherHost,     // the lock file was made on another host, where a program may use the folder
        Unavailable,   // no lock file can be made there (a read-only folder, a full disk), and none is held
    };

    explicit WorkingFolderLock(const QString& folder);
    ~WorkingFolderLock();
    WorkingFolderLock(const WorkingFolderLock&) = delete;
    WorkingFolderLock& operator=(const WorkingFolderLock&) = delete;

    // Takes the lock unless a running program holds it. Once held, the temporary files of saves that a
    // killed program left half-way in the folders it writes are removed: no one else writes there now.
    Outcome acquire();
    // What acquire() found of group saves a killed program left unfinished.
    const SaveRecovery& recovery() const { return m_recovery; }
    // The user's note of journal entries acquire() did not follow; empty when there were none.
    QString recoveryNote() const;

    QString filePath() const;
    // What the lock file says of its holder after HeldElsewhere or OtherHost (empty or 0 when it does not).
    const QString& holderHost() const { return m_holderHost; }
    qint64 holderProcess() const { return m_holderProcess; }
    // Why the folder is not this program's, for the user, after any outcome but Held.
    QString whyNotHeld(Outcome outcome) const;

    static inline const QString FileName = QStringLiteral(".tobrin.lock");

private:
    Outcome judgeAndTake();
    bool takeOver(bool removeFolder);
    void removeTemporariesOfKilledSaves();

    QString m_folder;
    SaveRecovery m_recovery;
    int m_fd = -1; // the lock file while held
    QString m_holderHost;
    qint64 m_holderProcess = 0;
    int m_failure = 0; // the system's error number after Unavailable
};
