#include "app/WorkingFolderLock.h"

#include "core/TextFile.h"
#include "navigator/NavigatorPaths.h"

#include <QDir>

WorkingFolderLock::WorkingFolderLock(const QString& folder)
    : m_folder(folder), m_lock(QDir(folder).filePath(FileName)) {
    // Only a lock whose program is gone is stale, however old it is.
    m_lock.setStaleLockTime(0);
}

WorkingFolderLock::Outcome WorkingFolderLock::acquire() {
    if (!m_lock.tryLock(0))
        return m_lock.error() == QLockFile::LockFailedError ? Outcome::HeldElsewhere : Outcome::Unavailable;
    const QDir folder(m_folder);
    // The program writes the start-up setting and the category tree here, and site lists in both list
    // folders.
    removeStaleTemporaries({m_folder, folder.filePath(CommonListFolder), folder.filePath(AllListFolder)});
    return Outcome::Held;
}
