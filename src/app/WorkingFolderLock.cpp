#include "app/WorkingFolderLock.h"

#include "core/TextFile.h"
#include "navigator/NavigatorPaths.h"
#include "search/SearchCategories.h"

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
    // The program writes the start-up setting and the category tree here, site lists in both list folders,
    // and the engine editor a category's engine files in its folder.
    QStringList written{m_folder, folder.filePath(CommonListFolder), folder.filePath(AllListFolder)};
    for (const SearchCategory& category : searchCategories())
        written.append(folder.filePath(category.folder));
    // Group saves a kill interrupted are finished first: rolling one forward needs its temporaries.
    m_recovery = finishInterruptedSaves(m_folder);
    removeStaleTemporaries(written);
    return Outcome::Held;
}
