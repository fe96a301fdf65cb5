#pragma once

#include <QString>
#include <QStringList>

// Site data (local storage, IndexedDB, service workers, ...) that the engine holds open while any page of
// the profile lives, so it can only go before the profile is made. The clear command marks it with a file
// in the profile's folder; the next start removes the marked folders, then the mark.
//
// Only the engine's site-storage folders directly under the profile folder are removed. Links are never
// followed: a link in their place, or inside them, goes as a link, and nothing outside the folder is touched.

// The names of the engine's site-storage entries in a profile folder.
const QStringList& siteStorageEntries();

inline const QString SiteDataMarkName = QStringLiteral("tobrin-remove-site-data");

// Marks the site data of the profile in `profileFolder` for removal at the next start; false when the mark
// cannot be written.
bool markSiteDataForRemoval(const QString& profileFolder);
bool isSiteDataMarkedForRemoval(const QString& profileFolder);

struct SiteDataRemoval {
    bool marked = false; // there was a mark
    QStringList removed; // entry names that were there and are gone
    QStringList failed;  // entry names that could not be removed (the mark stays, to try again)
};

// Removes the marked site data, if marked; the mark goes once every entry is gone.
SiteDataRemoval removeMarkedSiteData(const QString& profileFolder);

// Removes a file, a link (not what it points to) or a folder with everything in it, following no link;
// true when nothing is left at `path`.
bool removeWithoutFollowingLinks(const QString& path);
