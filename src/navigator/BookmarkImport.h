#pragma once

#include "core/TextFile.h"
#include "navigator/BookmarkFile.h"
#include "navigator/CategoryTree.h"
#include "navigator/SiteEntry.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// Bookmarks brought into the common categories: each folder becomes a category (nested under the category
// of its parent folder), its links the sites of the category's list; links outside any folder go to the
// default list. A folder named like a category that exists already, anywhere in the tree, adds its links to
// that category's list, leaving out addresses the list holds already; as a list's file is named after the
// category alone, two categories of one name would share it anyway.
struct BookmarkImport {
    // The common tree once imported.
    CategoryTree tree;
    // The files to replace, the lists first and the tree file last; empty when nothing is added.
    QList<FileReplacement> files;
    // The sites added, by list path.
    QHash<QString, QList<SiteEntry>> addedSites;
    int categoriesAdded = 0;
    int sitesAdded = 0;
    // Links left out, counted by why.
    QMap<QString, int> skipped;
    // Folder names the navigator cannot keep as they are, each with the name it took.
    QList<QPair<QString, QString>> renamed;
    // Of the links read, the keywords and the distinct tags the sites leave behind.
    int keywordsLeft = 0;
    int tagsLeft = 0;

    // What the user is told when the import is done.
    QString summary() const;
};

// Far more folders than a browser's export of real bookmarks holds; each would become a category with a
// list file of its own.
inline constexpr int MaxImportedFolders = 2000;

// Works out the import into the tree, reading the list files that exist (relative to the current
// directory); writes nothing. Fails with "Cannot open file <path>" for a list that exists but cannot be read,
// and with a message naming the limit for a file of more than MaxImportedFolders folders.
BookmarkImport planBookmarkImport(const Bookmarks& bookmarks, const CategoryTree& tree);

// Writes the import's files as one group (replaceFilesTogether), making the common list folder when the
// working folder has none yet; false, with every file as it was, when progress stopped it.
bool writeBookmarkImport(const BookmarkImport& import, const SaveProgress& progress = {});

// The common tree with its lists as bookmarks: a folder per category, nested as the tree is. A category
// name that occurs twice shares one list file, which goes with its first folder. When no category is the
// default one, the default list's sites stand outside any folder, where an import puts them back.
struct BookmarkExport {
    BookmarkFolder top;
    int categories = 0;
    int sites = 0;
    // Categories whose list could not be read; their folders are empty.
    QStringList unreadable;

    QString summary(const QString& path) const;
};

BookmarkExport collectBookmarkExport(const CategoryTree& tree);
