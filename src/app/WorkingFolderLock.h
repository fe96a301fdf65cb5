#pragma once

#include "core/TextFile.h"

#include <QLockFile>
#include <QString>

// One program per working folder: the program holds a lock file in the folder while it runs. A lock left
// by a program that was killed is taken over by the next start.
class WorkingFolderLock final {
public:
    enum class Outcome {
        Held,          // this program works in the folder
        HeldElsewhere, // another running program does
        Unavailable,   // no lock file can be made there (a read-only folder, a full disk)
    };

    explicit WorkingFolderLock(const QString& folder);
    WorkingFolderLock(const WorkingFolderLock&) = delete;
    WorkingFolderLock& operator=(const WorkingFolderLock&) = delete;

    // Takes the lock unless a running program holds it. Once held, the temporary files of saves that a
    // killed program left half-way in the folders it writes are removed: no one else writes there now.
    Outcome acquire();
    // What acquire() found of group saves a killed program left unfinished.
    const SaveRecovery& recovery() const { return m_recovery; }

    static inline const QString FileName = QStringLiteral(".tobrin.lock");

private:
    QString m_folder;
    QLockFile m_lock;
    SaveRecovery m_recovery;
};
