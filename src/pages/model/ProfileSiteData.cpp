#include "pages/model/ProfileSiteData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QStringList& siteStorageEntries() {
    // What the engine's storage partition keeps per site; the cookies, the visited links and the cache have
    // calls of their own that work while pages live.
    static const QStringList entries = {
        QStringLiteral("Local Storage"), QStringLiteral("Session Storage"),
        QStringLiteral("IndexedDB"),     QStringLiteral("databases"),
        QStringLiteral("File System"),   QStringLiteral("Service Worker"),
        QStringLiteral("blob_storage"),  QStringLiteral("WebStorage"),
        QStringLiteral("QuotaManager"),  QStringLiteral("QuotaManager-journal"),
    };
    return entries;
}

namespace {

QString markPath(const QString& profileFolder) {
    return QDir(profileFolder).filePath(SiteDataMarkName);
}

// Something at `path`, a dangling link included (QFileInfo::exists follows links).
bool present(const QFileInfo& info) {
    return info.exists() || info.isSymLink();
}

} // namespace

bool markSiteDataForRemoval(const QString& profileFolder) {
    if (!QDir().mkpath(profileFolder))
        return false;
    // A new file in place of whatever is there: a link there must not lead the write elsewhere.
    if (!removeWithoutFollowingLinks(markPath(profileFolder)))
        return false;
    QFile mark(markPath(profileFolder));
    if (!mark.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    // The file says what it is to whoever finds it; its content is never read.
    mark.write("The site data of this profile goes at the next start of Tobrin.\n");
    return mark.flush();
}

bool isSiteDataMarkedForRemoval(const QString& profileFolder) {
    return present(QFileInfo(markPath(profileFolder)));
}

bool removeWithoutFollowingLinks(const QString& path) {
    const QFileInfo info(path);
    if (!present(info))
        return true;
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(path) || !present(QFileInfo(path));
    bool whole = true;
    const QFileInfoList children =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& child : children)
        whole = removeWithoutFollowingLinks(child.filePath()) && whole;
    return whole && QDir().rmdir(path);
}

SiteDataRemoval removeMarkedSiteData(const QString& profileFolder) {
    SiteDataRemoval result;
    if (profileFolder.isEmpty() || !isSiteDataMarkedForRemoval(profileFolder))
        return result;
    result.marked = true;
    const QDir folder(profileFolder);
    for (const QString& name : siteStorageEntries()) {
        const QString path = folder.filePath(name);
        if (!present(QFileInfo(path)))
            continue;
        (removeWithoutFollowingLinks(path) ? result.removed : result.failed).append(name);
    }
    if (result.failed.isEmpty())
        QFile::remove(markPath(profileFolder));
    return result;
}
